/*
 * Plays levels and shows that a run's record is enough to get the same game again. The first tests
 * go through LevelRunner: they play a script, then replay, alter or resume its record and compare
 * the results. The later ones give Player commands and run frames by hand, to see when a command
 * is carried out, what is saved, and how catching up, watching and exporting behave. The game's
 * state is global, so two games are compared by playing one after the other, and a session is
 * closed before the state around it is reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "run/Player.h"
#include "run/RunFixture.h"
#include "run/RunSession.h"
#include "run/StateHash.h"
#include "units/TowerDB.h"

namespace td::test {

// Gives a command from its Update in one chosen frame, and notes whether it was done at once.
class CommandInUpdate : public engine::ComponentT<CommandInUpdate> {
  public:
    // The order is read when the component joins the frame's lists.
    explicit CommandInUpdate(int executionOrder = 0) : order(executionOrder) {}
    int order = 0;
    // Counted from 0. The default matches no frame, since the count is at least 1 while a frame
    // runs.
    std::int64_t frame = -1;
    float speed = 1;
    bool doneAtOnce = false;
    int ExecutionOrder() const override { return order; }
    void Update() override {
        // FramesPlayed already counts the frame that is running, so one less is that frame's
        // number: in the fourth frame it gives 4 - 1 = 3.
        if (!RunSession::Current() || RunSession::Current()->FramesPlayed() - 1 != frame) return;
        Player::SetSpeed(speed);
        // A command that was put off leaves the old time scale in place, which shows here straight
        // after the call. The speed must therefore differ from the one before.
        doneAtOnce = engine::Time::timeScale() == speed;
    }
};

namespace {

using Kind = Command::Kind;

// The fields of a summary that a replay must give back.
void ExpectSameGame(const LevelRunner::Result& a, const LevelRunner::Result& b) {
    EXPECT_EQ(a.endState, b.endState);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.resources, b.resources);
    EXPECT_EQ(a.wavesCleared, b.wavesCleared);
    EXPECT_EQ(a.creepsKilled, b.creepsKilled);
    EXPECT_EQ(a.creepsSpawned, b.creepsSpawned);
    EXPECT_EQ(a.towersBuilt, b.towersBuilt);
    EXPECT_EQ(a.towersUpgraded, b.towersUpgraded);
    EXPECT_EQ(a.wavesCalled, b.wavesCalled);
    EXPECT_EQ(a.abilitiesUsed, b.abilitiesUsed);
    EXPECT_EQ(a.perksBought, b.perksBought);
    EXPECT_EQ(a.frames, b.frames);
    // Compared exactly, without a tolerance: a replay adds up the same frame lengths in the same
    // order, so even the rounding must agree.
    EXPECT_EQ(a.simulatedSeconds, b.simulatedSeconds);
}

TEST_F(RunTest, AScriptedRunPlaysAgainFromItsRecordCheckpointForCheckpoint) {
    const LevelRunner::Result run = PlayScript();
    ASSERT_EQ(run.outcome, LevelRunner::Outcome::Lost);
    EXPECT_EQ(run.scriptRefused, 0) << "every command of the script is one the game takes";
    EXPECT_EQ(run.towersUpgraded, 3);
    EXPECT_EQ(run.abilitiesUsed, 2);
    // With no or few checkpoints the match below would prove little.
    ASSERT_GE(run.record.checkpoints.size(), 10u);
    EXPECT_TRUE(run.record.finished);

    // The replay uses the record as read back from text, so anything lost in writing would show as
    // a divergence.
    const ParsedRecord read = RunRecord::FromText(run.record.ToText());
    ASSERT_TRUE(read.record) << read.error;
    const LevelRunner::Result replay = Replay(*read.record);
    EXPECT_EQ(replay.checkpointsMatched, static_cast<int>(run.record.checkpoints.size()));
    EXPECT_FALSE(replay.divergence);
    ExpectSameGame(run, replay);
}

TEST_F(RunTest, AReplayOfAChangedRecordSaysWhereItLeftTheRun) {
    const LevelRunner::Result run = PlayScript();
    RunRecord changed = run.record;
    const auto sale = std::find_if(changed.commands.begin(), changed.commands.end(),
                                   [](const RunRecord::Entry& e) { return e.command.kind == Kind::Sell; });
    ASSERT_NE(sale, changed.commands.end());
    // Copied before the erase, which makes the iterator invalid.
    const std::int64_t saleFrame = sale->frame;
    changed.commands.erase(sale);

    const LevelRunner::Result replay = Replay(changed);
    ASSERT_TRUE(replay.divergence);
    // States are compared only at checkpoints, so the missing sale shows at a later one and not in
    // its own frame.
    EXPECT_GT(replay.divergence->frame, saleFrame) << "the same game up to the sale";
    EXPECT_GT(replay.checkpointsMatched, 0);
    EXPECT_NE(replay.endState, run.endState);
}

TEST_F(RunTest, ARunStoppedHalfwayAndResumedWithTheRestOfTheScriptEndsLikeTheWholeRun) {
    const LevelRunner::Result whole = PlayScript();
    // The limit of 60 seconds stops the run while the script still has commands to give.
    const LevelRunner::Result half = PlayScript(60);
    ASSERT_EQ(half.outcome, LevelRunner::Outcome::TimeUp);
    ASSERT_LT(half.record.FrameCount(), whole.record.FrameCount());
    const ParsedRecord read = RunRecord::FromText(half.record.ToText());
    ASSERT_TRUE(read.record) << read.error;

    // The record plays first and the script is handed over as well, to go on where the record
    // stops.
    const LevelRunner::Result resumed = Replay(*read.record, true);
    EXPECT_FALSE(resumed.divergence);
    EXPECT_EQ(resumed.scriptRefused, 0);
    ExpectSameGame(whole, resumed);
    // Would catch a script command of the first half given a second time, or one lost at the seam,
    // even if the game came out the same.
    EXPECT_EQ(resumed.record.commands, whole.record.commands)
        << "the resumed run's record is the whole run's";
}

class SessionTest : public RunTest {
  protected:
    std::unique_ptr<RunSession> session;

    void Open(bool autosave = false) {
        RunSession::Options o;
        o.seed = 7;
        o.autosave = autosave;
        // Frames are 0.02 s long, so this falls between frame 24 (0.48 s) and frame 25 (0.50 s).
        // The save is due at the 25th frame whatever the rounding of the sum.
        o.autosaveSeconds = 0.49;
        session = std::make_unique<RunSession>(o);
    }
    void TearDown() override {
        // Closed by hand, since the member would otherwise live until the fixture is destroyed,
        // after the base class has cleaned up.
        session.reset();
        RunTest::TearDown();
    }
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    static void Load(const char* scene) { ASSERT_TRUE(engine::SceneManager::LoadScene(scene)); }
    // A few towers and an early wave, given between frames as a bot would.
    static void Play() {
        // Together with the frames below this makes 1 + 40 + 300 + 200 = 541 frames, the last 200
        // at triple speed.
        Frames(1);
        UnitTower* turret = TowerDB::GetPrefab(0);
        for (int node : {20, 34, 48}) ASSERT_TRUE(Player::Build(turret, Player::PlatformAt(0), node));
        Frames(40);
        Player::Spawn();
        Frames(300);
        Player::SetSpeed(3);
        Frames(200);
    }
};

TEST_F(SessionTest, ACommandIsDoneAtOnceWhereAReplayCanRepeatItElseAtTheNextFrame) {
    Open();
    Load("Demo_LinearLoop");
    engine::GameObject* probes = engine::World::CreateGameObject("Probes");
    CommandInUpdate* input = probes->AddComponent<CommandInUpdate>(-10);  // among the input handling
    input->frame = 3;
    input->speed = 2;
    CommandInUpdate* late = probes->AddComponent<CommandInUpdate>();
    late->frame = 5;  // with the game's own per-frame work
    late->speed = 4;
    Frames(8);
    // Frames 0 to 7 have been played, so this belongs before frame 8. It takes effect at once
    // although frame 8 has not run, as nothing can come between it and the frame.
    Player::SetSpeed(1);  // between frames

    EXPECT_TRUE(input->doneAtOnce);
    EXPECT_FALSE(late->doneAtOnce) << "it waits for the next frame";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    const std::vector<RunRecord::Entry>& done = session->record().commands;
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].frame, 3);
    EXPECT_EQ(done[0].moment, CommandMoment::Input);
    // Given in frame 5 but recorded in frame 6, where it was carried out; a replay repeats it
    // there.
    EXPECT_EQ(done[1].frame, 6);
    EXPECT_EQ(done[1].moment, CommandMoment::BeforeFrame);
    EXPECT_EQ(done[1].command.value, 4.0f);
    EXPECT_EQ(done[2].frame, 8);
    EXPECT_EQ(done[2].moment, CommandMoment::BeforeFrame);
}

TEST_F(SessionTest, PausesNestAndASpeedChosenMeanwhileHoldsWhenTheLastEnds) {
    // No session is open here: pausing and speed work without one.
    Player::SetSpeed(3);
    Player::Pause();  // the pause screen
    Player::Pause();  // the perk screen over it
    Player::SetSpeed(1);
    // Two pauses are open and this ends one, so time still stands. The speed of 1 chosen meanwhile
    // is only remembered, and replaces the 3 once the second pause ends.
    Player::Resume();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Player::IsPaused());
    Player::Resume();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Player::Resume();  // one too many changes nothing
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Player::IsPaused());
}

TEST_F(SessionTest, TheAutosaveKeepsTheRunUntilTheRunEnds) {
    Open(true);
    Load("Demo_LinearLoop");
    Frames(20);  // 0.4 s of real time
    EXPECT_FALSE(engine::Prefs::HasKey(RunSession::kSaveKey));
    // Makes 26 frames in all, one more than the save needs, so the saved record is one frame
    // behind the run.
    Frames(6);
    ASSERT_TRUE(engine::Prefs::HasKey(RunSession::kSaveKey)) << "after the interval";
    ParsedRecord saved = RunSession::LoadSaved();
    ASSERT_TRUE(saved.record) << saved.error;
    EXPECT_EQ(saved.record->FrameCount(), 25);

    Frames(3);
    Player::Pause();
    saved = RunSession::LoadSaved();
    ASSERT_TRUE(saved.record) << saved.error;
    // 20 + 6 + 3 = 29 frames, and only 4 since the last save: too few for the interval, so it is
    // the pause that saved.
    EXPECT_EQ(saved.record->FrameCount(), 29) << "a pause saves at once";
    EXPECT_EQ(saved.record->commands.back().command.kind, Kind::Pause);
    Player::Resume();

    GameControl::EndGame();
    // The session gets a frame in which to notice the end.
    Frames(1);
    EXPECT_FALSE(engine::Prefs::HasKey(RunSession::kSaveKey)) << "a run that ends clears its record";
    EXPECT_TRUE(session->record().finished) << "but keeps it for watching";

    Load("Demo_LinearLoop");
    // More than the 25 frames the interval takes, so the new run has a save to lose.
    Frames(30);
    ASSERT_TRUE(engine::Prefs::HasKey(RunSession::kSaveKey));
    Load("Main");
    EXPECT_FALSE(engine::Prefs::HasKey(RunSession::kSaveKey)) << "nor does one left for the menu";
}

TEST_F(SessionTest, ResumeCatchesUpAndHandsTheSameGameBackPaused) {
    Open();
    Load("Demo_LinearLoop");
    Play();
    // A copy, because record() belongs to the session that is closed below.
    const RunRecord saved = session->record();
    const std::uint64_t state = GameStateHash();
    const std::vector<int> resources = RscManager::GetResourceList();
    session.reset();
    // Nothing of the first game is left after this, so whatever matches later was rebuilt from the
    // record.
    ResetProcessState();

    Open();
    bool caughtUp = false;
    RunSession::onCaughtUp.Subscribe([&] { caughtUp = true; });
    ASSERT_TRUE(session->Resume(saved));
    int displayFrames = 0;
    // The bound makes a catch-up that never ends fail at the check below instead of hanging the
    // test.
    while (session->mode() != RunSession::Mode::Recording && displayFrames < 1000) {
        // The session decides how often to call the tick and with what length; 1/60 is only the
        // length of the display frame, not of the recorded ones.
        session->Frame(1.0 / 60.0, [](double seconds) { engine::Engine::Tick(seconds); });
        ++displayFrames;
    }
    ASSERT_EQ(session->mode(), RunSession::Mode::Recording);
    EXPECT_TRUE(caughtUp);
    // The first game was running when its hash was taken and this one is paused, so the hash must
    // not depend on the pause.
    EXPECT_EQ(GameStateHash(), state);
    EXPECT_EQ(RscManager::GetResourceList(), resources);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 3u);
    EXPECT_TRUE(Player::IsPaused()) << "handed back paused";
    EXPECT_FALSE(session->divergence());
    EXPECT_EQ(session->record().FrameCount(), saved.FrameCount());
    // The pause is a recorded command like any other, placed before the next frame, so a later
    // replay of the longer record repeats it too.
    EXPECT_EQ(session->record().commands.back().command.kind, Kind::Pause);
    EXPECT_EQ(session->record().commands.back().frame, saved.FrameCount());

    Player::Resume();
    Frames(5);
    EXPECT_EQ(session->record().FrameCount(), saved.FrameCount() + 5) << "the same run goes on";
}

TEST_F(SessionTest, WatchingPlaysEveryRecordedFrameAtTheChosenSpeed) {
    // Played before Open, so the recording is complete before the watching session exists.
    const RunRecord watched = PlayScript().record;
    ASSERT_TRUE(watched.finished);
    Open();
    // Watching loads the recorded run's own carried state, so the player's must be put aside and
    // given back at the end.
    RscManager::cachedList = {5, 6};  // the player's own progress, carried to their next level
    ASSERT_TRUE(session->Watch(watched));
    int ticks = 0;
    const std::function<void(double)> tick = [&](double seconds) {
        ++ticks;
        engine::Engine::Tick(seconds);
    };
    session->Frame(0.02, tick);
    EXPECT_EQ(ticks, 1) << "x1: one recorded frame per frame of the same length";
    session->SetWatchSpeed(3);
    session->Frame(0.02, tick);
    // Three recorded frames for one shown frame at x3: 1 + 3 = 4.
    EXPECT_EQ(ticks, 4);
    session->SetWatchPaused(true);
    session->Frame(0.02, tick);
    EXPECT_EQ(ticks, 4) << "paused";
    EXPECT_TRUE(Player::Locked()) << "the viewer's clicks give no commands";
    session->SetWatchPaused(false);
    session->SetWatchSpeed(10);
    while (session->NextRecordedFrame()) session->Frame(0.02, tick);
    // Includes the 4 ticks from before. At x10 several frames pass per shown frame, but each is
    // still ticked, since leaving one out would change the game.
    EXPECT_EQ(ticks, watched.FrameCount()) << "none skipped";
    EXPECT_FALSE(session->divergence());
    EXPECT_EQ(session->checkpointsMatched(), static_cast<int>(watched.checkpoints.size()));
    EXPECT_TRUE(GameControl::IsGameOver());

    // Leaving for the menu ends the watching, which gives the progress back and lets commands
    // through again.
    Load("Main");
    EXPECT_EQ(RscManager::cachedList, (std::vector<int>{5, 6}))
        << "the viewer leaves with the player's progress";
    EXPECT_FALSE(Player::Locked());
}

TEST_F(SessionTest, ExportHandsTheRecordToTheHostUnderANameOfItsLevel) {
    Open();
    std::string where;
    EXPECT_FALSE(session->Export(where)) << "no run yet";
    // The same string carries the reason when the export fails and the destination when it
    // succeeds.
    EXPECT_EQ(where, "there is no run to export");
    Load("Demo_LinearLoop");
    Frames(10);
    EXPECT_FALSE(session->Export(where));
    EXPECT_EQ(where, "this version cannot export records");

    std::string name, text;
    session->SetExporter([&](const std::string& fileName, const std::string& record, std::string& to) {
        name = fileName;
        text = record;
        to = "somewhere";
        return true;
    });
    ASSERT_TRUE(session->Export(where));
    EXPECT_EQ(where, "somewhere");
    // rfind with position 0 looks only at the start, so this asks whether the name begins with the
    // level.
    EXPECT_EQ(name.rfind("Demo_LinearLoop-", 0), 0u) << name;
    // The ending is 8 characters long, dot included.
    EXPECT_EQ(name.substr(name.size() - 8), ".vornrun") << name;
    const ParsedRecord read = RunRecord::FromText(text);
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, session->record());
}

}  // namespace
}  // namespace td::test
