#include <benchmark/benchmark.h>

#include "engine/render/TextureData.h"
#include "frontend/LevelPreview.h"

namespace td {
namespace {

// What a menu pays the first time it shows the shipped levels: all four pictures painted from
// their files at the menus' size.
void BM_PaintFourLevelPreviews(benchmark::State& state) {
    const char* scenes[] = {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath", "Demo_Platform"};
    for (auto _ : state)
        for (const char* scene : scenes) benchmark::DoNotOptimize(LevelPreview::Paint(scene).pixels.data());
}
BENCHMARK(BM_PaintFourLevelPreviews)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
