#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include "core/ProcessState.h"
#include "economy/ObjectPoolManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td {
namespace {

// The least a simulated component can do each step.
class IdleStepper : public engine::ComponentT<IdleStepper> {
  public:
    static void Fields(engine::FieldList<IdleStepper>&) {}
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// One frame of exactly one fixed step over 10,000 components on as many objects.
void BM_FixedStepIdleComponents(benchmark::State& state) {
    ResetProcessState();
    const int count = static_cast<int>(state.range(0));
    IdleStepper* first = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* c = engine::World::CreateGameObject("idle")->AddComponent<IdleStepper>();
        if (!first) first = c;
    }
    const double step = 0.02;    // the default fixed step, as a double like the engine keeps it
    engine::Engine::Tick(step);  // runs every Start
    const int before = first->steps;
    for (auto _ : state) engine::Engine::Tick(step);
    state.SetItemsProcessed(state.iterations() * count);
    // Shows that each measured frame ran exactly one step.
    state.counters["stepsPerFrame"] = static_cast<double>(first->steps - before) / state.iterations();
    ResetProcessState();
}
BENCHMARK(BM_FixedStepIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Spawning a warm pooled copy and returning it.
void BM_PoolWarmSpawnUnspawn(benchmark::State& state) {
    ResetProcessState();
    engine::GameObject* prefab = engine::World::CreateTemplate("Bullet");
    prefab->AddComponent<IdleStepper>();
    ObjectPoolManager::New(prefab, 16);
    const glm::quat rotation(1, 0, 0, 0);
    float x = 0;
    for (auto _ : state) {
        engine::GameObject* copy = ObjectPoolManager::Spawn(prefab, {x, 0, 0}, rotation);
        ObjectPoolManager::Unspawn(copy);
        x += 1;
        benchmark::DoNotOptimize(copy);
    }
    ResetProcessState();
}
BENCHMARK(BM_PoolWarmSpawnUnspawn)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
