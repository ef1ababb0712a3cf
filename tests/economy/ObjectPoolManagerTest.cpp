/*
 * Checks ObjectPoolManager, which keeps one Pool per template and reuses copies instead of
 * creating and destroying them. Spawn moves a copy to the pool's active list and places it;
 * Unspawn switches it off, parks it under the manager and moves it to the inactive list. The
 * manager is reached through a static instance and is created on first use when the scene has
 * none. Timed returns follow game time, so the tests step the engine by hand. VisualObject is
 * tested last, as a user of the same pools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/ProcessState.h"
#include "economy/ObjectPoolManager.h"
#include "economy/VisualObject.h"
#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::World;

// A part of a template that points at another part of the same template (a turret's pivot).
class PivotHolder : public engine::ComponentT<PivotHolder> {
  public:
    static void Fields(engine::FieldList<PivotHolder>& f) { f.Add("pivot", &PivotHolder::pivot); }
    // A copy's `pivot` must point at the copy's own child, not back into the template.
    Ref<Transform> pivot;
};

// Wraps the raw pointer, since the pool lists hold Refs.
bool Contains(const std::vector<Ref<GameObject>>& list, GameObject* o) {
    return std::count(list.begin(), list.end(), Ref<GameObject>(o)) > 0;
}

class ObjectPoolManagerTest : public test::ProcessTest {
  protected:
    // The base goes first so that the template is created in the fresh state and not wiped by the
    // reset.
    void SetUp() override {
        test::ProcessTest::SetUp();
        prefab = World::CreateTemplate("Bullet");
    }

    // Needs an existing manager, so call it after a Spawn or New. An unknown template has id -1,
    // and at() then throws instead of reading outside the list. The reference lets a test watch
    // the lists change after later calls.
    Pool& PoolOf(GameObject* templateObject) {
        ObjectPoolManager* manager = ObjectPoolManager::instance.get();
        return manager->poolList.at(manager->GetPoolID(templateObject));
    }

    GameObject* prefab = nullptr;
};

TEST_F(ObjectPoolManagerTest, FirstSpawnFillsAPoolOfTwoAndHandsOutOne) {
    GameObject* copy = ObjectPoolManager::Spawn(prefab, {1, 2, 3}, engine::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(ObjectPoolManager::instance) << "spawning creates the manager when the scene has none";
    EXPECT_EQ(ObjectPoolManager::instance->gameObject()->name, "ObjectPoolManager");
    Pool& pool = PoolOf(prefab);
    EXPECT_EQ(pool.activeList().size(), 1u);
    EXPECT_EQ(pool.inactiveList().size(), 1u);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(copy->transform()->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Angle(copy->transform()->rotation(), engine::Euler(0, 90, 0)), 0.0f, 1e-3f);
    // The second copy of the new pool, not yet handed out, waits switched off under the manager.
    GameObject* parked = pool.inactiveList().front().get();
    EXPECT_FALSE(parked->activeSelf());
    EXPECT_EQ(parked->transform()->parent(), ObjectPoolManager::GetOPMTransform());
}

TEST_F(ObjectPoolManagerTest, ThirdSpawnWithoutUnspawnMakesANewCopy) {
    GameObject* a = ObjectPoolManager::Spawn(prefab);
    GameObject* b = ObjectPoolManager::Spawn(prefab);
    // Counted once both copies of the first fill are out, so the third spawn has to add exactly
    // one object.
    const std::size_t before = World::ObjectCount();
    GameObject* c = ObjectPoolManager::Spawn(prefab);
    EXPECT_EQ(World::ObjectCount(), before + 1);
    Pool& pool = PoolOf(prefab);
    EXPECT_TRUE(pool.inactiveList().empty());
    EXPECT_EQ(pool.activeList().size(), 3u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

TEST_F(ObjectPoolManagerTest, UnspawnTwiceLeavesTheCopyOnceInTheInactiveList) {
    GameObject* copy = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Unspawn(copy);
    // Uses the Transform overload on a copy that is already parked; it must be neither listed
    // again nor treated as a stranger and destroyed.
    ObjectPoolManager::Unspawn(copy->transform());
    Pool& pool = PoolOf(prefab);
    EXPECT_EQ(std::count(pool.inactiveList().begin(), pool.inactiveList().end(), Ref<GameObject>(copy)), 1);
    EXPECT_TRUE(pool.activeList().empty());
    EXPECT_EQ(pool.inactiveList().size(), 2u);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), ObjectPoolManager::GetOPMTransform());
    // Destruction takes effect at the end of a frame, so a wrongly destroyed copy would show only
    // after a tick.
    Engine::Tick(0.02);
    EXPECT_NE(Ref<GameObject>(copy).get(), nullptr) << "a pooled copy is never destroyed by unspawning";
}

TEST_F(ObjectPoolManagerTest, PreFillingHonoursTheCapAndNeverRemoves) {
    struct Case {
        std::vector<int> requests;
        std::size_t expectedCopies;
    };
    // In {5, 2} the first request makes five copies and the second leaves them alone. In {2, 1001}
    // the second is over the cap and refused whole, so two remain instead of being topped up to
    // 1000.
    const std::vector<Case> cases = {
        {{1001}, 0},                  // above the cap of a new pool: the pool exists, empty
        {{1000}, 1000},               // at the cap
        {{3}, 3},       {{5, 2}, 5},  // a smaller request removes nothing
        {{2, 1001}, 2},               // above the cap later: nothing added
    };
    for (const Case& c : cases) {
        // Starts over with no pools, which is why the id is 0 in each row. The fixture's `prefab`
        // belongs to the discarded state, so each row makes its own template.
        ResetProcessState();
        GameObject* t = World::CreateTemplate("T");
        int id = -1;
        for (int request : c.requests) id = ObjectPoolManager::New(t, request);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(t), 0);
        Pool& pool = PoolOf(t);
        EXPECT_EQ(pool.inactiveList().size(), c.expectedCopies) << "requests ending " << c.requests.back();
        EXPECT_TRUE(pool.activeList().empty());
    }
}

TEST_F(ObjectPoolManagerTest, PoolIdsFollowCreationOrder) {
    GameObject* other = World::CreateTemplate("Other");
    // Asks by Transform here and by GameObject two lines down; both must lead to the same pool,
    // with no second one made.
    EXPECT_EQ(ObjectPoolManager::New(prefab->transform(), 1), 0);
    EXPECT_EQ(ObjectPoolManager::New(other, 1), 1);
    EXPECT_EQ(ObjectPoolManager::New(prefab, 1), 0);
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(World::CreateTemplate("Unknown")), -1);
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(nullptr), -1);
}

TEST_F(ObjectPoolManagerTest, ActiveDurationReturnsTheCopyAfterThatMuchGameTime) {
    GameObject* timed = ObjectPoolManager::Spawn(prefab, 2.0f);
    // A duration of 0 means no timed return, not an immediate one.
    GameObject* untimed = ObjectPoolManager::Spawn(prefab, 0.0f);
    Pool& pool = PoolOf(prefab);
    Engine::RunFor(1.0);
    engine::Time::SetTimeScale(0);
    // Time scale 0 stops game time while frames go on, so these 200 frames must add nothing to the
    // 1 s already passed.
    Engine::Run(200);  // paused: the delay does not advance
    engine::Time::SetTimeScale(1);
    // 1.0 + 0.9 = 1.9 s, just short of the duration; the next 0.1 s completes it.
    Engine::RunFor(0.9);
    EXPECT_TRUE(Contains(pool.activeList(), timed)) << "1.9 s of game time";
    Engine::RunFor(0.1);
    EXPECT_TRUE(Contains(pool.inactiveList(), timed)) << "2 s of game time";
    Engine::RunFor(10);
    EXPECT_TRUE(Contains(pool.activeList(), untimed)) << "no duration: out until unspawned";
}

TEST_F(ObjectPoolManagerTest, DelayedUnspawnWaitsGameTimeAndAtLeastOneFrame) {
    // Asks for the unspawn from inside Update, because the order of updates and routines within a
    // frame decides the result and a call from the test body would not exercise it.
    struct Unspawner : engine::ComponentT<Unspawner> {
        static void Fields(engine::FieldList<Unspawner>&) {}
        GameObject* target = nullptr;
        void Update() override {
            if (target) ObjectPoolManager::Unspawn(target, 0.0f);
            // Cleared so that the request is made once and not again in the second frame.
            target = nullptr;
        }
    };
    GameObject* now = ObjectPoolManager::Spawn(prefab);
    GameObject* later = ObjectPoolManager::Spawn(prefab);
    Pool& pool = PoolOf(prefab);

    // Asked during a frame's update, before that frame's routines run.
    World::CreateGameObject("unspawner")->AddComponent<Unspawner>()->target = now;
    // The request is made in this frame, yet the copy must stay out until the next one, even with
    // a delay of 0.
    Engine::Tick(0.02);
    EXPECT_TRUE(Contains(pool.activeList(), now)) << "a delay of 0 waits for the next frame";
    Engine::Tick(0.02);
    EXPECT_TRUE(Contains(pool.inactiveList(), now));

    ObjectPoolManager::Unspawn(later->transform(), 1.0f);
    // 0.98 s is one 0.02 s step short of the delay.
    Engine::RunFor(0.98);
    EXPECT_TRUE(Contains(pool.activeList(), later));
    Engine::RunFor(0.02);
    EXPECT_TRUE(Contains(pool.inactiveList(), later));
}

TEST_F(ObjectPoolManagerTest, UnspawningAnObjectNoPoolKnowsDestroysIt) {
    // A pool exists already, so the object is unknown because no pool holds it, not because there
    // are none to search.
    ObjectPoolManager::New(prefab, 2);
    GameObject* placed = World::CreateGameObject("PlacedInLevel");
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling.
    Ref<GameObject> ref(placed);
    ObjectPoolManager::Unspawn(placed);
    EXPECT_TRUE(ref) << "destroyed at the end of the frame, like any destroy";
    Engine::Tick(0.02);
    EXPECT_FALSE(ref);
    // The stranger must not have been taken into the existing pool either.
    EXPECT_EQ(PoolOf(prefab).inactiveList().size(), 2u);
}

TEST_F(ObjectPoolManagerTest, WarmSpawnReusesCopiesWithoutNewObjects) {
    ObjectPoolManager::New(prefab, 4);
    GameObject* first = ObjectPoolManager::Spawn(prefab);
    ObjectPoolManager::Unspawn(first);
    // Taken after one full round trip, so whatever the first use creates is already counted.
    const std::size_t live = engine::Object::LiveObjectCount();
    for (int i = 0; i < 10; ++i) {
        GameObject* copy = ObjectPoolManager::Spawn(prefab, {float(i), 0, 0}, glm::quat(1, 0, 0, 0));
        ObjectPoolManager::Unspawn(copy);
    }
    EXPECT_EQ(engine::Object::LiveObjectCount(), live);
}

TEST_F(ObjectPoolManagerTest, PooledCopyKeepsReferencesIntoItself) {
    GameObject* turret = World::CreateTemplate("Turret");
    GameObject* pivot = World::CreateTemplate("Pivot");
    // The pivot is both a child of the turret and the target of its reference, so a copy has to
    // carry over the two consistently.
    pivot->transform()->SetParent(turret->transform());
    turret->AddComponent<PivotHolder>()->pivot = pivot->transform();

    // The first round creates the copies; later rounds reuse them and show that parking and
    // reparenting leave the inner reference intact.
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> copies;
        // Three are out at once, one more than the first fill, so a copy made on demand is checked
        // too.
        for (int i = 0; i < 3; ++i) copies.push_back(ObjectPoolManager::Spawn(turret));
        for (GameObject* copy : copies) {
            Transform* own = copy->GetComponent<PivotHolder>()->pivot.get();
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->parent(), copy->transform()) << "round " << round;
            EXPECT_NE(own, pivot->transform());
        }
        for (GameObject* copy : copies) ObjectPoolManager::Unspawn(copy);
    }
}

TEST_F(ObjectPoolManagerTest, WarningsForMissingAndUninitiatedTemplates) {
    // The casts choose between the GameObject and Transform overloads; each must return null and
    // log one warning, hence the count of 2.
    EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<Transform*>(nullptr), {}, {}, 1.0f), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("NullReferenceException: obj unspecified"), 2);

    // Also creates the manager, which has to exist before its flag can be set below.
    ObjectPoolManager::Spawn(prefab);
    EXPECT_FALSE(engine::Log::Contains("trying to spawn uninitiated object")) << "off by default";
    ObjectPoolManager::instance->showUninitiatedPoolWarning = true;
    ObjectPoolManager::Spawn(World::CreateTemplate("Spark"));
    EXPECT_TRUE(engine::Log::Contains(
        "ObjectPoolManager: trying to spawn uninitiated object (Spark), creating new pool"));
    EXPECT_EQ(engine::Log::CountContaining("uninitiated"), 1) << "only a template without a pool";
    // This template got its pool while the warning was off, so spawning it now logs nothing.
    ObjectPoolManager::Spawn(prefab);
    EXPECT_EQ(engine::Log::CountContaining("uninitiated"), 1);
}

TEST_F(ObjectPoolManagerTest, InitFindsTheSceneManagerAndASecondOneStaysInactive) {
    // The component claims `instance` as soon as it is added, without waiting for a frame.
    auto* first = World::CreateGameObject("Pools")->AddComponent<ObjectPoolManager>();
    EXPECT_EQ(ObjectPoolManager::instance.get(), first);
    auto* second = World::CreateGameObject("MorePools")->AddComponent<ObjectPoolManager>();
    EXPECT_EQ(ObjectPoolManager::instance.get(), first);
    EXPECT_FALSE(second->isActiveAndEnabled());
    EXPECT_TRUE(
        engine::Log::Contains("Error, there are multiple instance of ObjectPoolManager in the scene"));
    // With a manager in the scene, Init must adopt it; a rise in the count would mean it made
    // another.
    const std::size_t objects = World::ObjectCount();
    ObjectPoolManager::Init();
    EXPECT_EQ(World::ObjectCount(), objects);
    EXPECT_EQ(ObjectPoolManager::GetOPMTransform(), first->transform());
}

TEST_F(ObjectPoolManagerTest, SpawnByTransformHandsOutTheCopysTransform) {
    Transform* copy = ObjectPoolManager::Spawn(prefab->transform(), {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, prefab->transform());
    EXPECT_FALSE(copy->gameObject()->IsTemplate());
    EXPECT_TRUE(Contains(PoolOf(prefab).activeList(), copy->gameObject()));
    EXPECT_FLOAT_EQ(copy->position().z, 5.0f);
}

TEST_F(ObjectPoolManagerTest, ClearAllDestroysEveryCopyAndForgetsThePools) {
    GameObject* out = ObjectPoolManager::Spawn(prefab);
    // One copy is out and one is parked, so both lists of the pool are covered.
    Ref<GameObject> outRef(out), parkedRef(PoolOf(prefab).inactiveList().front());
    ObjectPoolManager::ClearAll();
    // The pools are forgotten at once, while the copies go at the end of the frame, hence the tick
    // before the Refs are checked.
    EXPECT_TRUE(ObjectPoolManager::instance->poolList.empty());
    Engine::Tick(0.02);
    EXPECT_FALSE(outRef);
    EXPECT_FALSE(parkedRef);
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(prefab), -1);
}

TEST_F(ObjectPoolManagerTest, VisualObjectShowsItsEffectThroughThePool) {
    struct Case {
        bool autoDestroy;
        bool backAfterDuration;
    };
    // Both rows use a duration of 0.5 s. It sends the copy back only with `autoDestroy`; otherwise
    // it is ignored and the copy stays out.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        ResetProcessState();
        VisualObject effect;
        effect.obj = World::CreateTemplate("Smoke");
        effect.autoDestroy = c.autoDestroy;
        effect.duration = 0.5f;
        GameObject* shown = effect.Spawn({1, 0, 0});
        ASSERT_NE(shown, nullptr);
        Pool& pool = PoolOf(effect.obj.get());
        Engine::RunFor(0.5);
        EXPECT_EQ(Contains(pool.inactiveList(), shown), c.backAfterDuration)
            << "autoDestroy " << c.autoDestroy;
    }
    // An effect without a template must return null before reaching the pool's null warning.
    VisualObject none;
    EXPECT_EQ(none.Spawn({0, 0, 0}), nullptr);
    EXPECT_FALSE(engine::Log::Contains("NullReferenceException")) << "no effect is not an error";

    VisualObject original;
    original.obj = World::CreateTemplate("Flash");
    original.autoDestroy = false;
    original.duration = 3;
    VisualObject copy = original.Clone();
    // The clone refers to the same template, so both effects draw from one pool.
    EXPECT_EQ(copy.obj, original.obj);
    EXPECT_EQ(copy.autoDestroy, false);
    EXPECT_EQ(copy.duration, 3.0f);
}

}  // namespace
}  // namespace td
