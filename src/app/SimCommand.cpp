#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Commands.h"
#include "core/GameControl.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::app {
namespace {

constexpr double kFrameSeconds = 0.02;

struct SimOptions {
    std::string scene;
    double seconds = 60;
    std::optional<std::uint64_t> seed;
    bool json = false;
};

struct SimSummary {
    std::string scene;
    std::uint64_t seed = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    std::int64_t frames = 0;
    std::size_t objects = 0;
    bool hasGameControl = false;
    std::string gameState;
    int life = 0;
    bool playerWon = false;
};

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Loads the scene with the log held back, so a failed load is reported once, as td's message.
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

const char* GameStateName(_GameState state) {
    const int index = static_cast<int>(state);
    if (index < 0 || index >= engine::EnumNames<_GameState>::count) return "?";
    return engine::EnumNames<_GameState>::names[index];
}

double Rounded(double value, double step) {
    return std::round(value / step) * step;
}

void PrintText(const SimSummary& s) {
    std::printf("scene       %s\n", s.scene.c_str());
    std::printf("seed        %llu\n", static_cast<unsigned long long>(s.seed));
    std::printf("simulated   %.2f s\n", s.simulatedSeconds);
    std::printf("wall        %.6f s\n", s.wallSeconds);
    std::printf("frames      %lld\n", static_cast<long long>(s.frames));
    std::printf("objects     %zu\n", s.objects);
    if (s.hasGameControl) {
        std::printf("game state  %s%s\n", s.gameState.c_str(),
                    s.gameState == "Over" ? (s.playerWon ? " (won)" : " (lost)") : "");
        std::printf("life        %d\n", s.life);
    }
}

void PrintJson(const SimSummary& s) {
    nlohmann::ordered_json out = {{"scene", s.scene},
                                  {"seed", s.seed},
                                  {"simulatedSeconds", Rounded(s.simulatedSeconds, 1e-6)},
                                  {"wallSeconds", Rounded(s.wallSeconds, 1e-6)},
                                  {"frames", s.frames},
                                  {"objects", s.objects}};
    if (s.hasGameControl) {
        out["gameState"] = s.gameState;
        out["life"] = s.life;
        if (s.gameState == "Over") out["playerWon"] = s.playerWon;
    }
    std::cout << out.dump() << '\n';
}

int RunSim(const SimOptions& options) {
    std::string error;
    if (!LoadScene(options.scene, error)) {
        std::cerr << "td: " << error << '\n';
        return 2;
    }
    SimSummary summary;
    summary.scene = options.scene;
    summary.seed = options.seed.value_or(SeedFromClock());
    engine::Random::Seed(summary.seed);

    const auto wallStart = std::chrono::steady_clock::now();
    // Stops early when the game stops itself (a loss sets the time scale to 0).
    engine::Engine::RunFor(options.seconds, kFrameSeconds);
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    summary.simulatedSeconds = engine::Time::timePrecise();
    summary.frames = engine::Time::frameCount();
    summary.objects = engine::World::ObjectCount();
    if (const GameControl* gc = GameControl::instance.get()) {
        summary.hasGameControl = true;
        summary.gameState = GameStateName(gc->gameState);
        summary.life = gc->life;
        summary.playerWon = gc->playerWon;
    }
    if (options.json)
        PrintJson(summary);
    else
        PrintText(summary);
    return 0;
}

}  // namespace

void AddSimCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless and print a summary");
    sim->add_option("SCENE", options->scene, "Scene name (data/scenes/SCENE.json)")->required();
    sim->add_option("--seconds", options->seconds, "Seconds of game time to simulate")
        ->check(CLI::Range(0.0, 1.0e6))
        ->capture_default_str();
    sim->add_option("--seed", options->seed, "Seed of the shared random generator (default: from the clock)");
    sim->add_flag("--json", options->json, "Print the summary as one JSON object");
    sim->callback([options, &exitCode] { exitCode = RunSim(*options); });
}

}  // namespace td::app
