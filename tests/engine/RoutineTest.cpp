/*
 * Drives coroutine routines through the engine frame by frame and checks when they resume, in what
 * order, and when they are discarded. Host supplies routines that wait on game time, real time,
 * the next frame or another routine, and they report through a caller's bool, the shared events
 * list and the framesLeft counter. A test starts one on a Host, steps the engine in 0.02 s frames
 * and reads those records. SetUp clears both globals; tests that loop over cases also reset the
 * engine between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::engine {
namespace {

std::vector<std::string> events;
int framesLeft = 0;  // frames a routine's frame object still lives in

// Counts the live frames of routines, so a stopped routine is seen to release its frame.
struct FrameGuard {
    FrameGuard() { ++framesLeft; }
    // Runs when the body ends, and also when a suspended frame is destroyed, because the guard is
    // a local stored in that frame. A frame leaked on stopping would leave the count above zero.
    ~FrameGuard() { --framesLeft; }
};

class Host : public ComponentT<Host> {
  public:
    static void Fields(FieldList<Host>&) {}

    // The bool is held by reference across the wait, so it must outlive any resumption of the
    // routine.
    Routine WaitGame(double seconds, bool& done) {
        FrameGuard guard;
        co_await WaitSeconds(seconds);
        done = true;
    }
    Routine WaitReal(double seconds, bool& done) {
        FrameGuard guard;
        co_await WaitRealSeconds(seconds);
        done = true;
    }
    Routine Inner() {
        events.push_back("inner start");
        co_await WaitSeconds(1);
        events.push_back("inner end");
        co_await NextFrame();
        events.push_back("inner after next frame");
    }
    Routine Outer() {
        FrameGuard guard;
        events.push_back("outer start");
        co_await Inner();
        events.push_back("outer end");
    }
};

class RoutineTest : public test::ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        events.clear();
        framesLeft = 0;
    }

    Host* MakeHost(const char* name = "host") { return World::CreateGameObject(name)->AddComponent<Host>(); }
};

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    struct Case {
        const char* what;
        bool realTime;
        float timeScale;
        // A 2 s wait takes 2 / 0.02 = 100 frames at scale 1 and 100 / 2 = 50 at scale 2.
        int framesToFinish;  // at 0.02 s per frame; 0: never
    };
    const std::vector<Case> cases = {
        {"game time", false, 1, 100},        {"game time, fast-forward", false, 2, 50},
        {"game time, paused", false, 0, 0},  {"real time", true, 1, 100},
        {"real time, paused", true, 0, 100}, {"real time, fast-forward", true, 2, 100},
    };
    for (const Case& c : cases) {
        Engine::ResetAll();
        Time::SetTimeScale(c.timeScale);
        bool done = false;
        Host* host = MakeHost();
        host->StartRoutine(c.realTime ? host->WaitReal(2, done) : host->WaitGame(2, done));
        if (c.framesToFinish == 0) {
            Engine::Run(300);
            EXPECT_FALSE(done) << c.what;
            continue;
        }
        // Stopping one frame short and then ticking once pins the exact frame, so a wait that ends
        // early or late fails.
        Engine::Run(c.framesToFinish - 1);
        EXPECT_FALSE(done) << c.what << ": one frame early";
        Engine::Tick(0.02);
        EXPECT_TRUE(done) << c.what;
    }
}

TEST_F(RoutineTest, APausedGameTimeWaitResumesWhereItLeftOff) {
    bool done = false;
    Host* host = MakeHost();
    host->StartRoutine(host->WaitGame(2, done));
    Engine::Run(50);  // 1 s
    Time::SetTimeScale(0);
    // These 500 paused frames must not count: 50 frames before them and 50 after make up the 2 s.
    Engine::Run(500);
    Time::SetTimeScale(1);
    Engine::Run(49);
    EXPECT_FALSE(done);
    Engine::Tick(0.02);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndBeforeTheAwaitingOneGoesOn) {
    Host* host = MakeHost();
    host->StartRoutine(host->Outer());
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start"}))
        << "runs at once up to its first wait";
    Engine::Run(49);
    EXPECT_EQ(events.size(), 2u);
    Engine::Tick(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start", "inner end"}));
    // Inner's last step and Outer's next one fall in the same tick, so finishing an awaited
    // routine costs the awaiting one no extra frame.
    Engine::Tick(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                                "inner after next frame", "outer end"}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    EXPECT_EQ(framesLeft, 0);
}

TEST_F(RoutineTest, ARoutineEndsWithItsOwner) {
    struct Case {
        const char* what;
        std::function<void(Host*)> stop;
        bool stops;
    };
    // Disabling the component is the odd one out: its routine keeps running, so there the wait
    // must finish.
    const std::vector<Case> cases = {
        {"object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, true},
        {"parent deactivated",
         [](Host* h) {
             GameObject* parent = World::CreateGameObject("parent");
             h->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         true},
        {"object destroyed", [](Host* h) { World::Destroy(h->gameObject()); }, true},
        {"component destroyed", [](Host* h) { World::Destroy(h); }, true},
        {"component disabled", [](Host* h) { h->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        Engine::ResetAll();
        framesLeft = 0;
        bool done = false;
        Host* host = MakeHost();
        GameObject* object = host->gameObject();
        // The Ref turns false once the object is destroyed, which keeps the raw pointer from being
        // used after that.
        Ref<GameObject> objectRef(object);
        host->StartRoutine(host->WaitGame(1, done));
        Engine::Run(10);
        c.stop(host);
        Engine::Run(10);
        // Reactivating does not bring a stopped routine back.
        if (objectRef) {
            object->SetActive(true);
            if (object->transform()->parent()) object->transform()->parent()->gameObject()->SetActive(true);
        }
        // 100 frames are 2 s, past the 1 s wait, so a routine that survived would have set done by
        // now.
        Engine::Run(100);
        EXPECT_EQ(done, !c.stops) << c.what;
        EXPECT_EQ(RoutineScheduler::Count(), 0u) << c.what;
        EXPECT_EQ(framesLeft, 0) << c.what << ": the routine's frame is released";
    }
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsANestedRoutineAtAnyDepth) {
    Host* host = MakeHost();
    host->StartRoutine(host->Outer());
    Engine::Run(10);
    // Outer is parked on Inner here, 0.2 s into a 1 s wait. The missing "inner end" shows that
    // Inner stopped; framesLeft covers Outer, the one holding a guard.
    World::Destroy(host->gameObject());
    Engine::Run(100);
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start"}));
    EXPECT_EQ(framesLeft, 0);
}

}  // namespace
}  // namespace td::engine
