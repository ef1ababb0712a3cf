// The td command against hostile data, names, paths and values: each is refused with a message
// that names what is wrong and the exit code of a refusal, or shrugged off without a crash.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Codes follow the shell: a run ended by a signal gives 128 plus its number, so a segmentation
// fault (11) reads 139. The -1 also remains, with empty output, when no pipe could be made.
struct RunResult {
    int exitCode = -1;  // -1: killed after the time limit
    std::string output;
};

// A temporary folder for one case: a copy of data/ to spoil, a save folder and scratch files.
struct Sandbox {
    // Empty until the fixture has made the folder, so the paths below are meaningful only after
    // SetUp.
    fs::path root;
    fs::path data() const { return root / "data"; }
    fs::path home() const { return root / "home"; }

    // Meant for a data folder that does not exist yet: copying over existing files would throw.
    void CopyData() { fs::copy(TD_DEFAULT_DATA_DIR, data(), fs::copy_options::recursive); }
    // Replaces a file that is already there. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before td starts.
    void Write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // The shipped file cut in half, as a crash while copying it would leave it.
    void Truncate(const fs::path& file) const { fs::resize_file(file, fs::file_size(file) / 2); }
};

// One row of the table. The defaults let a row stop after its message, but a row that sets a later
// field has to spell out the ones before it, such as a null prepare.
struct Case {
    const char* name;
    std::vector<std::string> args;  // after "td"; "{root}" becomes the sandbox folder
    int exitCode;
    std::string message;  // part of the output
    std::function<void(Sandbox&)> prepare = nullptr;
    bool window = false;                        // needs a display: run under xvfb-run
    std::string absent = "";                    // bytes the output must not hold
    std::vector<std::string> environment = {};  // extra NAME=VALUE; "{root}" as above
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Turns "{root}/in.json" into the file's real path; text without the placeholder comes back
// unchanged.
std::string Expand(std::string text, const fs::path& root) {
    // Searches from the start until no placeholder is left, so a text may hold several, but the
    // root itself must not contain one. The 6 below is the length of "{root}".
    for (std::size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}"))
        text.replace(at, 6, root.string());
    return text;
}

// Runs td with its output (both streams) collected; a run past the limit is killed.
RunResult RunTd(std::vector<std::string> args, const std::vector<std::string>& environment, int seconds) {
    // One pipe takes both streams, which keeps messages in the order they were written.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    // In the child both streams are pointed at the pipe before the spare descriptors are closed.
    // If the program cannot be started, the child leaves with 127 and never returns into the test
    // runner.
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // putenv keeps the pointer instead of copying, which works because the strings live in the
        // child until exec replaces it.
        for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
        // The pointers refer into args, which must not change before exec, and the list has to end
        // with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    RunResult run;
    // A steady clock keeps the limit correct even if the system time is changed during the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    // Stays true until the pipe reports its end. That can only happen because the parent has
    // closed its own writing end above.
    bool open = true;
    while (open && std::chrono::steady_clock::now() < end) {
        // Waiting at most 100 ms at a time lets the loop look at the deadline even when td prints
        // nothing.
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            run.output.append(buffer, static_cast<std::size_t>(got));
        else
            open = false;
    }
    ::close(pipeFds[0]);
    // Still open here means the deadline passed first, so the child is killed and the wait below
    // can finish.
    if (open) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A timed-out run reports -1 rather than 137, which tells it apart from a td killed by someone
    // else.
    run.exitCode = open ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// 251 characters, well past the 128 that a scene name may have.
const std::string kLongName(251, 'L');

// Pastes extra fields behind the component's type, so the argument has to begin with a comma, as
// in ,"life":1e20. An empty argument still gives valid JSON.
std::string Scene(const std::string& gameControlFields) {
    return R"({"objects":[{"name":"GameControl","components":[{"type":"GameControl")" + gameControlFields +
           "}]}]}";
}

// Wraps a single event, which is why the expected messages speak of event 0.
std::string InputScript(const std::string& event) {
    return R"({"events":[)" + event + "]}";
}

// Exit code 2 marks a refusal. The rows about the saved store expect 0, because a bad store is
// reported and the run continues without it. Messages are matched as parts of the output, and a
// row with a prepare step gets its own copy of the data to spoil.
const Case kCases[] = {
    // Names and ids that are not strings.
    {"ObjectIdNotAString",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "Bad.json: object 'GameObject', field 'id': an id must be a string, found a number",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", R"({"objects":[{"id":5}]})"); }},
    {"ObjectNameNotAString",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "Bad.json: object 'GameObject', field 'name': a name must be a string, found an object",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", R"({"objects":[{"name":{"a":1}}]})"); }},
    {"DatabaseIdNotAString",
     {"sim", "Demo_Linear", "--seconds", "1"},
     2,
     "DB/EffectDB.json: object 'GameObject', field 'id': an id must be a string",
     [](Sandbox& s) { s.Write(s.data() / "DB/EffectDB.json", R"({"objects":[{"id":[1]}]})"); }},
    // Numbers beyond a double, and beyond an int.
    {"NumberBeyondDouble",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "Bad.json: malformed JSON",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", Scene(R"(,"life":1e400)")); }},
    {"IntegerFieldBeyondInt",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "object 'GameControl', GameControl field 'life': value 3000000000 is out of range (-2147483648 to "
     "2147483647)",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", Scene(R"(,"life":3000000000)")); }},
    {"IntegerFieldAsLargeFloat",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "GameControl field 'life': value 3000000000.0 is out of range",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", Scene(R"(,"life":3000000000.0)")); }},
    {"IntegerFieldAsHugeExponent",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "GameControl field 'life': value 1e+20 is out of range",
     [](Sandbox& s) { s.Write(s.data() / "scenes/Bad.json", Scene(R"(,"life":1e20)")); }},
    {"FloatFieldBeyondFloat",
     {"sim", "Bad", "--seconds", "1"},
     2,
     "Bad.json: object 'GameControl', field 'position': value 1e+300 is too large",
     [](Sandbox& s) {
         // The position belongs to the object and not to its component, so Scene() cannot build
         // this one.
         s.Write(s.data() / "scenes/Bad.json",
                 R"({"objects":[{"name":"GameControl","position":[1e300,0,0]}]})");
     }},
    // Scene names and the files behind them.
    {"SceneNameTooLong", {"sim", kLongName}, 2, "a scene name has at most 128 characters"},
    {"SceneNameTooLongToPlay", {"play", kLongName}, 2, "a scene name has at most 128 characters"},
    {"SceneSymlinkLoop",
     {"sim", "Loop"},
     2,
     "unknown scene 'Loop': cannot open",
     [](Sandbox& s) { fs::create_symlink("Loop.json", s.data() / "scenes/Loop.json"); }},
    {"SceneSymlinkOutsideData",
     {"play", "Outside"},
     2,
     "scenes/Outside.json leads outside the data folder",
     [](Sandbox& s) {
         // The target is a readable and well-formed scene, so its place outside the data folder is
         // the only reason to refuse it.
         s.Write(s.root / "Outside.json", R"({"objects":[]})");
         fs::create_symlink(s.root / "Outside.json", s.data() / "scenes/Outside.json");
     }},
    {"SceneNameWithEscapeBytes",
     {"sim", "\x1b[2J\x1b[31mRed"},
     2,
     "unknown scene '\\x1b[2J\\x1b[31mRed'",
     nullptr,
     false,
     "\x1b"},
    {"SceneNameWithEscapeBytesToPlay",
     {"play", "Red\x07\x1b]0;title\x07"},
     2,
     "unknown scene 'Red\\x07\\x1b]0;title\\x07'",
     nullptr,
     false,
     "\x1b"},
    // Paths and values on the command line.
    {"InputScriptIsAFolder",
     {"play", "Sandbox", "--input", "{root}"},
     2,
     "cannot read the input script '{root}': not a regular file"},
    {"ScreenshotToAFullDevice",
     {"play", "Sandbox", "--frames", "2", "--screenshot", "/dev/full"},
     2,
     "Cannot write screenshot '/dev/full': No space left on device",
     nullptr,
     true},
    {"NegativeSeed",
     {"sim", "Sandbox", "--seed", "-1"},
     2,
     "--seed: expected a whole number of 0 or more, got '-1'"},
    {"NegativeSeedToPlay", {"play", "Sandbox", "--seed", "-1"}, 2, "expected a whole number of 0 or more"},
    {"SecondsNotANumber",
     {"sim", "Sandbox", "--seconds", "nan"},
     2,
     "--seconds: expected a finite number, got 'nan'"},
    {"ShotPastTheLastFrame",
     {"play", "Sandbox", "--frames", "60", "--shot", "90:{root}/x.png"},
     2,
     "--shot 90:{root}/x.png is past the last frame (--frames 60)"},
    {"EmptyScreenshotName", {"play", "Sandbox", "--screenshot", ""}, 2, "--screenshot needs a file name"},
    {"InputFrameBeyondInt",
     {"play", "Sandbox", "--input", "{root}/in.json"},
     2,
     "event 0: \"frame\" holds 4294967297, beyond the range of an int",
     [](Sandbox& s) {
         // 4294967297 is 2 to the 32nd plus 1. Cut to 32 bits it would become frame 1 and pass
         // unnoticed, so the range has to be checked before narrowing.
         s.Write(s.root / "in.json", InputScript(R"({"frame":4294967297,"type":"buttonDown","button":0})"));
     }},
    {"InputButtonBeyondInt",
     {"play", "Sandbox", "--input", "{root}/in.json"},
     2,
     "event 0: \"button\" holds 4294967296, beyond the range of an int",
     [](Sandbox& s) {
         // Likewise 2 to the 32nd would shrink to 0, an ordinary button number.
         s.Write(s.root / "in.json", InputScript(R"({"frame":1,"type":"buttonDown","button":4294967296})"));
     }},
    {"InputPositionBeyondFloat",
     {"play", "Sandbox", "--input", "{root}/in.json"},
     2,
     "event 0: \"position\" holds 1e+39, beyond the range of a float",
     [](Sandbox& s) {
         // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the conversion would
         // give infinity.
         s.Write(s.root / "in.json", InputScript(R"({"frame":1,"type":"pointerMove","position":[1e39,0]})"));
     }},
    // A broken shipped database stops the run instead of playing without it.
    {"TruncatedTowerDatabase",
     {"sim", "Demo_Linear", "--seed", "1"},
     2,
     "DB/TowerDB.json: malformed JSON",
     [](Sandbox& s) { s.Truncate(s.data() / "DB/TowerDB.json"); }},
    {"TruncatedTowerDatabaseToPlay",
     {"play", "Demo_Linear", "--frames", "2"},
     2,
     "DB/TowerDB.json: malformed JSON",
     [](Sandbox& s) { s.Truncate(s.data() / "DB/TowerDB.json"); },
     true},
    // Odd things in place of the saved store: reported, and the game goes on.
    {"StoreIsHuge",
     {"sim", "Sandbox", "--seconds", "1"},
     0,
     "home/prefs.json (larger than 4 MiB); starting with none",
     [](Sandbox& s) {
         // The file has to exist before it can be resized.
         s.Write(s.home() / "prefs.json", "{}");
         // 2 to the 30th bytes is 1 GiB, far over the 4 MiB limit in the message.
         fs::resize_file(s.home() / "prefs.json", 1ull << 30);  // sparse: costs no disk
     }},
    {"StoreIsAFifo",
     {"sim", "Sandbox", "--seconds", "1"},
     0,
     "home/prefs.json (not a regular file); starting with none",
     [](Sandbox& s) {
         // Opening a FIFO for reading normally blocks until a writer appears, so a plain open
         // would hang until the time limit instead of exiting with 0.
         fs::create_directories(s.home());
         ::mkfifo((s.home() / "prefs.json").c_str(), 0644);
     }},
    {"StoreLinksToADevice",
     {"sim", "Sandbox", "--seconds", "1"},
     0,
     "home/prefs.json (a link that leads outside the save folder); starting with none",
     [](Sandbox& s) {
         fs::create_directories(s.home());
         // /dev/zero never reaches an end, so reading the whole store through this link would not
         // finish.
         fs::create_symlink("/dev/zero", s.home() / "prefs.json");
     }},
};

// Gives each row a folder of its own, so rows run side by side cannot spoil each other's data or
// store.
class HostileInputTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the string must be writable
        // and is used as the root only afterwards.
        std::string pattern = (fs::temp_directory_path() / "td-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        sandbox.root = pattern;
        // Only the save folder is made here. The missing data folder later tells the test that
        // nothing was copied.
        fs::create_directories(sandbox.home());
    }
    void TearDown() override {
        std::error_code ignored;
        // Links are removed without following them, so the targets outside the sandbox survive.
        // The error code keeps a failed clean-up from throwing.
        fs::remove_all(sandbox.root, ignored);
    }
    Sandbox sandbox;
};

TEST_P(HostileInputTest, IsRefusedWithAClearMessage) {
    const Case& c = GetParam();
    // Sends the saved store to the sandbox, so a run neither reads nor changes the one of the
    // person running the tests.
    std::vector<std::string> environment = {"TD_DATA_HOME=" + sandbox.home().string()};
    if (c.prepare) {
        // The complete copy comes first and the row then spoils one part of it, so the failure can
        // be traced to that part.
        if (!fs::exists(sandbox.data())) sandbox.CopyData();
        c.prepare(sandbox);
    }
    // Rows without a prepare step add no data folder setting and use the data td finds by itself.
    if (fs::exists(sandbox.data())) environment.push_back("TD_DATA_DIR=" + sandbox.data().string());
    // Added last, so a row can override the two settings above: a later putenv of the same name
    // wins.
    for (const std::string& entry : c.environment) environment.push_back(Expand(entry, sandbox.root));

    std::vector<std::string> args;
    if (c.window) {
        // The skip returns from the test, so a machine without a virtual display reports these
        // rows as skipped, not failed.
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        // The -a option picks a free display number, which lets several such rows run at the same
        // time. The wrapper hands on td's exit code, so the check below works the same way.
        args = {"xvfb-run", "-a", "-s", "-screen 0 320x240x24"};
    }
    args.push_back(TD_BINARY_DIR "/td");
    for (const std::string& arg : c.args) args.push_back(Expand(arg, sandbox.root));

    // A run that hangs is stopped after 60 seconds and fails the exit code check with -1.
    const RunResult run = RunTd(args, environment, 60);
    // td prints real paths, so the placeholder in the expected text is replaced as well.
    const std::string message = Expand(c.message, sandbox.root);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos)
        << "expected: " << message << "\noutput: " << run.output;
    // For the escape-byte rows this proves that the raw byte 0x1b never reaches the terminal and
    // appears only as the visible text \x1b.
    if (!c.absent.empty()) {
        EXPECT_EQ(run.output.find(c.absent), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Td, HostileInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The row's name becomes part of the test name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
