/*
 * Takes a recorded run through save, program restart and resume, and through the refusals the main
 * menu shows for a stored run it cannot play. A test opens a session before it loads a level,
 * saves with SaveNow, then calls Restart, which builds a new session over the same stored
 * preferences. Loading "Main" after that makes the menu judge whatever text is stored at that
 * moment. Stored text is therefore put in place before the menu scene is loaded.
 */
#include <memory>
#include <string>

#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/ui/Text.h"
#include "frontend/UIResumeRun.h"
#include "interface/ScreenFixture.h"
#include "interface/UIPauseScreen.h"
#include "run/Player.h"
#include "run/RunSession.h"
#include "run/StateHash.h"
#include "units/TowerDB.h"

namespace td::test {
namespace {

class ResumeRunTest : public ScreenFixture {
  protected:
    std::unique_ptr<RunSession> session;

    void Open() {
        RunSession::Options o;
        o.autosave = true;
        o.shown = true;
        session = std::make_unique<RunSession>(o);
    }
    void TearDown() override {
        // The session ends first, so its destructor still runs while the base fixture is up.
        session.reset();
        ScreenFixture::TearDown();
    }
    // The assertion returns from this helper alone: a failed load is reported, but the calling
    // test carries on.
    static void Load(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        Frames(2);
    }
    // The program is ended (its session with it) and started again on the same store.
    void Restart() {
        session.reset();
        FreshRun();
        Open();
    }
    static UIResumeRun* Menu() { return engine::World::FindObjectOfType<UIResumeRun>(true); }
    static std::string Message() { return Menu()->lbMessage->text; }
};

TEST_F(ResumeRunTest, TheMenuResumesASavedRunWhereItWasAndPaused) {
    Open();
    Load("Demo_LinearLoop");
    for (int node : {20, 34, 48})
        ASSERT_TRUE(Player::Build(TowerDB::GetPrefab(0), Player::PlatformAt(0), node));
    Player::Spawn();
    Frames(400);
    session->SaveNow();  // the window closes
    // No frame runs between the save and these two readings, so they describe exactly the saved
    // moment.
    const std::uint64_t state = GameStateHash();
    const std::vector<int> held = RscManager::GetResourceList();

    Restart();
    Load("Main");
    ASSERT_TRUE(Menu()->buttonResume.IsActive());
    EXPECT_NE(Message().find("Demo_LinearLoop"), std::string::npos) << Message();
    ClickOn(Find("ButtonResume"));
    // The cap of 100 calls keeps a resume that never gets back to recording from hanging the test;
    // the assertion below then reports it.
    for (int i = 0; i < 100 && session->mode() != RunSession::Mode::Recording; ++i)
        session->Frame(0.02, [](double seconds) { engine::Engine::Tick(seconds); });
    ASSERT_EQ(session->mode(), RunSession::Mode::Recording);
    EXPECT_EQ(GameStateHash(), state);
    EXPECT_EQ(RscManager::GetResourceList(), held);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 3u);
    EXPECT_TRUE(UIPauseScreen::IsOn()) << "handed back on the pause screen";
    EXPECT_TRUE(Player::IsPaused());
}

TEST_F(ResumeRunTest, ASavedRunThatCannotBePlayedIsClearedAndTheMenuSaysWhy) {
    Open();
    Load("Demo_LinearLoop");
    Frames(30);
    session->SaveNow();
    const std::string good = engine::Prefs::GetString(RunSession::kSaveKey);
    ASSERT_FALSE(good.empty());
    std::string damaged = good;
    // The searched text opens with ten characters before the value, so offset 10 lands on the "w"
    // of "window". Six characters replace six, which leaves the length and the structure intact.
    damaged.replace(damaged.find("\"player\":\"window\"") + 10, 6, "windoz");
    RunRecord fromElsewhere = *RunRecord::FromText(good).record;
    // Writing the record out again with ToText is expected to pass the checksum, so the refusal
    // comes from the data hash.
    fromElsewhere.dataHash = "0000000000000000";
    const struct {
        const char* what;
        std::string saved;
        const char* says;
    } cases[] = {
        {"a byte changed", damaged, "its checksum does not match"},
        {"cut short", good.substr(0, good.size() / 3), "cut short"},
        {"not a record", "garbage", "not a Vorn run record"},
        {"other game data", fromElsewhere.ToText(), "made with other game data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        engine::Prefs::SetString(RunSession::kSaveKey, c.saved);
        Load("Main");
        EXPECT_FALSE(Menu()->buttonResume.IsActive());
        EXPECT_NE(Message().find(c.says), std::string::npos) << Message();
        EXPECT_NE(Message().find("start afresh"), std::string::npos) << Message();
        EXPECT_FALSE(engine::Prefs::HasKey(RunSession::kSaveKey)) << "cleared";
    }
    Restart();
    Load("Main");
    EXPECT_FALSE(Menu()->buttonResume.IsActive()) << "nothing saved, nothing offered";
    EXPECT_EQ(Message(), "");
}

}  // namespace
}  // namespace td::test
