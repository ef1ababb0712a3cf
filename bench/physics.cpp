// Physics query cost with a crowded level: up to 5000 creep colliders spread over a 100 x 100 map,
// queried the way towers scan for targets.
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace {

using namespace td::engine;

// Populate puts each collider on this layer, so a mask of this layer alone lets them all through
// and a mask of layer 28 lets none through.
constexpr int kCreepLayer = 27;

// A fixed pseudo-random spread, the same on every run.
float Next(std::uint64_t& state) {
    // The unsigned product wraps modulo 2^64, which is well defined. The result uses the top 24
    // bits because the low bits of such a generator repeat quickly. A float holds 24 bits exactly,
    // so the value stays in [0, 1) and can't round up to 1.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
}

// `boxEvery` > 0 makes every n-th collider a box; `nested` puts each collider on a child object.
void Populate(int count, int boxEvery, bool nested) {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; without this reset the colliders would pile up.
    Engine::ResetAll();
    std::uint64_t state = 12345;
    for (int i = 0; i < count; ++i) {
        GameObject* object = World::CreateGameObject("creep");
        object->layer = kCreepLayer;
        // Braces evaluate left to right, so x is drawn before z on any compiler. A draw of 0.25
        // becomes 0.25 * 100 - 50 = -25.
        object->transform()->localPosition = {Next(state) * 100 - 50, 0, Next(state) * 100 - 50};
        GameObject* holder = object;
        if (nested) {
            holder = World::CreateGameObject("body");
            holder->layer = kCreepLayer;
            holder->transform()->SetParent(object->transform(), false);
            holder->transform()->localPosition = {0, 0.5f, 0};
        }
        // Testing boxEvery first keeps a zero out of the modulo. With 10, indices 0, 10, 20 and so
        // on get boxes: 500 of 5000.
        if (boxEvery > 0 && i % boxEvery == 0)
            holder->AddComponent<BoxCollider>();
        else
            holder->AddComponent<SphereCollider>()->radius = 0.4f;
    }
}

// A radius of 5 covers about 79 of the map's 10,000 square units, so some 39 of 5000 creep centres
// lie inside, fewer when the query is near an edge.
void BM_OverlapSphere(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)), 0, false);
    std::vector<Collider*> found;
    // Room is taken before timing starts, so growing the list doesn't count towards the queries.
    found.reserve(1024);
    std::uint64_t seed = 99;
    std::size_t total = 0;
    for (auto _ : state) {
        const glm::vec3 center{Next(seed) * 100 - 50, 0, Next(seed) * 100 - 50};
        total += Physics::OverlapSphereNonAlloc(center, 5.0f, found, LayerMask::Layer(kCreepLayer));
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found/query"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
    // Items are colliders in the level, not colliders found, which makes the rates at 500 and 5000
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::ResetAll();
}
BENCHMARK(BM_OverlapSphere)->Arg(500)->Arg(5000);

// The allocating form, as most callers will write it.
void BM_OverlapSphereAllocating(benchmark::State& state) {
    // Same layout and query seed as BM_OverlapSphere, so the gap between the two at 5000 is the
    // price of returning a new vector.
    Populate(static_cast<int>(state.range(0)), 0, false);
    std::uint64_t seed = 99;
    for (auto _ : state) {
        const glm::vec3 center{Next(seed) * 100 - 50, 0, Next(seed) * 100 - 50};
        auto found = Physics::OverlapSphere(center, 5.0f, LayerMask::Layer(kCreepLayer));
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::ResetAll();
}
BENCHMARK(BM_OverlapSphereAllocating)->Arg(5000);

// Colliders on child objects with one box in ten: the transform walk is longer.
void BM_OverlapSphereNestedMixed(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)), 10, true);
    std::vector<Collider*> found;
    found.reserve(1024);
    std::uint64_t seed = 99;
    for (auto _ : state) {
        const glm::vec3 center{Next(seed) * 100 - 50, 0, Next(seed) * 100 - 50};
        Physics::OverlapSphereNonAlloc(center, 5.0f, found, LayerMask::Layer(kCreepLayer));
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::ResetAll();
}
BENCHMARK(BM_OverlapSphereNestedMixed)->Arg(5000);

// A mask that excludes every collider: the cost of skipping.
void BM_OverlapSphereMaskedOut(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)), 0, false);
    std::vector<Collider*> found;
    for (auto _ : state) {
        Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, found, LayerMask::Layer(28));
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::ResetAll();
}
BENCHMARK(BM_OverlapSphereMaskedOut)->Arg(5000);

// Rays start at one raised point and aim at random ground points. The direction is target minus
// origin and isn't unit length: target (10, 0, 20) gives (10, -30, 50).
void BM_Raycast(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)), 10, false);
    std::uint64_t seed = 7;
    for (auto _ : state) {
        const glm::vec3 target{Next(seed) * 100 - 50, 0, Next(seed) * 100 - 50};
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(Ray({0, 30, -30}, target - glm::vec3(0, 30, -30)),
                                                  Physics::kInfinity, LayerMask::All(), &hit));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::ResetAll();
}
BENCHMARK(BM_Raycast)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
