#include <benchmark/benchmark.h>

#include "bots/LevelRunner.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace td {
namespace {

// The first minute of game time of the linear level with the basic bot, without and with the
// player's interface running (HUD, screens, hit-point bars): the gap is what the interface costs
// a headless run per frame.
void BM_LinearLevelMinute(benchmark::State& state) {
    LevelRunner::Options options;
    options.scene = "Demo_Linear";
    options.bot = "basic";
    options.seed = 1;
    options.maxSeconds = 60;
    options.keepInterface = state.range(0) != 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const LevelRunner::Result result = LevelRunner::Run(options);
        if (result.outcome == LevelRunner::Outcome::NotLoaded) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        frames += result.frames;
    }
    // Wall time per frame, the load included.
    state.counters["timePerFrame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ResetProcessState();
}
BENCHMARK(BM_LinearLevelMinute)->ArgName("interface")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The two passes the interface makes over its whole hierarchy every frame, on the linear level's
// HUD after its first second: the layout of every canvas, and the hit test under a pointer.
void BM_HudPasses(benchmark::State& state) {
    ResetProcessState();
    if (!engine::SceneManager::LoadScene("Demo_Linear")) {
        state.SkipWithError(engine::SceneManager::LastError().c_str());
        return;
    }
    for (int i = 0; i < 50; ++i) engine::Engine::Tick(0.02);
    const bool layout = state.range(0) == 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        if (layout) {
            engine::Canvas::ForceUpdateCanvases();
        } else {
            hits = engine::EventSystem::RaycastAll({683, 30}).size();
            benchmark::DoNotOptimize(hits);
        }
    }
    state.SetLabel(layout ? "layout" : "hit test");
    ResetProcessState();
}
BENCHMARK(BM_HudPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
