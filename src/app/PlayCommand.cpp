/*
 * Opens the game window on a scene or a recorded run and drives its frame loop. The callbacks of
 * the two subcommands share PlayOptions; RunPlay settles the scene, checks the options into a
 * PlayPlan, opens the window, loads, and then runs frames until the window closes or the last
 * wanted frame is done. Exit code 2 stands for refused arguments, data or picture files, and 1 for
 * a window that could not be opened. Without TD_HAS_WINDOW the options are still declared, but
 * RunPlay only prints a message.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/scene/SceneManager.h"
#include "run/RunSession.h"

#ifdef TD_HAS_WINDOW
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/DesktopRuntime.h"
#include "engine/platform/glfw/GlfwInput.h"
#include "engine/platform/glfw/Window.h"
#include "engine/platform/png/Screenshot.h"
#endif

namespace td::app {
namespace {

constexpr const char* kNoDisplayMessage = "No display found. Run ./td sim LEVEL to play headless.";

// Raw values as CLI11 stores them, used by both subcommands. A subcommand that does not offer an
// option leaves its default in place.
struct PlayOptions {
    std::string scene;
    std::string replay;  // a record to show instead of a scene
    std::string screenshot;
    // 0 means not given: the run lasts until the window closes, unless a picture sets its end.
    int frames = 0;
    int width = 1280;
    int height = 720;
    bool bench = false;
    // Optional, so that a given seed of 0 differs from no seed.
    std::optional<std::uint64_t> seed;
    std::string input;               // scripted input to replay instead of the window's
    std::vector<std::string> shots;  // "FRAME:FILE"
    bool screenshotGiven = false;    // --screenshot was given, perhaps empty
    std::string quality;             // "high" or "low" for this run; empty: the saved choice
};

// Frames count from 1, as in the loop of RunPlay.
struct Shot {
    int frame = 0;
    std::string file;
};

// What the checked options ask for.
struct PlayPlan {
    std::vector<Shot> shots;
    std::optional<engine::ScriptedInput> script;
};

// A replay script is a list of events; anything near this size is not one.
constexpr std::uintmax_t kMaxInputScriptBytes = 16u << 20;

// "120:/tmp/menu.png" → frame 120, that file.
std::optional<Shot> ParseShot(const std::string& text) {
    // The first colon separates, so the file name may hold more of them: "5:C:/a.png" is frame 5
    // and "C:/a.png". An empty part on either side is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    Shot shot;
    try {
        std::size_t used = 0;
        shot.frame = std::stoi(text.substr(0, colon), &used);
        // std::stoi stops at the first character that is no digit, so "12a:x.png" would pass as
        // 12; comparing the count of characters read with the colon's position catches it.
        if (used != colon || shot.frame < 1) return std::nullopt;
    } catch (const std::exception&) {
        // std::stoi throws for text without a number and for one too large for an int; both are
        // just a bad argument here.
        return std::nullopt;
    }
    shot.file = text.substr(colon + 1);
    return shot;
}

// "Main" when the build list has it, else the first scene listed.
std::optional<std::string> DefaultScene() {
    const std::vector<std::string> scenes = engine::SceneManager::BuildList();
    if (std::find(scenes.begin(), scenes.end(), "Main") != scenes.end()) return "Main";
    if (scenes.empty()) return std::nullopt;
    return scenes.front();
}

// Loads with the log held back, so a failed load is reported once, as td's message.
bool LoadScene(const std::string& name, std::string& error) {
    std::vector<std::pair<engine::Log::Level, std::string>> held;
    // The sink refers to the local list, so it must be removed again before this function returns.
    // The text arrives as a view and is copied into a string.
    engine::Log::SetSink(
        [&held](engine::Log::Level level, std::string_view text) { held.emplace_back(level, text); });
    const bool loaded = engine::SceneManager::LoadScene(name);
    engine::Log::SetSink(nullptr);
    // The held lines are dropped here and only the scene manager's last error is reported.
    if (!loaded) {
        error = engine::Log::Printable(engine::SceneManager::LastError(), true);
        return false;
    }
    // A data file that failed to load (a broken database) would leave a level without its
    // towers or creeps: refused like a broken scene.
    for (const auto& [level, text] : held)
        if (level == engine::Log::Level::Error)
            error += (error.empty() ? "" : "\n") + engine::Log::Printable(text, true);
    // The load can succeed and still have logged errors. They are joined with line breaks into one
    // message, and the other held lines are not shown.
    if (!error.empty()) return false;
    // The load is good, so the lines held back are printed now, in their original order.
    for (const auto& [level, text] : held) {
        const std::string_view levelName = engine::Log::LevelName(level);
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(levelName.size()), levelName.data(),
                     text.c_str());
    }
    return true;
}

// Each problem is refused before any window opens.
bool CheckPlayOptions(const PlayOptions& options, const std::string& scene, PlayPlan& plan,
                      std::string& error) {
    const auto shown = [](const std::string& text) { return engine::Log::Printable(text); };
    // SceneExists writes the reason into error itself.
    if (!engine::SceneManager::SceneExists(scene, &error)) return false;
    // An empty name alone looks the same as no option at all, hence the separate flag.
    if (options.screenshotGiven && options.screenshot.empty()) {
        error = "--screenshot needs a file name";
        return false;
    }
    for (const std::string& text : options.shots) {
        std::optional<Shot> shot = ParseShot(text);
        if (!shot) {
            error = "--shot wants FRAME:FILE with a frame of 1 or more, got '" + shown(text) + "'";
            return false;
        }
        // Tested only when --frames was given; without it RunPlay runs long enough to reach the
        // latest shot.
        if (options.frames > 0 && shot->frame > options.frames) {
            error = "--shot " + shown(text) + " is past the last frame (--frames " +
                    std::to_string(options.frames) + ")";
            return false;
        }
        plan.shots.push_back(std::move(*shot));
    }
    // Without a script plan.script stays empty, which later leaves the input to the window.
    if (options.input.empty()) return true;
    const std::string name = "the input script '" + shown(options.input) + "'";
    std::error_code failure;
    const auto status = std::filesystem::status(options.input, failure);
    // Directories, pipes and devices are refused before the file is opened, since reading a pipe
    // might never end.
    if (failure || !std::filesystem::is_regular_file(status)) {
        error = "cannot read " + name + (failure ? ": " + failure.message() : ": not a regular file");
        return false;
    }
    const auto size = std::filesystem::file_size(options.input, failure);
    // A file of exactly 16 MiB still passes. The size is checked before reading, so a huge file is
    // never taken into memory.
    if (failure || size > kMaxInputScriptBytes) {
        error =
            "cannot read " + name + ": larger than " + std::to_string(kMaxInputScriptBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(options.input, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // Copying an empty file inserts no characters, which sets the fail bit on the text stream, so
    // an empty script is refused here and not as bad JSON.
    if (!in || !text) {
        error = "cannot read " + name;
        return false;
    }
    // The last argument turns off exceptions; a syntax error then shows as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        error = name + " is not valid JSON";
        return false;
    }
    plan.script = engine::ScriptedInput::FromJson(json, &error);
    if (!plan.script) {
        // FromJson has put its reason into error, which is now wrapped with the name of the file.
        error = "input script '" + shown(options.input) + "': " + error;
        return false;
    }
    return true;
}

#ifdef TD_HAS_WINDOW

// The record of a file, checked against this build's data; null with a message otherwise.
std::optional<RunRecord> ReadRecordFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the record '" + path + "'";
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedRecord parsed = RunRecord::FromText(text);
    // A record that parses may still not fit this build's data. CheckPlayable answers with an
    // empty text when it does, so one test below covers both kinds of failure.
    if (parsed.record) parsed.error = RunSession::CheckPlayable(*parsed.record);
    if (!parsed.error.empty()) {
        error = path + ": " + parsed.error;
        return std::nullopt;
    }
    return parsed.record;
}

// Exported records go to "records" beside the saved keys, written whole or not at all.
bool ExportToSaveFolder(const std::string& fileName, const std::string& text, std::string& where) {
    // On success `where` receives the path of the finished file, on failure the message to show.
    const std::filesystem::path folder = engine::Prefs::DefaultStorePath().parent_path() / "records";
    std::error_code failed;
    // The result is not tested here: if the folder is missing, opening the temporary file fails
    // and is reported below.
    std::filesystem::create_directories(folder, failed);
    const std::filesystem::path file = folder / fileName;
    const std::filesystem::path temporary = folder / (fileName + ".part");
    {
        // The inner block closes the file before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open or write leaves the stream in a failed state, so this one test after the
        // flush covers both.
        if (!out.flush()) {
            where = "cannot write " + temporary.string();
            return false;
        }
    }
    // The rename puts the complete file in place in one step and replaces an older export of the
    // same name.
    std::filesystem::rename(temporary, file, failed);
    if (failed) {
        where = "cannot write " + file.string() + ": " + failed.message();
        return false;
    }
    where = file.string();
    return true;
}

// Takes the times by value because it sorts them.
void PrintBench(std::vector<double> frameSeconds, const engine::FrameStats& stats) {
    if (frameSeconds.empty()) return;
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double total = 0;
    for (double s : frameSeconds) total += s;
    // For 60 frames this is index 30 and the next line index 54 of the sorted times. With an even
    // count the upper of the two middle values is used, not their average.
    const double median = frameSeconds[frameSeconds.size() / 2];
    const double p90 = frameSeconds[std::min(frameSeconds.size() - 1, frameSeconds.size() * 9 / 10)];
    const double mean = total / static_cast<double>(frameSeconds.size());
    std::printf("frames      %zu\n", frameSeconds.size());
    // Times are kept in seconds and shown in milliseconds; a median of 0.004 s prints as 4.00 ms
    // and 250.0 fps.
    std::printf("frame time  median %.2f ms, p90 %.2f ms, mean %.2f ms (%.1f fps at the median)\n",
                median * 1e3, p90 * 1e3, mean * 1e3, 1.0 / median);
    std::printf("last frame  %d draw calls, %d mesh instances, %lld triangles\n", stats.drawCalls,
                stats.instances, stats.triangles);
}

// The scene to play: a record's, the one named, or the first of the list. False, with the reason
// on standard error, when there is none.
bool ScenePlayed(const PlayOptions& options, std::string& scene, std::optional<RunRecord>& record) {
    // A record wins over a scene name, because it can only be shown on the scene it was made on.
    // `record` stays empty when no replay was asked for, and RunPlay decides by that how to load.
    if (!options.replay.empty()) {
        std::string error;
        record = ReadRecordFile(options.replay, error);
        if (!record) {
            std::cerr << "td: " << error << '\n';
            return false;
        }
        scene = record->scene;
    } else if (scene.empty()) {
        const auto fallback = DefaultScene();
        if (!fallback) {
            std::cerr << "td: no scene to play: data/scenes/index.json lists none\n";
            return false;
        }
        scene = *fallback;
    }
    return true;
}

// The game's window, or null with the reason on standard error.
std::unique_ptr<engine::DesktopRuntime> OpenWindow(const PlayOptions& options, const std::string& scene,
                                                   const PlayPlan& plan) {
    std::string error;
    engine::DesktopRuntimeOptions runtimeOptions;
    runtimeOptions.window.width = options.width;
    runtimeOptions.window.height = options.height;
    runtimeOptions.window.title = "Vorn - " + scene;
    // Pictures and timings should not wait for the display's refresh.
    runtimeOptions.window.vsync = options.screenshot.empty() && plan.shots.empty() && !options.bench;
    // With a script the window must not install its own input, since RunPlay sets the scripted
    // backend later.
    runtimeOptions.windowInput = !plan.script;
    auto runtime = engine::DesktopRuntime::Open(runtimeOptions, error);
    if (!runtime) {
        // A machine without a display gets the hint about headless play in place of the window
        // library's error.
        if (engine::Window::NoDisplay()) {
            std::cerr << kNoDisplayMessage << '\n';
        } else {
            std::cerr << "td: " << error << '\n';
        }
    }
    return runtime;
}

// The steps go from cheap to costly: scene name and options are settled before a window appears,
// and the scene is loaded only once the window is open.
int RunPlay(const PlayOptions& options) {
    std::string scene = options.scene;
    std::optional<RunRecord> record;
    if (!ScenePlayed(options, scene, record)) return 2;
    std::string error;
    PlayPlan plan;
    if (!CheckPlayOptions(options, scene, plan, error)) {
        std::cerr << "td: " << error << '\n';
        return 2;
    }
    std::vector<Shot>& shots = plan.shots;
    std::optional<engine::ScriptedInput>& script = plan.script;

    auto runtime = OpenWindow(options, scene, plan);
    if (!runtime) return 1;

    // Set only when Parse recognises the text; otherwise the quality already in force stays.
    if (const auto quality = engine::GraphicsQuality::Parse(options.quality))
        engine::GraphicsQuality::Set(*quality);
    // Seeded before the scene loads, so random draws made during loading follow a given seed too.
    engine::Random::Seed(options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    // Pictures, benchmarks and scripted input are not the player's game: they keep no save.
    const bool interactive = options.screenshot.empty() && shots.empty() && options.frames <= 0 &&
                             options.input.empty() && !options.bench;
    RunSession::Options sessionOptions;
    sessionOptions.player = "window";
    sessionOptions.seed = options.seed;
    sessionOptions.autosave = interactive;
    sessionOptions.shown = true;
    RunSession session(sessionOptions);
    session.SetExporter(ExportToSaveFolder);
    // Watch takes the place of LoadScene for a record; exactly one of the two runs.
    if (record) {
        if (!session.Watch(*record, &error)) {
            std::cerr << "td: " << options.replay << ": " << error << '\n';
            return 2;
        }
    } else if (!LoadScene(scene, error)) {
        std::cerr << "td: " << error << '\n';
        return 2;
    }

    // A replayed script sees the same frames on every run: fixed frame times, its own input.
    if (script) engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    // Asks the option and not the script, whose content has just been moved into the input
    // backend.
    const bool fixedFrames = !options.input.empty();
    // Without --frames a screenshot ends the run at frame 60, and a later shot extends it: shots
    // at 30 and 200 run 200 frames, and the screenshot is then taken at 200. With --frames the
    // given number stands, and 0 at the end means no limit.
    int frames = !options.screenshot.empty() && options.frames <= 0 ? 60 : options.frames;
    for (const Shot& shot : shots)
        if (options.frames <= 0) frames = std::max(frames, shot.frame);
    std::vector<double> frameSeconds;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    int exitCode = 0;
    bool hadFocus = true;
    // Counts display frames from 1. One of them may tick the game several times or not at all, as
    // the session decides.
    for (int frame = 1; !runtime->window().ShouldClose(); ++frame) {
        const Clock::time_point start = Clock::now();
        // The first frame has no predecessor to measure from, so it gets a nominal 1/60 s, as do
        // all frames under scripted input.
        const double delta =
            frame == 1 || fixedFrames ? 1.0 / 60.0 : std::chrono::duration<double>(start - last).count();
        last = start;
        const int ticked = session.Frame(delta, [&runtime](double seconds) { runtime->Frame(seconds); });
        // A replay that stands still ticks no frame, and nothing else then reads the window's events.
        if (ticked == 0 && !dynamic_cast<engine::GlfwInput*>(engine::Input::backend()))
            runtime->window().PollEvents();
        const bool focused = runtime->window().Focused();
        // Saves on the change from focused to unfocused, not on each frame in the background.
        if (hadFocus && !focused) session.SaveNow();
        hadFocus = focused;
        const bool lastFrame = frames > 0 && frame >= frames;
        // Pictures are taken before Present, so they are read before the buffers change hands.
        if (lastFrame && !options.screenshot.empty()) {
            if (!engine::SavePng(options.screenshot, runtime->Screenshot(), error)) {
                std::cerr << "td: " << engine::Log::Printable(error) << '\n';
                exitCode = 2;  // a picture file that cannot be written is a refused argument
            }
        }
        // Every shot is compared on every frame, so the shots need no order and several may name
        // the same frame. A failed write does not stop the run; the exit code remembers it.
        for (const Shot& shot : shots)
            if (shot.frame == frame && !engine::SavePng(shot.file, runtime->Screenshot(), error)) {
                std::cerr << "td: " << engine::Log::Printable(error) << '\n';
                exitCode = 2;
            }
        runtime->Present();
        // The time covers the tick, any pictures written in this frame, and Present.
        if (options.bench)
            frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // Leaves only after Present, so the last frame is still shown and timed.
        if (lastFrame) break;
    }
    // Needs the renderer, which goes away with the runtime below.
    if (options.bench) PrintBench(std::move(frameSeconds), runtime->renderer().LastFrameStats());
    session.SaveNow();  // the window closes: the run is kept for next time
    // Saving and statistics are finished by now. The runtime with its window is destroyed first,
    // then the engine's shared state is reset.
    runtime.reset();
    engine::Engine::ResetAll();
    return exitCode;
}

#else

// Same signature as the window version, so both subcommands build unchanged. It returns 1, like a
// window that fails to open.
int RunPlay(const PlayOptions&) {
    std::cerr << "td: this build has no window (configure with TD_WINDOW=ON). Run ./td sim LEVEL to play "
                 "headless.\n";
    return 1;
}

#endif

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode, bool checkOnly) {
    // CLI11 writes into these fields during parsing, long after this function has returned. The
    // callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Open the game window on a scene");
    play->add_option("SCENE", options->scene,
                     "Scene name (default: Main, else the first scene of the index)");
    play->add_option("--screenshot", options->screenshot,
                     "Write the picture of the last frame to this PNG and exit");
    // The range starts at 1, which leaves 0 free to mean that the option was not given.
    play->add_option("--frames", options->frames,
                     "Frames to run before exiting (default with --screenshot: 60)")
        ->check(CLI::Range(1, 1000000));
    play->add_option("--width", options->width, "Window width in pixels")
        ->check(CLI::Range(16, 16384))
        ->capture_default_str();
    play->add_option("--height", options->height, "Window height in pixels")
        ->check(CLI::Range(16, 16384))
        ->capture_default_str();
    play->add_flag("--bench", options->bench, "Without vsync; print frame-time statistics at exit");
    play->add_option("--seed", options->seed, "Seed of the shared random generator (default: from the clock)")
        ->check(DigitsOnly());
    play->add_option("--input", options->input,
                     "Replay this scripted input (JSON events by frame) at a fixed 60 frames a second");
    play->add_option("--shot", options->shots,
                     "FRAME:FILE — write the picture of that frame to a PNG (repeatable)");
    play->add_option(
            "--quality", options->quality,
            "Graphics for this run: high (sun shadows, smooth edges) or low (default: the saved choice)")
        ->check(CLI::IsMember({"high", "low"}));
    CLI::Option* screenshot = play->get_option("--screenshot");
    // Runs during parsing, once the options have been stored. exitCode is captured by reference,
    // so the caller's variable must outlive the parse.
    play->callback([options, screenshot, checkOnly, &exitCode] {
        options->screenshotGiven = screenshot->count() > 0;
        if (!checkOnly) {
            exitCode = RunPlay(*options);
            return;
        }
        // The plan is built only for its checks and then dropped; no window is opened and no scene
        // loaded.
        PlayPlan plan;
        std::string error;
        exitCode =
            CheckPlayOptions(*options, options->scene.empty() ? "Main" : options->scene, plan, error) ? 0 : 2;
    });
}

// Offers no scene, seed, quality or benchmark: FILE is required, and the record names the scene.
// The rest of the way is the same RunPlay.
void AddReplayCommand(CLI::App& app, int& exitCode, bool checkOnly) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* replay = app.add_subcommand("replay", "Show a run's record in the game window");
    replay->add_option("FILE", options->replay, "The record (written by td sim --record or exported)")
        ->required();
    replay->add_option("--screenshot", options->screenshot,
                       "Write the picture of the last frame to this PNG and exit");
    replay->add_option("--frames", options->frames, "Display frames to run before exiting")
        ->check(CLI::Range(1, 1000000));
    replay->add_option("--width", options->width, "Window width in pixels")
        ->check(CLI::Range(16, 16384))
        ->capture_default_str();
    replay->add_option("--height", options->height, "Window height in pixels")
        ->check(CLI::Range(16, 16384))
        ->capture_default_str();
    replay->add_option("--shot", options->shots,
                       "FRAME:FILE — write the picture of that frame to a PNG (repeatable)");
    replay->add_option(
        "--input", options->input,
        "Scripted input (JSON events by frame) instead of the window's, at 60 frames a second");
    CLI::Option* screenshot = replay->get_option("--screenshot");
    replay->callback([options, screenshot, checkOnly, &exitCode] {
        options->screenshotGiven = screenshot->count() > 0;
        if (!checkOnly) exitCode = RunPlay(*options);
    });
}

}  // namespace td::app
