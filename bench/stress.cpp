// Tens of thousands of creeps against thousands of towers: one fixed step of a level far larger
// than the shipped ones. Real creeps and towers from the databases walk and fight along a long
// serpentine route; towers are built through the game's own build call (80 % turrets, the rest
// splash turrets and area towers) and creeps killed are replaced at the start of the route, so
// every measured step spawns, shoots, kills and pools as play does.
//
// Sparse: the creeps fill the first fifth of the route, so most towers search every step and find
// nothing. Dense: the creeps fill the whole route, so most turrets keep a target.
//
// Reports ms per step (the time of an iteration) and heap allocations per step (counted by the
// replaced operator new of tests/memory/CountingAllocator.h), after a warm-up that finishes construction and
// fills the pools (TD_STRESS_WARMUP=N steps instead of the default); and the same over the warm steps only,
// those in which no object was made.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "../tests/memory/CountingAllocator.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "perks/PerkManager.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace {

// TD_ALLOC_SITES=N prints the N call chains that allocated most in the measured steps.
struct AllocationSites {
    static constexpr int kDepth = 8;
    static constexpr std::size_t kSlots = 4096;
    struct Site {
        void* frames[kDepth];
        int depth = 0;
        long long count = 0;
    };
    bool recording = false;
    bool inside = false;
    Site sites[kSlots];

    // Folded into RecordSite, so that the frames to skip are known.
    __attribute__((always_inline)) inline void Record() {
        if (!recording || inside) return;
        inside = true;
        // Past RecordSite and the operator new that called it.
        constexpr int kSkip = 2;
        void* frames[kDepth + kSkip];
        const int depth = backtrace(frames, kDepth + kSkip) - kSkip;
        std::size_t h = 0;
        for (int i = 0; i < depth; ++i) h = h * 31 + reinterpret_cast<std::size_t>(frames[i + kSkip]);
        for (std::size_t probe = 0; probe < kSlots; ++probe) {
            Site& site = sites[(h + probe) % kSlots];
            if (site.count == 0) {
                site.depth = depth;
                std::memcpy(site.frames, frames + kSkip, sizeof(void*) * depth);
            } else if (site.depth != depth ||
                       std::memcmp(site.frames, frames + kSkip, sizeof(void*) * depth) != 0) {
                continue;
            }
            ++site.count;
            break;
        }
        inside = false;
    }
    void Print(int top, double steps) {
        recording = false;
        std::vector<Site*> order;
        for (Site& site : sites)
            if (site.count) order.push_back(&site);
        std::sort(order.begin(), order.end(),
                  [](const Site* a, const Site* b) { return a->count > b->count; });
        for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
            std::fprintf(stderr, "--- %.1f allocations per step\n", order[i]->count / steps);
            backtrace_symbols_fd(order[i]->frames, order[i]->depth, 2);
        }
    }
};
AllocationSites* sites = nullptr;

__attribute__((noinline)) void RecordSite() {
    if (sites) sites->Record();
}

}  // namespace

