#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Commands.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/scene/SceneManager.h"

#ifdef TD_HAS_WINDOW
#include "engine/platform/desktop/DesktopRuntime.h"
#include "engine/platform/desktop/GLRenderer.h"
#include "engine/platform/desktop/Screenshot.h"
#include "engine/platform/desktop/Window.h"
#endif

namespace td::app {
namespace {

constexpr const char* kNoDisplayMessage = "No display found. Run ./td sim LEVEL to play headless.";

struct PlayOptions {
    std::string scene;
    std::string screenshot;
    int frames = 0;
    int width = 1280;
    int height = 720;
    bool bench = false;
    std::optional<std::uint64_t> seed;
    std::string input;               // scripted input to replay instead of the window's
    std::vector<std::string> shots;  // "FRAME:FILE"
    std::string quality;             // "high" or "low" for this run; empty: the saved choice
};

struct Shot {
    int frame = 0;
    std::string file;
};

// "120:/tmp/menu.png" → frame 120, that file.
std::optional<Shot> ParseShot(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    Shot shot;
    try {
        std::size_t used = 0;
        shot.frame = std::stoi(text.substr(0, colon), &used);
        if (used != colon || shot.frame < 1) return std::nullopt;
    } catch (const std::exception&) {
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
    engine::Log::SetSink(
        [&held](engine::Log::Level level, std::string_view text) { held.emplace_back(level, text); });
    const bool loaded = engine::SceneManager::LoadScene(name);
    engine::Log::SetSink(nullptr);
    if (!loaded) {
        error = engine::SceneManager::LastError();
        return false;
    }
    for (const auto& [level, text] : held) {
        const std::string_view levelName = engine::Log::LevelName(level);
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(levelName.size()), levelName.data(),
                     text.c_str());
    }
    return true;
}

#ifdef TD_HAS_WINDOW

void PrintBench(std::vector<double> frameSeconds, const engine::FrameStats& stats) {
    if (frameSeconds.empty()) return;
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double total = 0;
    for (double s : frameSeconds) total += s;
    const double median = frameSeconds[frameSeconds.size() / 2];
    const double p90 = frameSeconds[std::min(frameSeconds.size() - 1, frameSeconds.size() * 9 / 10)];
    const double mean = total / static_cast<double>(frameSeconds.size());
    std::printf("frames      %zu\n", frameSeconds.size());
    std::printf("frame time  median %.2f ms, p90 %.2f ms, mean %.2f ms (%.1f fps at the median)\n",
                median * 1e3, p90 * 1e3, mean * 1e3, 1.0 / median);
    std::printf("last frame  %d draw calls, %d mesh instances, %lld triangles\n", stats.drawCalls,
                stats.instances, stats.triangles);
}

int RunPlay(const PlayOptions& options) {
    std::string scene = options.scene;
    if (scene.empty()) {
        const auto fallback = DefaultScene();
        if (!fallback) {
            std::cerr << "td: no scene to play: data/scenes/index.json lists none\n";
            return 2;
        }
        scene = *fallback;
    }
    if (!engine::SceneManager::SceneExists(scene)) {
        std::cerr << "td: unknown scene '" << scene << "'\n";
        return 2;
    }

    std::vector<Shot> shots;
    for (const std::string& text : options.shots) {
        const std::optional<Shot> shot = ParseShot(text);
        if (!shot) {
            std::cerr << "td: --shot wants FRAME:FILE with a frame of 1 or more, got '" << text << "'\n";
            return 2;
        }
        shots.push_back(*shot);
    }
    std::optional<engine::ScriptedInput> script;
    if (!options.input.empty()) {
        std::ifstream in(options.input);
        if (!in) {
            std::cerr << "td: cannot read the input script '" << options.input << "'\n";
            return 2;
        }
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        std::string error;
        if (json.is_discarded()) {
            std::cerr << "td: the input script '" << options.input << "' is not valid JSON\n";
            return 2;
        }
        script = engine::ScriptedInput::FromJson(json, &error);
        if (!script) {
            std::cerr << "td: input script '" << options.input << "': " << error << '\n';
            return 2;
        }
    }

    engine::DesktopRuntimeOptions runtimeOptions;
    runtimeOptions.window.width = options.width;
    runtimeOptions.window.height = options.height;
    runtimeOptions.window.title = "Vorn - " + scene;
    // Pictures and timings should not wait for the display's refresh.
    runtimeOptions.window.vsync = options.screenshot.empty() && shots.empty() && !options.bench;
    runtimeOptions.windowInput = !script;
    std::string error;
    auto runtime = engine::DesktopRuntime::Open(runtimeOptions, error);
    if (!runtime) {
        if (engine::Window::NoDisplay()) {
            std::cerr << kNoDisplayMessage << '\n';
        } else {
            std::cerr << "td: " << error << '\n';
        }
        return 1;
    }

    if (const auto quality = engine::GraphicsQuality::Parse(options.quality))
        engine::GraphicsQuality::Set(*quality);
    engine::Random::Seed(options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    if (!LoadScene(scene, error)) {
        std::cerr << "td: " << error << '\n';
        return 2;
    }

    // A replayed script sees the same frames on every run: fixed frame times, its own input.
    if (script) engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    const bool fixedFrames = !options.input.empty();
    int frames = !options.screenshot.empty() && options.frames <= 0 ? 60 : options.frames;
    for (const Shot& shot : shots)
        if (options.frames <= 0) frames = std::max(frames, shot.frame);
    std::vector<double> frameSeconds;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    int exitCode = 0;
    for (int frame = 1; !runtime->window().ShouldClose(); ++frame) {
        const Clock::time_point start = Clock::now();
        const double delta =
            frame == 1 || fixedFrames ? 1.0 / 60.0 : std::chrono::duration<double>(start - last).count();
        last = start;
        runtime->Frame(delta);
        const bool lastFrame = frames > 0 && frame >= frames;
        if (lastFrame && !options.screenshot.empty()) {
            if (!engine::SavePng(options.screenshot, runtime->Screenshot(), error)) {
                std::cerr << "td: " << error << '\n';
                exitCode = 1;
            }
        }
        for (const Shot& shot : shots)
            if (shot.frame == frame && !engine::SavePng(shot.file, runtime->Screenshot(), error)) {
                std::cerr << "td: " << error << '\n';
                exitCode = 1;
            }
        runtime->Present();
        if (options.bench)
            frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (lastFrame) break;
    }
    if (options.bench) PrintBench(std::move(frameSeconds), runtime->renderer().LastFrameStats());
    runtime.reset();
    engine::Engine::ResetAll();
    return exitCode;
}

#else

int RunPlay(const PlayOptions&) {
    std::cerr << "td: this build has no window (configure with TD_WINDOW=ON). Run ./td sim LEVEL to play "
                 "headless.\n";
    return 1;
}

#endif

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Open the game window on a scene");
    play->add_option("SCENE", options->scene,
                     "Scene name (default: Main, else the first scene of the index)");
    play->add_option("--screenshot", options->screenshot,
                     "Write the picture of the last frame to this PNG and exit");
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
    play->add_option("--seed", options->seed,
                     "Seed of the shared random generator (default: from the clock)");
    play->add_option("--input", options->input,
                     "Replay this scripted input (JSON events by frame) at a fixed 60 frames a second");
    play->add_option("--shot", options->shots,
                     "FRAME:FILE — write the picture of that frame to a PNG (repeatable)");
    play->add_option(
            "--quality", options->quality,
            "Graphics for this run: high (sun shadows, smooth edges) or low (default: the saved choice)")
        ->check(CLI::IsMember({"high", "low"}));
    play->callback([options, &exitCode] { exitCode = RunPlay(*options); });
}

}  // namespace td::app
