#include <benchmark/benchmark.h>

#include <vector>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "navigation/Path.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

constexpr int kCreeps = 5000;

// A level with one long straight path and `count` creeps walking it from spread-out starts, so
// none arrives while the benchmark runs. Returns the creeps.
std::vector<UnitCreep*> WalkingLevel(int count) {
    ResetProcessState();
    engine::Log::SetQuiet(true);
    auto* wp0 = engine::World::CreateGameObject("WP0")->transform();
    auto* wp1 = engine::World::CreateGameObject("WP1")->transform();
    wp0->SetPosition({0, 0, 0});
    wp1->SetPosition({0, 0, 1.0e6f});
    auto* path = engine::World::CreateGameObject("Path")->AddComponent<Path>();
    path->waypointTList = {wp0, wp1};
    path->dynamicOffset = 0.4f;
    engine::World::CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    auto* gc = engine::World::CreateGameObject("GameControl")->AddComponent<GameControl>();
    gc->life = 1000000;
    GameControl::StartGame();

    engine::GameObject* prototype = engine::World::CreateTemplate("Creep");
    auto* creepTemplate = prototype->AddComponent<UnitCreep>();
    creepTemplate->statsList[0].speed = 3;
    creepTemplate->statsList[0].hp = 10;

    std::vector<UnitCreep*> creeps;
    SpawnManager& manager = *SpawnManager::instance;
    for (int i = 0; i < count; ++i) {
        UnitCreep* creep = manager.SpawnUnit(creepTemplate, 0, path, nullptr);
        manager.AddActiveUnit(creep);
        // Spread along the first 500 units so range queries find a realistic share.
        creep->transform()->SetPosition({0, 0, static_cast<float>(i % 500)});
        creeps.push_back(creep);
    }
    engine::Engine::Tick(0.02);  // starts every component
    return creeps;
}

// One frame of exactly one fixed step: every creep's upkeep and movement, and facing.
void BM_CreepStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<UnitCreep*> creeps = WalkingLevel(count);
    for (auto _ : state) engine::Engine::Tick(0.02);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["nsPerCreepStep"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(creeps.front()->GetPos());
    ResetProcessState();
}
BENCHMARK(BM_CreepStep)->Arg(kCreeps)->Unit(benchmark::kMillisecond);

// One range query over every creep in play, into a reused list (what a tower's scan costs).
void BM_GetUnitsWithinRange(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WalkingLevel(count);
    std::vector<Unit*> found;
    found.reserve(count);
    std::size_t hits = 0;
    for (auto _ : state) {
        SpawnManager::GetUnitsWithinRange(glm::vec3(0, 0, 250), 4.0f, 0, found);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["found"] = static_cast<double>(hits) / state.iterations();
    ResetProcessState();
}
BENCHMARK(BM_GetUnitsWithinRange)->Arg(kCreeps)->Unit(benchmark::kMicrosecond);

// A step with 50 towers' worth of range queries on top of the walking.
void BM_CreepStepWithQueries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WalkingLevel(count);
    std::vector<Unit*> found;
    found.reserve(count);
    for (auto _ : state) {
        engine::Engine::Tick(0.02);
        for (int t = 0; t < 50; ++t) {
            SpawnManager::GetUnitsWithinRange(glm::vec3(0, 0, 10.0f * t), 4.0f, 1, found);
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    ResetProcessState();
}
BENCHMARK(BM_CreepStepWithQueries)->Arg(kCreeps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