namespace td {
namespace {

constexpr int kRows = 40;              // legs of the serpentine
constexpr float kRowLength = 250.0f;   // world units per leg
constexpr float kRowSpacing = 10.0f;   // between legs
constexpr float kTowerSetback = 2.5f;  // towers stand this far beside the route
constexpr int kWarmupSteps = 1000;     // construction done, pools and lists grown
constexpr float kSparseShare = 0.2f;   // of the route the sparse layout fills

// Creeps of the database in the mix a large wave would bring, per 64: mostly plain walkers and
// fliers, a few of every kind that acts on its own (spawner, turret, area attacker, support,
// shielded, breaking into smaller creeps).
constexpr int kCreepMix[] = {0, 1, 3, 0, 1, 0, 3, 10, 0, 1, 0, 3,  2, 0, 1, 8,  //
                             0, 3, 0, 1, 5, 0, 3, 9,  0, 1, 0, 3,  6, 0, 1, 8,  //
                             0, 3, 0, 1, 7, 0, 3, 10, 0, 1, 0, 3,  2, 0, 1, 8,  //
                             0, 3, 0, 1, 4, 0, 3, 9,  0, 1, 2, 10, 5, 6, 7, 9};
// Towers: eight in ten plain turrets, one splash turret, one area tower.
constexpr int kTowerMix[] = {0, 7, 9, 13, 0, 7, 9, 13, 11, 2};

struct Stress {
    Path* path = nullptr;
    std::vector<glm::vec3> route;    // the waypoints, in order
    std::vector<float> routeLength;  // distance along the route at each waypoint
    int creeps = 0;
};

glm::vec3 RoutePoint(int i) {
    const float z = static_cast<float>(i / 2) * kRowSpacing;
    const bool east = (i / 2) % 2 == 0;
    const bool end = i % 2 == 1;
    return {east == end ? kRowLength : 0.0f, 0.0f, z};
}

// Position at distance d along the route, and the index of the waypoint walked to.
int PointAlong(const Stress& s, float d, glm::vec3& out) {
    for (std::size_t i = 1; i < s.route.size(); ++i) {
        if (d <= s.routeLength[i]) {
            const float t = (d - s.routeLength[i - 1]) / (s.routeLength[i] - s.routeLength[i - 1]);
            out = s.route[i - 1] + (s.route[i] - s.route[i - 1]) * t;
            return static_cast<int>(i);
        }
    }
    out = s.route.back();
    return static_cast<int>(s.route.size()) - 1;
}

UnitCreep* CreepTemplate(int n) {
    return CreepDB::GetPrefab(kCreepMix[n % std::size(kCreepMix)]);
}

void CountIn(UnitCreep* creep) {
    SpawnManager& manager = *SpawnManager::instance;
    manager.AddActiveUnit(creep);
    manager.waveList[0].activeUnitCount += 1;
}

// A creep of the mix placed walking at distance d along the route.
void PlaceCreep(Stress& s, int n, float d) {
    glm::vec3 pos;
    const int wp = PointAlong(s, d, pos);
    UnitCreep* prefab = CreepTemplate(n);
    engine::GameObject* object = ObjectPoolManager::Spawn(prefab->gameObject(), pos, glm::quat(1, 0, 0, 0));
    UnitCreep* creep = object ? object->GetComponent<UnitCreep>() : nullptr;
    if (!creep) return;
    creep->Init(0, s.path, wp, 0, false, false, nullptr, nullptr);
    creep->instanceID = ++SpawnManager::instance->totalCreepCount;
    CountIn(creep);
}

// Replaces the creeps that left play with new ones at the start of the route.
void TopUp(Stress& s) {
    SpawnManager& manager = *SpawnManager::instance;
    int missing = s.creeps - static_cast<int>(SpawnManager::GetActiveUnitCount());
    for (int n = 0; n < missing; ++n)
        if (UnitCreep* creep = manager.SpawnUnit(CreepTemplate(manager.totalCreepCount), 0, s.path, nullptr))
            CountIn(creep);
}

// Platforms one cell deep on both sides of every leg, towers evenly along them.
void BuildTowers(int towers) {
    std::vector<BuildPlatform*> platforms;
    for (int row = 0; row < kRows; ++row) {
        for (float side : {-kTowerSetback, kTowerSetback}) {
            engine::GameObject* object = engine::World::CreateGameObject("Platform");
            object->transform()->SetPosition({kRowLength * 0.5f, 0, row * kRowSpacing + side});
            object->transform()->SetRotation(engine::Euler(90, 0, 0));
            object->transform()->localScale = glm::vec3(kRowLength, 1, 1);
            auto* platform = object->AddComponent<BuildPlatform>();
            platform->Format(1.0f, false);
            platforms.push_back(platform);
        }
    }
    const int cells = static_cast<int>(kRowLength);
    const int perPlatform =
        (towers + static_cast<int>(platforms.size()) - 1) / static_cast<int>(platforms.size());
    int built = 0;
    for (std::size_t p = 0; p < platforms.size() && built < towers; ++p) {
        for (int k = 0; k < perPlatform && built < towers; ++k, ++built) {
            const int node = (k * cells) / perPlatform + cells / (2 * perPlatform);
            UnitTower* prefab = TowerDB::GetPrefab(kTowerMix[built % std::size(kTowerMix)]);
            TowerManager::BuildTower(prefab, platforms[p], node, false);
        }
    }
}

void BuyEveryPerk() {
    if (!PerkManager::instance) return;
    PerkManager::instance->rsc = 1000000;
    for (bool bought = true; bought;) {
        bought = false;
        std::span<Perk> perks = PerkManager::GetPerkList();
        for (int i = 0; i < static_cast<int>(perks.size()); ++i)
            if (!perks[i].IsPurchased() && perks[i].IsAvailable() && PerkManager::PurchasePerk(i))
                bought = true;
    }
}

Stress MakeLevel(int creeps, int towers, bool dense) {
    ResetProcessState();
    engine::Log::SetQuiet(true);
    engine::Random::Seed(1);

    Stress s;
    s.creeps = creeps;
    s.path = engine::World::CreateGameObject("Path")->AddComponent<Path>();
    s.path->dynamicOffset = 0.4f;
    float length = 0;
    for (int i = 0; i < kRows * 2; ++i) {
        const glm::vec3 p = RoutePoint(i);
        if (!s.route.empty()) length += glm::distance(s.route.back(), p);
        s.route.push_back(p);
        s.routeLength.push_back(length);
        engine::GameObject* waypoint = engine::World::CreateGameObject("WP");
        waypoint->transform()->SetPosition(p);
        s.path->waypointTList.emplace_back(waypoint->transform());
    }

    auto* rsc = engine::World::CreateGameObject("RscManager")->AddComponent<RscManager>();
    rsc->rscList = {100000, 100000};
    engine::World::CreateGameObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
    engine::World::CreateGameObject("TowerManager")->AddComponent<TowerManager>();
    auto* spawner = engine::World::CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    spawner->spawnCDType = _SpawnCDType::None;
    spawner->waveList.resize(1);
    engine::World::CreateGameObject("PerkManager")->AddComponent<PerkManager>();
    auto* gc = engine::World::CreateGameObject("GameControl")->AddComponent<GameControl>();
    gc->life = 1000000000;
    GameControl::StartGame();
    spawner->currentWaveIdx = 0;

    // Creeps that attack towers keep attacking, but no tower falls: the tower count stays put.
    for (const auto& ref : TowerDB::GetList())
        if (UnitTower* prefab = ref.get())
            for (Stats& stats : prefab->statsList) stats.hp = 1.0e9f;
    BuildTowers(towers);
    BuyEveryPerk();
    const float filled = length * (dense ? 1.0f : kSparseShare);
    for (int n = 0; n < creeps; ++n) PlaceCreep(s, n, filled * (n + 0.5f) / creeps);
    const char* warmup = std::getenv("TD_STRESS_WARMUP");
    const int warmupSteps = warmup ? std::atoi(warmup) : kWarmupSteps;
    for (int i = 0; i < warmupSteps; ++i) {
        engine::Engine::Tick(0.02);
        TopUp(s);
    }
    return s;
}

void BM_StressStep(benchmark::State& state) {
    const int creeps = static_cast<int>(state.range(0));
    const int towers = static_cast<int>(state.range(1));
    Stress s = MakeLevel(creeps, towers, state.range(2) != 0);
    const char* siteCount = std::getenv("TD_ALLOC_SITES");
    if (siteCount) {
        static AllocationSites table;
        void* prime[1];
        backtrace(prime, 1);  // loads what backtrace needs before counting starts
        sites = &table;
        onAllocation = &RecordSite;
        for (AllocationSites::Site& site : table.sites) site = {};
        table.recording = true;
    }
    const long long before = allocations;
    // Steps in which the world made objects (a pool making a copy for more creeps of a kind in
    // play than ever before) are still warming up; the others show what a warm step costs.
    long long warmAllocations = 0;
    int warmSteps = 0;
    for (auto _ : state) {
        const std::size_t objects = engine::World::ObjectCount(true);
        const long long start = allocations;
        engine::Engine::Tick(0.02);
        TopUp(s);
        if (engine::World::ObjectCount(true) == objects) {
            warmAllocations += allocations - start;
            ++warmSteps;
        }
    }
    const double steps = static_cast<double>(state.iterations());
    if (siteCount) sites->Print(std::atoi(siteCount), steps);
    state.counters["allocsPerStep"] = static_cast<double>(allocations - before) / steps;
    state.counters["warmSteps"] = warmSteps;
    state.counters["allocsPerWarmStep"] = warmSteps ? static_cast<double>(warmAllocations) / warmSteps : -1;
    state.counters["creepsInPlay"] = static_cast<double>(SpawnManager::GetActiveUnitCount());
    state.counters["towers"] = static_cast<double>(TowerManager::GetActiveTowerList().size());
    ResetProcessState();
}
BENCHMARK(BM_StressStep)
    ->ArgNames({"creeps", "towers", "dense"})
    ->Args({5000, 500, 0})
    ->Args({20000, 2000, 0})
    ->Args({50000, 2000, 0})
    ->Args({50000, 0, 0})
    ->Args({5000, 500, 1})
    ->Args({20000, 2000, 1})
    ->Args({50000, 2000, 1})
    ->Args({50000, 0, 1})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td

BENCHMARK_MAIN();
