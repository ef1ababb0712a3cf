// A long endless run: the basic bot plays 1,000 waves of the endless demo level with life that
// cannot run out, and the process's resident size is reported every 100 waves. The resident
// size should level off: memory that grows while the live heap stays flat is memory freed but
// held, from allocations that fragment the heap.
//
//   build/release/bench/td_bench_soak [--benchmark_counters_tabular=true]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bots/LevelRunner.h"
#include "core/GameControl.h"
#include "engine/log/Log.h"

namespace td {
namespace {

constexpr int kWaves = 1000;
constexpr int kEvery = 100;

double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double HeapInUseMiB() {
    return static_cast<double>(::mallinfo2().uordblks) / (1 << 20);
}

void BM_EndlessSoak(benchmark::State& state) {
    for (auto _ : state) {
        engine::Log::SetQuiet(true);
        std::vector<double> resident, heap;
        LevelRunner::Options options;
        options.scene = "Demo_Platform";
        options.seed = 1;
        options.bot = "basic";
        options.waves = kWaves;
        options.maxSeconds = 1.0e9;
        options.progress = [&](int waves) {
            if (waves == 0 && GameControl::instance) {
                // Leaks cost nothing: the run is about memory, not about winning.
                GameControl::instance->capLife = false;
                GameControl::instance->life = INT_MAX / 2;
            }
            if (waves > 0 && waves % kEvery == 0) {
                resident.push_back(ResidentMiB());
                heap.push_back(HeapInUseMiB());
                std::fprintf(stderr, "wave %4d  resident %6.1f MiB  heap in use %6.1f MiB\n", waves,
                             resident.back(), heap.back());
            }
        };
        const LevelRunner::Result result = LevelRunner::Run(options);
        engine::Log::SetQuiet(false);
        if (result.wavesCleared < kWaves || resident.size() < kWaves / kEvery) {
            state.SkipWithError("the run ended before 1,000 waves");
            return;
        }
        state.counters["rss_w100_MiB"] = resident.front();
        state.counters["rss_w1000_MiB"] = resident.back();
        state.counters["rss_growth"] = resident.back() / resident.front();
        state.counters["heap_w100_MiB"] = heap.front();
        state.counters["heap_w1000_MiB"] = heap.back();
        state.counters["sim_seconds"] = result.simulatedSeconds;
    }
}
BENCHMARK(BM_EndlessSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
