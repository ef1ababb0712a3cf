/*
 * Exercises GameControl through its static calls: life and its cap, regeneration, the end of a
 * game, state queries and scene changes. Those calls act on a single instance, so tests that need
 * a new controller for each table row call Fresh and then MakeGameControl. Results are read from
 * the controller, from the Vorn events that the fixture collects in two lists, and from Time,
 * Prefs and Log. GameControlSceneTest builds on the same fixture but loads scenes from the test
 * data, and AwakeProbe reports the creation order there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td {

// Placed before the game control in a scene file: records what existed when it was created.
class AwakeProbe : public engine::ComponentT<AwakeProbe> {
  public:
    static void Fields(engine::FieldList<AwakeProbe>&) {}
    // Static, so a test can read the flags without finding the probe's object in the scene.
    static inline bool sawGameControl = false;
    static inline bool sawObjectPool = false;
    void Awake() override {
        // Looks at the instance during the probe's own Awake. Asking after the load would not tell
        // which of the two was created first.
        sawGameControl = static_cast<bool>(GameControl::instance);
        sawObjectPool = static_cast<bool>(ObjectPoolManager::instance);
    }
};
// Registered so that a scene file can name it. The Restarter in a later test is added from code
// and needs no registration.
TD_REGISTER_COMPONENT(AwakeProbe);

namespace {

using engine::Engine;
using engine::Prefs;
using engine::Time;

class GameControlTest : public test::ProcessTest {
  protected:
    // The directory is a parameter because GameControlSceneTest needs the test data for its
    // scenes, while the other tests build their controllers in code.
    explicit GameControlTest(std::filesystem::path dataRoot = TD_DEFAULT_DATA_DIR)
        : ProcessTest(std::move(dataRoot)) {}
    void SetUp() override {
        ProcessTest::SetUp();
        // Must come before Fresh, which deletes all preferences and should do so only in the store
        // set aside for these tests.
        UseOwnStore("game-control");
        Fresh();
    }

    // The fields are written after AddComponent returns, so whatever the controller does on being
    // added sees the defaults and not these arguments. Use the returned pointer only until the
    // next Fresh.
    GameControl* MakeGameControl(int life = 10, bool capLife = false, int lifeCap = 10) {
        auto* gc = engine::World::CreateGameObject("GameControl")->AddComponent<GameControl>();
        gc->life = life;
        gc->capLife = capLife;
        gc->lifeCap = lifeCap;
        return gc;
    }

    // A fresh run of the program, listening to life and game-over events.
    void Fresh() {
        // Must run before the two subscriptions. Each call subscribes again and keeps no token, so
        // it relies on this reset to drop the earlier handlers; one that survived would record
        // each event twice.
        ResetProcessState();
        engine::Log::Clear();
        Prefs::DeleteAll();
        lifeEvents.clear();
        overEvents.clear();
        Vorn::onLifeChangedE.Subscribe([this](int life) { lifeEvents.push_back(life); });
        Vorn::onGameOverE.Subscribe([this](bool won) { overEvents.push_back(won); });
    }

    // Holds the new life total from each event, not the change: gaining 5 from 9 without a cap is
    // recorded as 14.
    std::vector<int> lifeEvents;
    // True stands for a win. A list rather than a flag lets a test see that the event came exactly
    // once.
    std::vector<bool> overEvents;
};

TEST_F(GameControlTest, DefaultsMatchAFreshController) {
    // Built directly, without a game object, so the checks see the plain initial values of the
    // members.
    GameControl gc;
    EXPECT_EQ(gc.gameState, _GameState::Init);
    EXPECT_FALSE(gc.playerWon);
    EXPECT_EQ(gc.levelID, -1);
    EXPECT_FALSE(gc.capLife);
    EXPECT_EQ(gc.life, 10);
    EXPECT_EQ(gc.lifeCap, 10);
    EXPECT_FALSE(gc.regenLife);
    EXPECT_EQ(gc.lifeRegen, 0.0f);
    EXPECT_EQ(gc.lifeRegenMul, 1.0f);
    EXPECT_EQ(gc.lifeRegenCached, 0.0f);
    EXPECT_TRUE(gc.nextLevelCode.empty());
    EXPECT_TRUE(gc.rscGainOnWin.empty());
    EXPECT_EQ(gc.perkRscGainOnWin, 0);
    EXPECT_EQ(gc.nextLevelName, "");
    EXPECT_EQ(gc.mainMenuName, "");
    EXPECT_EQ(GameControl::GetHighestLevelID(), 0);
}

// The total is limited to the cap, and an event is raised only when life changes: 9 plus 5 under a
// cap of 10 gives 10 and one event, while 10 plus 5 gives no change and no event. With capLife
// off, lifeCap is ignored.
TEST_F(GameControlTest, GainLifeRespectsTheCap) {
    struct Case {
        bool capLife;
        int life, lifeCap, gain;
        int expectedLife;
        std::vector<int> expectedEvents;
    };
    const std::vector<Case> cases = {
        {true, 9, 10, 5, 10, {10}},  {true, 10, 10, 5, 10, {}},
        {true, 12, 10, 1, 12, {}},  // already above the cap: no gain
        {false, 9, 10, 5, 14, {14}}, {false, 9, 10, 0, 9, {}},
    };
    for (const Case& c : cases) {
        // Without a new run, the next controller would be refused as a second one and the calls
        // would still reach the first.
        Fresh();
        MakeGameControl(c.life, c.capLife, c.lifeCap);
        GameControl::GainLife(c.gain);
        EXPECT_EQ(GameControl::GetLife(), c.expectedLife) << "life " << c.life << " gain " << c.gain;
        EXPECT_EQ(lifeEvents, c.expectedEvents) << "life " << c.life << " gain " << c.gain;
    }
}

TEST_F(GameControlTest, LostLifeNeverGoesBelowZeroAndEndsTheGameAtZero) {
    struct Case {
        int life, loss;
        int expectedLife;
        std::vector<int> expectedEvents;
        bool over;
    };
    // Life 2 minus 3 stops at 0, and the event carries 0 rather than -1. A loss of 0 raises no
    // event.
    const std::vector<Case> cases = {
        {2, 3, 0, {0}, true},
        {2, 2, 0, {0}, true},
        {5, 3, 2, {2}, false},
        {5, 0, 5, {}, false},
    };
    for (const Case& c : cases) {
        Fresh();
        MakeGameControl(c.life);
        GameControl::LostLife(c.loss);
        EXPECT_EQ(GameControl::GetLife(), c.expectedLife);
        EXPECT_EQ(lifeEvents, c.expectedEvents);
        EXPECT_EQ(GameControl::IsGameOver(), c.over);
        // A lost game is a list with a single false; a game still running is an empty list.
        EXPECT_EQ(overEvents, c.over ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_FALSE(GameControl::HasPlayerWon());
        EXPECT_EQ(Time::timeScale(), c.over ? 0.0f : 1.0f) << "a loss stops the game";
    }
}

// A raise is added to both values: life 6 of 10 plus 3 becomes 9 of 13. A cut lowers the cap and
// then limits life to it, so 10 of 10 minus 5 becomes 5 of 5, but 4 of 10 becomes 4 of 5.
TEST_F(GameControlTest, ModifyLifeCapMovesCapAndLifeOnlyWhenCapped) {
    struct Case {
        bool capLife;
        int life, lifeCap, change;
        int expectedLife, expectedCap;
        // With capLife on, a nonzero change raises the event even if life stays the same, as with
        // life 4 and change -5. A change of 0 raises none.
        std::vector<int> expectedEvents;
    };
    const std::vector<Case> cases = {
        {true, 10, 10, -5, 5, 5, {5}}, {true, 4, 10, -5, 4, 5, {4}},    {true, 10, 10, 3, 13, 13, {13}},
        {true, 6, 10, 3, 9, 13, {9}},  {false, 10, 10, -5, 10, 10, {}}, {false, 10, 10, 3, 10, 10, {}},
        {true, 10, 10, 0, 10, 10, {}},
    };
    for (const Case& c : cases) {
        Fresh();
        MakeGameControl(c.life, c.capLife, c.lifeCap);
        GameControl::ModifyLifeCap(c.change);
        EXPECT_EQ(GameControl::GetLife(), c.expectedLife)
            << "change " << c.change << " capLife " << c.capLife;
        EXPECT_EQ(GameControl::GetLifeCap(), c.expectedCap)
            << "change " << c.change << " capLife " << c.capLife;
        EXPECT_EQ(lifeEvents, c.expectedEvents) << "change " << c.change << " capLife " << c.capLife;
    }
}

TEST_F(GameControlTest, RegenerationGrantsOnlyWhenTheCacheExceedsOne) {
    // The fixed step equals the tick length, so each tick adds to the cache once. 0.25 and its
    // sums are exact in binary, which allows the exact comparisons below.
    Time::SetFixedDeltaTime(0.25f);
    GameControl* gc = MakeGameControl(5);
    gc->regenLife = true;
    gc->lifeRegen = 1;
    for (int step = 1; step <= 4; ++step) Engine::Tick(0.25);
    EXPECT_EQ(gc->lifeRegenCached, 1.0f) << "four steps of 0.25 s";
    EXPECT_EQ(gc->life, 5) << "exactly 1.0 waits for the next step";
    EXPECT_TRUE(lifeEvents.empty());
    // The fifth step brings the cache to 1.25, which is above 1.0: one life is granted and 0.25 is
    // carried over.
    Engine::Tick(0.25);
    EXPECT_EQ(gc->life, 6);
    EXPECT_EQ(gc->lifeRegenCached, 0.25f);
    EXPECT_EQ(lifeEvents, std::vector<int>{6});
}

TEST_F(GameControlTest, RegenerationNeedsItsSwitchARateAndRoomUnderTheCap) {
    struct Case {
        const char* what;
        bool regenLife;
        // A step adds lifeRegen * lifeRegenMul * 0.25. The multiplied row therefore gains 0.5 per
        // step and grants at steps 3, 5 and 7, each time at 1.5, then reaches exactly 1.0 at step
        // 8 and waits.
        float lifeRegen, lifeRegenMul;
        bool capLife;
        int life;
        int expectedLife;
        // At the cap the cache stops growing. The row one below the cap grants at step 3 and keeps
        // its remaining 0.5 through the last five steps.
        float expectedCache;
    };
    // Eight steps of 0.25 s; every grant needs a cache above 1.0.
    const std::vector<Case> cases = {
        {"regenerating", true, 1, 1, false, 5, 6, 1.0f},
        {"multiplied", true, 1, 2, false, 5, 8, 1.0f},
        {"one below the cap", true, 1, 2, true, 9, 10, 0.5f},
        {"switched off", false, 1, 1, false, 5, 5, 0.0f},
        {"no rate", true, 0, 1, false, 5, 5, 0.0f},
        {"at the cap", true, 1, 1, true, 10, 10, 0.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        // Set again after each Fresh, so that a row does not depend on the step length surviving
        // the reset.
        Time::SetFixedDeltaTime(0.25f);
        GameControl* gc = MakeGameControl(c.life, c.capLife, 10);
        gc->regenLife = c.regenLife;
        gc->lifeRegen = c.lifeRegen;
        gc->lifeRegenMul = c.lifeRegenMul;
        Engine::Run(8, 0.25);
        EXPECT_EQ(gc->life, c.expectedLife) << c.what;
        EXPECT_EQ(gc->lifeRegenCached, c.expectedCache) << c.what;
    }
}

TEST_F(GameControlTest, RegenerationModifiersDoNotSwitchItOn) {
    Time::SetFixedDeltaTime(0.25f);
    GameControl* gc = MakeGameControl(5);
    GameControl::ModifyLifeRegen(2);
    GameControl::ModifyLifeRegenMultiplier(0.5f);
    EXPECT_EQ(gc->lifeRegen, 2.0f);
    EXPECT_EQ(gc->lifeRegenMul, 1.5f) << "the multiplier adds up";
    // With the switch off the cache does not build up either; otherwise these twelve steps would
    // be paid out as lives once regenLife is set.
    Engine::Run(12, 0.25);
    EXPECT_EQ(gc->life, 5);
    EXPECT_EQ(gc->lifeRegenCached, 0.0f);
    gc->regenLife = true;
    Engine::Run(4, 0.25);  // 0.75 per step: grants after steps 2 and 3, then exactly 1.0 waits
    EXPECT_EQ(gc->life, 7);
    EXPECT_EQ(gc->lifeRegenCached, 1.0f);
}

TEST_F(GameControlTest, TheFirstEndGameDecidesTheOutcome) {
    struct Case {
        const char* what;
        bool lifeRunsOutFirst;
        bool won;
    };
    const std::vector<Case> cases = {
        {"last life lost, then last wave cleared", true, false},
        {"last wave cleared, then last life lost", false, true},
    };
    for (const Case& c : cases) {
        Fresh();
        GameControl* gc = MakeGameControl(3);
        // A win stores UnLocked in the preferences under this code; a loss must not.
        gc->nextLevelCode = "lvl_2";
        GameControl::StartGame();
        // EndGame takes no result: called while life remains, it is a win. A loss comes from
        // LostLife reaching zero, and whichever happens first stands.
        if (c.lifeRunsOutFirst) {
            GameControl::LostLife(3);
            GameControl::EndGame();
        } else {
            GameControl::EndGame();
            GameControl::LostLife(3);
        }
        // One more call after the outcome is settled must change nothing, so overEvents still has
        // one entry below.
        GameControl::EndGame();
        EXPECT_TRUE(GameControl::IsGameOver()) << c.what;
        EXPECT_EQ(GameControl::HasPlayerWon(), c.won) << c.what;
        EXPECT_EQ(overEvents, std::vector<bool>{c.won}) << c.what << ": the game-over event is raised once";
        EXPECT_EQ(Prefs::GetString("lvl_2"), c.won ? "UnLocked" : "") << c.what;
        EXPECT_EQ(Time::timeScale(), c.won ? 1.0f : 0.0f) << c.what;
    }
}

TEST_F(GameControlTest, AWinWithoutANextLevelCodeWritesNoKey) {
    MakeGameControl(3);
    // StartGame was not called, so this also shows that a win can be reached straight from the
    // Init state.
    GameControl::EndGame();
    EXPECT_TRUE(GameControl::HasPlayerWon());
    EXPECT_FALSE(Prefs::HasKey(""));
}

TEST_F(GameControlTest, StateQueriesFollowTheState) {
    struct Case {
        _GameState state;
        bool started, playing, paused, over;
    };
    // Started means any state except Init, so a game that is over still counts as started.
    const std::vector<Case> cases = {
        {_GameState::Init, false, false, false, false},
        {_GameState::Playing, true, true, false, false},
        {_GameState::Paused, true, false, true, false},
        {_GameState::Over, true, false, false, true},
    };
    GameControl* gc = MakeGameControl();
    for (const Case& c : cases) {
        // Writes the field directly, which avoids the side effects of really ending a game, such
        // as the stopped clock.
        gc->gameState = c.state;
        EXPECT_EQ(GameControl::HasGameStarted(), c.started) << static_cast<int>(c.state);
        EXPECT_EQ(GameControl::IsGamePlaying(), c.playing) << static_cast<int>(c.state);
        EXPECT_EQ(GameControl::IsGamePaused(), c.paused) << static_cast<int>(c.state);
        EXPECT_EQ(GameControl::IsGameOver(), c.over) << static_cast<int>(c.state);
    }
    gc->gameState = _GameState::Init;
    GameControl::StartGame();
    EXPECT_EQ(gc->gameState, _GameState::Playing);
}

// No controller is made here, so the calls find no instance. The loss of 30 would end a default
// game of 10 lives, yet no event may appear.
TEST_F(GameControlTest, WithoutAControllerQueriesAnswerDefaultsAndChangesDoNothing) {
    GameControl::GainLife(3);
    GameControl::LostLife(30);
    GameControl::EndGame();
    GameControl::StartGame();
    EXPECT_FALSE(GameControl::HasGameStarted());
    EXPECT_FALSE(GameControl::IsGameOver());
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_TRUE(lifeEvents.empty());
    EXPECT_TRUE(overEvents.empty());
}

TEST_F(GameControlTest, InvalidActionRaisesAPopupMessage) {
    std::vector<std::string> messages;
    // The handler writes to a local vector, so it is removed by its token before that vector goes
    // out of scope. InvalidAction is called without a controller and still raises the event.
    auto token = Vorn::onPopupMessageE.Subscribe([&](const std::string& m) { messages.push_back(m); });
    GameControl::InvalidAction("Insufficient Resources");
    GameControl::InvalidAction("Invalid Build Point");
    Vorn::onPopupMessageE.Unsubscribe(token);
    EXPECT_EQ(messages, (std::vector<std::string>{"Insufficient Resources", "Invalid Build Point"}));
}

TEST_F(GameControlTest, ASecondControllerStaysInactive) {
    GameControl* first = MakeGameControl(4);
    // Its fields are written as usual, but the static calls go to the first controller, so GetLife
    // answers 4 and not 9.
    GameControl* second = MakeGameControl(9);
    EXPECT_EQ(GameControl::instance.get(), first);
    EXPECT_FALSE(second->isActiveAndEnabled());
    EXPECT_TRUE(engine::Log::Contains("second GameControl"));
    EXPECT_EQ(GameControl::GetLife(), 4);
}

class GameControlSceneTest : public GameControlTest {
  protected:
    GameControlSceneTest() : GameControlTest(TD_TEST_DATA_DIR) {}
    void SetUp() override {
        GameControlTest::SetUp();
        // The flags outlast a test, and a true left by an earlier one would hide a wrong creation
        // order.
        AwakeProbe::sawGameControl = AwakeProbe::sawObjectPool = false;
    }
};

TEST_F(GameControlSceneTest, CreationRunsFirstSetsUpThePoolAndRaisesTheHighestLevel) {
    // An assertion, because the checks below mean nothing if the scene did not load; LastError
    // then gives the reason.
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameControlLevel1")) << engine::SceneManager::LastError();
    EXPECT_TRUE(AwakeProbe::sawGameControl) << "game control is created before components listed ahead of it";
    EXPECT_TRUE(AwakeProbe::sawObjectPool);
    // Differs from the default of 10, so it shows that the value came from the scene.
    EXPECT_EQ(GameControl::GetLife(), 5);
    EXPECT_EQ(GameControl::GetHighestLevelID(), 1);
}

TEST_F(GameControlSceneTest, TransitionsLoadTheirScenesWithTheTimeScaleBackToOne) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameControlLevel1"));
    // Far more than the level's 5 lives, so the game is lost and the clock stops. RestartLevel
    // then has a stopped clock to set going again.
    GameControl::LostLife(100);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    GameControl::RestartLevel();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameControlLevel1");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameControl::instance->gameState, _GameState::Init) << "a reloaded level starts afresh";
    EXPECT_EQ(GameControl::GetLife(), 5);

    // The reloaded level runs at 1, so the clock is stopped by hand; otherwise the check after
    // NextLevel would pass without any reset.
    Time::SetTimeScale(0);
    GameControl::NextLevel();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameControlLevel2");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameControl::GetLife(), 7);
    EXPECT_EQ(GameControl::GetHighestLevelID(), 2);

    GameControl::MainMenu();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameControlMenu");
    // The menu scene has no controller, so the highest level must be held outside the instance to
    // be readable here.
    EXPECT_FALSE(GameControl::instance);
    EXPECT_EQ(GameControl::GetHighestLevelID(), 2) << "kept across scene loads";
}

TEST_F(GameControlSceneTest, ATransitionAskedDuringAFrameHappensAtItsEnd) {
    // Asks for the next level from inside its own Update. Loading at once would remove the object
    // while its method is still running, so the load has to wait for the end of the tick.
    struct Restarter : engine::ComponentT<Restarter> {
        static void Fields(engine::FieldList<Restarter>&) {}
        void Update() override { GameControl::NextLevel(); }
    };
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameControlLevel1"));
    engine::World::CreateGameObject("button")->AddComponent<Restarter>();
    // One tick covers both the Update and the pending load. Outside a tick, as in the test above,
    // the new scene is active as soon as the call returns.
    Engine::Tick(0.02);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameControlLevel2");
    EXPECT_EQ(GameControl::GetLife(), 7);
}

TEST_F(GameControlSceneTest, AnEmptyNextLevelNameReachesTheLoaderAndTheLevelStays) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameControlLevel2"));
    Time::SetTimeScale(0);
    // The load fails, so the scene stays, but the time scale still goes back to 1.
    GameControl::NextLevel();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameControlLevel2");
    EXPECT_TRUE(engine::Log::Contains("unknown scene ''"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace td
