// Cost of mazing on build platforms: the A* search creeps walk (searchPath) on open and mazed
// platforms, beside the search as first written (linear scan of the open slots) that the tests
// keep as the reference, and the build check for every cell of a platform, cell by cell
// (CheckForNode) and all at once (CheckForEveryNode, what the placing preview uses).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/navigation/ReferenceAStar.h"
#include "core/ProcessState.h"
#include "economy/TowerManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"

namespace {

using namespace td;

// A square platform of n x n cells at the origin crossed by one path from its west edge to its
// east edge along the middle row. With a maze, every fourth column is a wall with one gap,
// alternating at the top and the bottom, so the route snakes through the whole platform.
struct Level {
    BuildPlatform* platform = nullptr;
    Path* path = nullptr;
    int n = 0;
    int entry = -1, exit = -1;
};

Level MakeLevel(int n, bool maze) {
    ResetProcessState();
    engine::Log::SetQuiet(true);
    engine::World::CreateGameObject("TowerManager")->AddComponent<TowerManager>();
    engine::GameObject* object = engine::World::CreateGameObject("Platform");
    object->transform()->SetRotation(engine::Euler(90, 0, 0));
    object->transform()->localScale = glm::vec3(static_cast<float>(n), static_cast<float>(n), 1.0f);
    Level level;
    level.n = n;
    level.platform = object->AddComponent<BuildPlatform>();
    level.platform->Format(1.0f, false);

    const float edge = n * 0.5f + 2.0f;
    level.path = engine::World::CreateGameObject("Path")->AddComponent<Path>();
    for (const glm::vec3& p : {glm::vec3(-edge, 0, 0), glm::vec3(edge, 0, 0)}) {
        engine::GameObject* waypoint = engine::World::CreateGameObject("WP");
        waypoint->transform()->SetPosition(p);
        level.path->waypointTList.emplace_back(waypoint->transform());
    }
    level.path->waypointTList.insert(level.path->waypointTList.begin() + 1, object->transform());

    if (maze) {
        for (int column = 2, k = 0; column < n - 2; column += 4, ++k) {
            const int gapRow = k % 2 == 0 ? n - 1 : 0;
            for (int row = 0; row < n; ++row)
                if (row != gapRow) level.platform->nodeGraph[row * n + column].walkable = false;
        }
    }
    td::Path::Init();
    const WPSection* section = level.path->GetWpSec(1);
    level.entry = section->entryNodeID;
    level.exit = section->exitNodeID;
    return level;
}

// reference 1: the search as first written, on the same platform.
void BM_SearchPath(benchmark::State& state) {
    const Level level = MakeLevel(static_cast<int>(state.range(0)), state.range(1) != 0);
    const bool reference = state.range(2) != 0;
    std::vector<NodeTD>& graph = level.platform->nodeGraph;
    std::size_t points = 0;
    for (auto _ : state) {
        std::vector<glm::vec3> route =
            reference ? td::reference::Search(&graph[level.entry], &graph[level.exit], graph)
                      : level.platform->searchPath(level.entry, level.exit, -1, false);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route points"] = static_cast<double>(points);
    ResetProcessState();
}
BENCHMARK(BM_SearchPath)
    ->ArgNames({"cells", "maze", "reference"})
    ->ArgsProduct({{20}, {0, 1}, {0, 1}})
    ->ArgsProduct({{64, 128}, {1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One pass over every free cell of the platform, as a drag across all of it would ask.
void BM_CheckForNodeEveryFreeCell(benchmark::State& state) {
    const Level level = MakeLevel(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<int> free;
    for (const NodeTD& node : level.platform->nodeGraph)
        if (node.walkable) free.push_back(node.ID);
    int refused = 0;
    for (auto _ : state) {
        refused = 0;
        for (int id : free) refused += level.platform->CheckForNode(id) ? 0 : 1;
        benchmark::DoNotOptimize(refused);
    }
    state.counters["cells"] = static_cast<double>(free.size());
    state.counters["refused"] = refused;
    state.counters["per cell"] =
        benchmark::Counter(static_cast<double>(free.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ResetProcessState();
}
BENCHMARK(BM_CheckForNodeEveryFreeCell)
    ->ArgNames({"cells", "maze"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({32, 1})
    ->Unit(benchmark::kMillisecond);

void BM_CheckForEveryNode(benchmark::State& state) {
    const Level level = MakeLevel(static_cast<int>(state.range(0)), state.range(1) != 0);
    int refused = 0;
    for (auto _ : state) {
        const std::vector<bool> answers = level.platform->CheckForEveryNode();
        refused = 0;
        for (const NodeTD& node : level.platform->nodeGraph)
            if (node.walkable && !answers[node.ID]) ++refused;
        benchmark::DoNotOptimize(refused);
    }
    state.counters["refused"] = refused;
    ResetProcessState();
}
BENCHMARK(BM_CheckForEveryNode)
    ->ArgNames({"cells", "maze"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({32, 1})
    ->Args({128, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
