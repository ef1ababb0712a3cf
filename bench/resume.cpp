#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bots/LevelRunner.h"
#include "bots/MemoryPrefsBackend.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "run/RunSession.h"

namespace td {
namespace {

// The record of ten minutes of Demo_Platform played by the basic bot, as the autosave keeps it.
const std::string& TenMinuteRecord() {
    static const std::string text = [] {
        engine::Log::SetQuiet(true);
        LevelRunner::Options o;
        o.scene = "Demo_Platform";
        o.bot = "basic";
        o.seed = 1;
        o.maxSeconds = 600;
        return LevelRunner::Run(o).record.ToText();
    }();
    return text;
}

// Resume as the game does it: read the saved record, load the level with its interface, and
// catch up display frame by display frame until the run is handed back.
void BM_ResumeTenMinutesOfPlatform(benchmark::State& state) {
    const std::string& text = TenMinuteRecord();
    std::int64_t frames = 0;
    for (auto _ : state) {
        ResetProcessState();
        engine::Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>());
        const ParsedRecord parsed = RunRecord::FromText(text);
        RunSession session(RunSession::Options{});
        if (!parsed.record || !session.Resume(*parsed.record)) {
            state.SkipWithError("the record does not resume");
            return;
        }
        while (session.mode() != RunSession::Mode::Recording)
            session.Frame(1.0 / 60.0, [](double seconds) { engine::Engine::Tick(seconds); });
        if (session.divergence()) state.SkipWithError("the resumed run left its record");
        frames = session.FramesPlayed();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["recordBytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ResumeTenMinutesOfPlatform)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same catch-up headless, with the interface off (td sim --resume).
void BM_ReplayTenMinutesOfPlatformHeadless(benchmark::State& state) {
    const ParsedRecord parsed = RunRecord::FromText(TenMinuteRecord());
    for (auto _ : state) {
        LevelRunner::Options o;
        o.replay = parsed.record;
        const LevelRunner::Result r = LevelRunner::Run(o);
        if (r.divergence) state.SkipWithError("the replay left its record");
    }
}
BENCHMARK(BM_ReplayTenMinutesOfPlatformHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
