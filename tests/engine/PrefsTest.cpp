/*
 * Exercises the static Prefs store against a real JSON file in a temporary folder made for each
 * fixture test. Values go in through the setters, and Prefs::Reload then drops what is in memory
 * and reads the file again, so a value that comes back must have been saved; FileContents parses
 * the same file without Prefs as a cross-check. Reports are checked by searching the Log for
 * entries containing "PREFS:". The store path, the Log and the environment are shared by the whole
 * process, so they are set up before use and put back afterwards. The last test forks children
 * that are killed while saving.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace td::engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "td-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so the pattern must be a
        // writable local; only after this call does it hold the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.json";
        Log::SetQuiet(true);
        // Tests count log entries from zero, so what earlier tests logged has to go first.
        Log::Clear();
        Prefs::SetStorePath(file);
    }

    void TearDown() override {
        // The store is pointed away from the folder before the folder is deleted.
        Prefs::SetStorePath({});
        Log::SetQuiet(false);
        Log::Clear();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A second look at the file, independent of Prefs.
    nlohmann::json FileContents() const { return nlohmann::json::parse(ReadFile(file)); }

    fs::path folder;
    fs::path file;
};

TEST_F(PrefsTest, ValuesSurviveAReload) {
    Prefs::SetInt("Vorn_HighestLvlID", 4);
    // This is the lowest int. It is written as a subtraction because 2147483648 does not fit an
    // int, so negating that literal would not give an int expression.
    Prefs::SetInt("negative", -2147483647 - 1);
    Prefs::SetFloat("volume", 0.1f);
    Prefs::SetFloat("big", -3.5e37f);
    Prefs::SetString("level2", "UnLocked");
    Prefs::SetString("quoted", "line \"one\"\nline two ünïcode");
    Prefs::SetString("empty", "");
    Prefs::SetInt("changed", 1);
    Prefs::SetInt("changed", 2);

    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Vorn_HighestLvlID"), 4);
    EXPECT_EQ(Prefs::GetInt("negative"), -2147483647 - 1);
    // Exact equality is intended: the text in the file must carry enough digits to give back the
    // same float, with no tolerance.
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Prefs::GetFloat("big"), -3.5e37f);
    EXPECT_EQ(Prefs::GetString("level2"), "UnLocked");
    EXPECT_EQ(Prefs::GetString("quoted"), "line \"one\"\nline two ünïcode");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // A stored empty string differs from a missing key. If the two were mixed up, "default" would
    // come back here.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt("changed"), 2);
    EXPECT_EQ(Log::CountContaining("PREFS:"), 0);

    // The file is plain JSON with each value in its own type.
    const nlohmann::json stored = FileContents();
    ASSERT_TRUE(stored.is_object());
    // Nine set calls but eight keys, since "changed" is set twice and the later value replaces the
    // earlier.
    EXPECT_EQ(stored.size(), 8u);
    EXPECT_TRUE(stored["Vorn_HighestLvlID"].is_number_integer());
    EXPECT_TRUE(stored["volume"].is_number_float());
    EXPECT_EQ(stored["level2"], "UnLocked");
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(Prefs::HasKey("music_on"));
    EXPECT_EQ(Prefs::GetInt("music_on"), 0);
    EXPECT_EQ(Prefs::GetInt("music_on", 1), 1);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(Prefs::GetString("level3"), "");
    EXPECT_EQ(Prefs::GetString("level3", "Locked"), "Locked");
    // Reading alone neither writes nor warns.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Log::CountContaining("PREFS:"), 0);
}

// Nothing is converted between types. Each default differs from what a conversion would give: the
// string "7" read as an int must give -1 and not 7, and 2.5f read as an int must give -1 and not
// 2.
TEST_F(PrefsTest, ReadingAsAnotherTypeGivesTheDefault) {
    Prefs::SetInt("int", 3);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("string", "7");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("float", -1), -1);
    EXPECT_EQ(Prefs::GetString("float", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("string", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("string", -1.0f), -1.0f);
    // Whole floats stay floats through the file.
    Prefs::SetFloat("whole", 3.0f);
    // The file has to keep 3.0f distinct from the integer 3. Written as a bare 3 it would load as
    // an int, and GetFloat would then give its default of 0.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
    // Setting another type replaces the value.
    Prefs::SetString("int", "now a string");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("int"), "now a string");
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
}

TEST_F(PrefsTest, DeletedKeysStayDeleted) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "three");
    Prefs::DeleteKey("a");
    // Deleting a key that was never set is accepted and leaves the other keys as they are.
    Prefs::DeleteKey("never-set");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    // DeleteAll leaves a file holding an empty JSON object; it does not remove the file.
    EXPECT_EQ(FileContents(), nlohmann::json::object());
}

TEST_F(PrefsTest, FolderIsCreatedOnFirstWriteAndNoTemporaryFileIsLeft) {
    const fs::path nested = folder / "deeper" / "vorn" / "prefs.json";
    Prefs::SetStorePath(nested);
    EXPECT_EQ(Prefs::StorePath(), nested);
    // A read must not create the folder; only the SetInt below may do so.
    Prefs::GetInt("x");
    EXPECT_FALSE(fs::exists(nested.parent_path()));
    Prefs::SetInt("x", 5);
    ASSERT_TRUE(fs::exists(nested));
    int entries = 0;
    // Listing the folder finds a leftover under whatever name, so the test does not depend on how
    // the temporary file is called.
    for (const auto& entry : fs::directory_iterator(nested.parent_path())) {
        EXPECT_EQ(entry.path().filename(), "prefs.json");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsTest, UnreadableFileIsReportedOnceAndKeptAside) {
    // The samples cover broken JSON, an empty file, valid JSON whose top level is not an object,
    // extra text after a complete object, and bytes that are not UTF-8. Two of them hold a
    // readable "a": 1 before the fault, so the checks on "a" below prove that nothing is loaded in
    // part. The string with a zero byte is given its length of 4, as it would otherwise end at
    // that byte.
    const std::string contents[] = {
        "{not json",        "",     "{\"a\": 1",
        "[1, 2, 3]",        "42",   "\"text\"",
        "{\"a\": 1} {}",    "null", std::string("\xff\xfe\x00\x01", 4),
        "{\"bad\xff\": 1}",
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE("contents: " + bytes);
        // Clears the copy from the previous round, so the one checked below must come from this
        // round.
        fs::remove(fs::path(file.string() + ".corrupt"));
        WriteFile(file, bytes);
        Log::Clear();
        Prefs::Reload();
        EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
        EXPECT_TRUE(Log::Contains(file.string()));
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_EQ(Prefs::GetInt("a", 9), 9);
        // Still one: the report belongs to the load, and later reads do not repeat it.
        EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
        // Untouched until a real change is saved.
        EXPECT_EQ(ReadFile(file), bytes);

        Prefs::SetInt("fresh", 1);
        EXPECT_EQ(ReadFile(file.string() + ".corrupt"), bytes);
        EXPECT_EQ(FileContents(), nlohmann::json({{"fresh", 1}}));
        // The second save replaces a good file, so it must not move that file over the damaged
        // copy set aside by the first.
        Prefs::SetInt("fresh", 2);
        EXPECT_EQ(ReadFile(file.string() + ".corrupt"), bytes);

        // After a save the file is whole again, so loading it must be silent.
        Log::Clear();
        Prefs::Reload();
        EXPECT_EQ(Log::CountContaining("PREFS:"), 0);
        EXPECT_EQ(Prefs::GetInt("fresh"), 2);
    }
}

TEST_F(PrefsTest, FolderInPlaceOfTheFileIsReportedNotFatal) {
    fs::create_directory(file);
    Prefs::Reload();
    EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
    EXPECT_TRUE(Log::Contains(file.string()));
    // The value must be readable from memory. The test makes no demand on whether it reached the
    // disk.
    Prefs::SetInt("a", 1);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

// Whatever stands in the file's place is never read as a store (nor blocks, nor fills memory),
// and is kept aside on the first save like an unreadable file.
TEST_F(PrefsTest, OddFilesInPlaceOfTheStoreAreRefusedAndKeptAside) {
    // `make` puts the odd entry at the store path, and `reason` is text that the log must contain
    // after the reload. Checking the reason shows that the entry was refused for what it is, and
    // not for some later parse error.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
        {"link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "outside the save folder"},
        {"link to a file outside",
         [](const fs::path& f) {
             // The parent path is the temporary folder, so this appends to the folder's own name
             // and gives a sibling beside it. The link target is valid JSON with an "a", which
             // would show up if the link were followed.
             const fs::path outside = f.parent_path().string() + "-outside.json";
             WriteFile(outside, "{\"a\": 1}");
             fs::create_symlink(outside, f);
         },
         "outside the save folder"},
        {"huge file",
         [](const fs::path& f) {
             // The file starts as valid JSON and is then extended to 64 MiB, sixteen times the
             // limit named in the message.
             WriteFile(f, "{\"a\": 1}");
             fs::resize_file(f, 64ull << 20);  // sparse
         },
         "larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a link removes the link itself and not its target, so /dev/zero and the outside
        // file are untouched between rounds.
        fs::remove(file);
        fs::remove(fs::path(file.string() + ".corrupt"));
        c.make(file);
        // symlink_status describes the entry itself, where status would describe what a link leads
        // to. Comparing this type with that of the .corrupt entry shows that the link or fifo
        // itself was moved aside, not a copy of its contents.
        const fs::file_type kind = fs::symlink_status(file).type();
        Log::Clear();
        Prefs::Reload();
        EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
        EXPECT_TRUE(Log::Contains(c.reason)) << Log::Entries().back().text;
        EXPECT_FALSE(Prefs::HasKey("a"));

        Prefs::SetInt("fresh", 1);
        EXPECT_EQ(fs::symlink_status(file.string() + ".corrupt").type(), kind);
        EXPECT_EQ(FileContents(), nlohmann::json({{"fresh", 1}}));
    }
    EXPECT_EQ(ReadFile(folder.string() + "-outside.json"), "{\"a\": 1}")
        << "what a link led to is left alone";
    // This file lies beside the temporary folder, so TearDown does not remove it.
    fs::remove(folder.string() + "-outside.json");
}

// A link left where the temporary file goes must not be written through.
TEST_F(PrefsTest, SaveNeverWritesThroughALinkInPlaceOfTheTemporaryFile) {
    const fs::path victim = folder / "victim.txt";
    WriteFile(victim, "keep me");
    fs::create_symlink(victim, file.string() + ".tmp");
    // The save must still succeed although the name is taken: the link's target stays unchanged
    // and the store holds the new value.
    Prefs::SetInt("a", 1);
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(FileContents(), nlohmann::json({{"a", 1}}));
}

TEST_F(PrefsTest, WithNoFolderToSaveInValuesLiveInMemoryOnly) {
    const fs::path before = fs::current_path();
    // Working inside the empty temporary folder makes a file written to a relative path visible to
    // the is_empty check below.
    fs::current_path(folder);
    const char* names[] = {"TD_DATA_HOME", "XDG_DATA_HOME", "HOME"};
    // The optional keeps a variable that was unset apart from one that was set to an empty string.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
        ::unsetenv(names[i]);
    }
    // An empty path makes the store depend on the environment, which at this point offers no
    // folder.
    Prefs::SetStorePath({});
    Log::Clear();
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    // Two changes fail to save, but the reason is logged once.
    EXPECT_EQ(Log::CountContaining("PREFS: cannot save values (there is no folder to save in"), 1);
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written to the current folder";
    // Variables that were unset before need no step here, because the loop above already left them
    // unset.
    for (int i = 0; i < 3; ++i)
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
    // Step out of the folder before TearDown deletes it.
    fs::current_path(before);
}

TEST_F(PrefsTest, FailedSavesAreReportedOnceAndValuesStayInMemory) {
    // A regular file standing where a folder is needed makes the save fail whatever the user's
    // permissions are, even for root.
    WriteFile(folder / "not-a-folder", "x");
    Prefs::SetStorePath(folder / "not-a-folder" / "prefs.json");
    Log::Clear();
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "3");
    EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
    EXPECT_TRUE(Log::Contains("PREFS: cannot save"));
    EXPECT_TRUE(Log::Contains("not-a-folder"));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetString("c"), "3");
}

TEST_F(PrefsTest, EntriesOfOtherTypesAreReportedAndDropped) {
    // Besides the types the store does not hold, three numbers are out of range: 3000000000 and
    // -3000000000 do not fit a 32-bit int, and 1e300 is beyond the largest float, about 3.4e38.
    WriteFile(file, R"({"keep": 3, "flag": true, "list": [1], "none": null, "object": {},
                        "huge": 3000000000, "tiny": -3000000000, "overflow": 1e300, "name": "ok"})");
    Prefs::Reload();
    EXPECT_EQ(Log::CountContaining("PREFS:"), 1);
    // There is one "PREFS:" entry for the whole file, yet each dropped key must be named in the
    // log in quotes.
    for (const char* key : {"flag", "list", "none", "object", "huge", "tiny", "overflow"}) {
        EXPECT_TRUE(Log::Contains(std::string("\"") + key + "\"")) << key;
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    }
    EXPECT_EQ(Prefs::GetInt("keep"), 3);
    EXPECT_EQ(Prefs::GetString("name"), "ok");
}

// JSON has no form for NaN or infinity, so such a value could not be read back. Each refused call
// is logged, giving two entries, and the earlier 0.5f stays.
TEST_F(PrefsTest, NonFiniteFloatsAreRefused) {
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("volume", std::numeric_limits<float>::infinity());
    EXPECT_EQ(Log::CountContaining("PREFS: SetFloat(\"volume\")"), 2);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
}

TEST_F(PrefsTest, StringsThatAreNotUtf8AreSavedWithoutFailing) {
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on it by default. The save
    // has to replace it instead, so the string read back differs from the one set, and later saves
    // such as "after" must still work.
    Prefs::SetString("name", "bad \xff byte");
    Prefs::SetInt("after", 1);
    EXPECT_EQ(Log::CountContaining("PREFS:"), 0);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("name"), "bad \xEF\xBF\xBD byte");  // U+FFFD
    EXPECT_EQ(Prefs::GetInt("after"), 1);
}

TEST_F(PrefsTest, BatchWritesItsChangesOnlyWhenTheOutermostBatchEnds) {
    Prefs::SetInt("kept", 1);
    {
        Prefs::Batch outer;
        Prefs::SetInt("a", 1);
        {
            Prefs::Batch inner;
            Prefs::SetString("b", "two");
            Prefs::DeleteKey("kept");
        }
        // The inner batch has ended with a set and a delete pending, yet the file still has "kept"
        // and nothing else.
        EXPECT_EQ(FileContents(), nlohmann::json({{"kept", 1}})) << "the inner batch ended early";
        EXPECT_EQ(Prefs::GetString("b"), "two") << "changes are readable while held back";
    }
    // When the outer batch ends, the changes of both batches are in the file, including the
    // deletion.
    EXPECT_EQ(FileContents(), nlohmann::json({{"a", 1}, {"b", "two"}}));
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::HasKey("kept"));
}

TEST_F(PrefsTest, ReloadInsideABatchDropsItsChanges) {
    Prefs::SetInt("a", 1);
    {
        Prefs::Batch batch;
        Prefs::SetInt("a", 2);
        // Reload goes back to the file, where "a" is still 1, and must also forget that a change
        // was pending; otherwise the end of the batch could write the dropped 2.
        Prefs::Reload();
    }
    EXPECT_EQ(FileContents(), nlohmann::json({{"a", 1}}));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST(PrefsDefaultPathTest, FollowsTheEnvironment) {
    // nullopt unsets a variable, while "" sets it to an empty string. The table shows the order of
    // preference: TD_DATA_HOME is used directly, XDG_DATA_HOME and HOME get a "vorn" folder below
    // them. An empty TD_DATA_HOME counts as unset, relative values of the other two are passed
    // over, and with nothing usable the path is empty.
    struct Case {
        std::optional<const char*> dataHome;
        std::optional<const char*> xdgDataHome;
        std::optional<const char*> home;
        const char* expected;
    };
    const Case cases[] = {
        {"/games/td", "/xdg", "/home/p", "/games/td/prefs.json"},
        {"", "/xdg", "/home/p", "/xdg/vorn/prefs.json"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/vorn/prefs.json"},
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/vorn/prefs.json"},
        {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/vorn/prefs.json"},
        {std::nullopt, std::nullopt, "relative/home", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    const char* names[] = {"TD_DATA_HOME", "XDG_DATA_HOME", "HOME"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::optional<const char*> values[] = {c.dataHome, c.xdgDataHome, c.home};
        // All three variables are set or unset for each case, so nothing carries over from the
        // case before.
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(names[i], *values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        EXPECT_EQ(Prefs::DefaultStorePath(), fs::path(c.expected));
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

// A payload large enough that a write takes a while, tied to its index so a torn or mixed file
// cannot pass for a whole one.
std::string Payload(int index) {
    // The letters start at an offset given by the index: Payload(2) is "2:cdef..." and Payload(27)
    // is "27:bcde...". A body left from another save therefore does not match its prefix, unless
    // the indices differ by a multiple of 26.
    std::string text = std::to_string(index) + ":";
    for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + (index + i) % 26);
    return text;
}

// Takes the number before the colon. std::stoi throws when no number stands there, so the payload
// must come from Payload.
int PayloadIndex(const std::string& payload) {
    return std::stoi(payload.substr(0, payload.find(':')));
}

// Runs in the forked child. It reloads first because the memory inherited from the parent still
// holds the values of the first round, while earlier children have moved the file on.
[[noreturn]] void WriteForever(int progressPipe) {
    Prefs::Reload();
    int index = PayloadIndex(Prefs::GetString("payload"));
    // The time limit ends the child by itself should the parent never kill it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < giveUp) {
        ++index;
        // Outside a batch each set saves on its own, and the order matters: the numbered keys go
        // first, "payload" next, and the index is reported last. A kill can thus leave the keys at
        // most one index ahead of the last report.
        for (int key = 0; key < 4; ++key) Prefs::SetString("payload" + std::to_string(key), Payload(index));
        Prefs::SetString("payload", Payload(index));
        // The parent learns which values have been saved in full.
        if (::write(progressPipe, &index, sizeof index) != sizeof index) break;
    }
    ::_exit(0);
}

// Blocks until a report arrives or the pipe's last write end is closed. The indices sent are
// positive, so -1 can stand for the end.
int ReadReport(int progressPipe) {
    int index = -1;
    return ::read(progressPipe, &index, sizeof index) == sizeof index ? index : -1;
}

TEST_F(PrefsTest, WriterKilledAtAnyMomentLeavesTheOldOrTheNewValues) {
    Prefs::SetString("payload", Payload(0));
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int saved = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            // Does not return, so the child never runs the parent's checks below.
            WriteForever(progress[1]);
        }
        ::close(progress[1]);
        // Wait for the first finished save, so the kill lands among saves, not before them.
        int finished = ReadReport(progress[0]);
        // The child continues from the index in the file, so its first report must be higher than
        // the one the last round ended with.
        EXPECT_GT(finished, saved);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the child died from the signal and did not reach its own time limit.
        EXPECT_TRUE(WIFSIGNALED(status));
        // Reads the reports still in the pipe, to learn the last save known to be complete. The
        // loop ends because the child is dead and the parent has closed its own write end; with
        // that end open, the read would block forever.
        for (int index = ReadReport(progress[0]); index >= 0; index = ReadReport(progress[0]))
            finished = index;
        ::close(progress[0]);

        // Whole JSON holding either the last finished save or the one that was under way.
        nlohmann::json stored;
        ASSERT_NO_THROW(stored = FileContents());
        ASSERT_TRUE(stored.is_object());
        ASSERT_TRUE(stored["payload"].is_string());
        const std::string payload = stored["payload"];
        const int index = PayloadIndex(payload);
        EXPECT_EQ(payload, Payload(index));
        // If 7 was the last report, "payload" holds 7 when the kill came before its next save took
        // effect, or 8 when it came between that save and its report.
        EXPECT_TRUE(index == finished || index == finished + 1) << index << " after " << finished;
        for (int key = 0; key < 4; ++key) {
            const nlohmann::json& other = stored["payload" + std::to_string(key)];
            ASSERT_TRUE(other.is_string());
            const int otherIndex = PayloadIndex(other);
            EXPECT_EQ(other, Payload(otherIndex));
            // The keys may disagree with each other: a kill after two of the four were saved
            // leaves 8, 8, 7, 7 beside a "payload" of 7.
            EXPECT_TRUE(otherIndex == finished || otherIndex == finished + 1)
                << otherIndex << " beside " << index;
        }
        // The next child resumes from what the file holds, which may be one more than the last
        // report.
        saved = index;
    }
    Prefs::Reload();
    EXPECT_EQ(PayloadIndex(Prefs::GetString("payload")), saved);
    EXPECT_EQ(Log::CountContaining("PREFS:"), 0);
}

}  // namespace
}  // namespace td::engine
