/*
 * Checks when the engine calls component hooks and in what order. Recorder appends the hooks it
 * gets to the shared calls vector, and tests change objects through World, advance frames with
 * Engine and compare the vector with an expected sequence. The fixture empties it before a test,
 * and some tests empty it again midway to look only at what follows. Other tests use refs, step
 * counters or list sizes to check destruction, time scaling, scene loads and templates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::engine {
namespace {

std::vector<std::string> calls;

// Records every hook it receives, tagged with its object's name.
class Recorder : public ComponentT<Recorder> {
  public:
    static void Fields(FieldList<Recorder>&) {}
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

  private:
    void Record(const char* hook) { calls.push_back(gameObject()->name + "." + hook); }
};

// Inherits Recorder's hooks through ComponentT's second parameter; the lower order must bring it
// before a plain Recorder.
class EarlyRecorder : public ComponentT<EarlyRecorder, Recorder> {
  public:
    int ExecutionOrder() const override { return -100; }
};

// Never overrides a per-step hook, so it never joins a per-step list.
class Idle : public ComponentT<Idle> {
  public:
    static void Fields(FieldList<Idle>&) {}
};

class LifecycleTest : public test::ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        // The vector outlives a test, so entries of an earlier one would spoil the exact
        // comparisons.
        calls.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderWithinAFrame) {
    GameObject* a = World::CreateGameObject("a");
    a->AddComponent<Recorder>();
    // Awake and OnEnable have run by the time AddComponent returns on an active object; Start
    // waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    Engine::Tick(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    Engine::Tick(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    GameObject* parent = World::CreateGameObject("p");
    GameObject* child = World::CreateGameObject("c");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    calls.clear();
    Engine::Tick(0.02);
    EXPECT_TRUE(calls.empty()) << "inactive objects run nothing";
    // Start has not run yet, but reactivating reports only OnEnable at once, parent before child.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesOnFirstActivation) {
    GameObject* a = World::CreateGameObject("a");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndRefsReadNullAfterwards) {
    GameObject* a = World::CreateGameObject("a");
    GameObject* child = World::CreateGameObject("child");
    child->transform()->SetParent(a->transform());
    a->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    Ref<GameObject> ref(a);
    Ref<Recorder> childComponent(child->GetComponent<Recorder>());
    Destroy(a);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    calls.clear();
    Engine::Tick(0.02);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childComponent);
    // Disabled parent first, then destroyed children first.
    const std::vector<std::string> tail(calls.end() - 4, calls.end());
    // The tick may record other hooks first, so only the last four entries are compared; the slice
    // needs at least four to exist.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"a.OnDisable", "child.OnDisable", "child.OnDestroy", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* a = World::CreateGameObject("a");
    Ref<GameObject> ref(a);
    Destroy(a, 1.0f);
    // Checks at 0.9 s and then at 1.1 s: a margin of 0.1 on each side keeps the result from
    // hanging on the exact frame.
    Engine::RunFor(0.9);
    EXPECT_TRUE(ref);
    Engine::RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExecutionOrderDecidesAwakeOrderOfASceneAndStepOrder) {
    const int scene = World::BeginSceneLoad();
    // Created in the opposite order to the one expected, so creation order alone cannot pass the
    // test.
    World::CreateGameObject("late")->AddComponent<Recorder>();
    World::CreateGameObject("early")->AddComponent<EarlyRecorder>();
    EXPECT_TRUE(calls.empty()) << "a loading scene stays dormant";
    World::FinishSceneLoad(scene);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
    calls.clear();
    Engine::Tick(0.02);
    // Entries 0 and 1 are taken by the two Start calls of the first frame.
    EXPECT_EQ(calls[2], "early.FixedUpdate");
    EXPECT_EQ(calls[3], "late.FixedUpdate");
}

TEST_F(LifecycleTest, AddingAndRemovingDuringAStepIsSafe) {
    struct Spawner : ComponentT<Spawner> {
        static void Fields(FieldList<Spawner>&) {}
        int spawned = 0;
        void FixedUpdate() override {
            if (spawned++ < 3) World::CreateGameObject("spawned")->AddComponent<Recorder>();
            // The spawner goes at the end of its first frame, so one Recorder is left; had it
            // stepped again in the second tick, there would be two.
            World::Destroy(gameObject());
        }
    };
    World::CreateGameObject("spawner")->AddComponent<Spawner>();
    Engine::Tick(0.02);
    Engine::Tick(0.02);
    EXPECT_EQ(World::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(World::FindObjectsOfType<Spawner>().size(), 0u);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndLongStallsAreCut) {
    struct Counter : ComponentT<Counter> {
        static void Fields(FieldList<Counter>&) {}
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* counter = World::CreateGameObject("c")->AddComponent<Counter>();
    // 50 frames of 0.02 s owe one step each. At scale 0 the count stays at 50; at scale 4, ten
    // frames cover 10 * 0.02 * 4 = 0.8 s, which is 40 steps and brings it to 90.
    Engine::Run(50, 0.02);
    EXPECT_EQ(counter->steps, 50);
    Time::SetTimeScale(0);
    Engine::Run(10, 0.02);
    EXPECT_EQ(counter->steps, 50);
    Time::SetTimeScale(4);
    Engine::Run(10, 0.02);  // fast-forward runs every step it owes
    EXPECT_EQ(counter->steps, 90);
    Time::SetTimeScale(1);
    Engine::Tick(10.0);  // a stall of 10 s follows only the maximum frame
    EXPECT_EQ(counter->steps, 90 + static_cast<int>(Time::maximumDeltaTime() / 0.02f));
}

TEST_F(LifecycleTest, IdleComponentsStayOutOfTheStepLists) {
    GameObject* a = World::CreateGameObject("a");
    for (int i = 0; i < 10; ++i) a->AddComponent<Idle>();
    a->AddComponent<Recorder>();
    // Eleven components sit on the object, but only the Recorder overrides these hooks; no tick is
    // needed for the lists to be filled.
    EXPECT_EQ(World::PhaseListSize(Component::kFixedUpdate), 1u);
    EXPECT_EQ(World::PhaseListSize(Component::kUpdate), 1u);
}

TEST_F(LifecycleTest, DontDestroyOnLoadKeepsObjectsAcrossSceneUnload) {
    GameObject* kept = World::CreateGameObject("kept");
    GameObject* dropped = World::CreateGameObject("dropped");
    World::DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept), droppedRef(dropped);
    const int next = World::BeginSceneLoad();
    // The old scene is still the active one while the next loads, so this unloads the scene
    // holding dropped. No tick follows: dropped must be gone by the end of FinishSceneLoad.
    World::UnloadScene(World::activeSceneId());
    World::FinishSceneLoad(next);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(droppedRef);
}

TEST_F(LifecycleTest, TemplatesNeverRun) {
    GameObject* t = World::CreateTemplate("template");
    t->AddComponent<Recorder>();
    Engine::Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(t->activeInHierarchy());
    EXPECT_TRUE(World::FindObjectsOfType<Recorder>().empty());
}

}  // namespace
}  // namespace td::engine
