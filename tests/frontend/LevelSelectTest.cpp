/*
 * Plays through the level selection scene as a player would: pages are clicked, one of two pop-ups
 * opens, and Play fades to the chosen level. What a page does depends on the preference store, so
 * tests write or clear preferences first and load the scene afterwards. The helpers reach both
 * pop-ups through the components on page 2, which means LevelSelect must be the active scene when
 * they are called. Later tests cover refused fades, a win that unlocks the next level across a
 * restart, and loading by build index.
 */
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "frontend/LevelController.h"
#include "frontend/LockedPopupOpener.h"
#include "frontend/PlayPopupOpener.h"
#include "interface/SceneFader.h"
#include "interface/ScreenFixture.h"
#include "perks/LevelCheck.h"
#include "perks/LevelStars.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::Prefs;

// tests/data/menus/scenes/LevelSelect: Page1 (Level1, no lock check: always open, 2 stars) and
// Page2 (Level2, lock check on the key "Level2", 1 star), a locked pop-up and a play pop-up.
class LevelSelectTest : public ScreenFixture {
  protected:
    LevelSelectTest() : ScreenFixture(TD_TEST_DATA_DIR "/menus") {}
    // The extra frame lets the new scene's components start before anything is read. A failed load
    // ends just this helper, not the calling test.
    static void Load(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Frames(1);
    }
    static GameObject* LockedPopup() { return Page(2)->GetComponent<LockedPopupOpener>()->popup.get(); }
    // Also used after a click on page 1, so the test requires both pages to open one shared
    // pop-up.
    static GameObject* PlayPopup() { return Page(2)->GetComponent<PlayPopupOpener>()->popup.get(); }
    static GameObject* Page(int n) { return Find("Page" + std::to_string(n)); }
    // Looks at direct children and returns the first with this name, or null.
    static GameObject* PopupChild(const char* name) {
        engine::Transform* t = PlayPopup()->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i)->gameObject();
        return nullptr;
    }
    // The stars all share the name "Star", so they are counted instead of looked up. A star counts
    // by its own active flag: two switched on and one off gives 2.
    static int StarsShown() {
        int shown = 0;
        engine::Transform* t = PlayPopup()->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name == "Star" && t->GetChild(i)->gameObject()->activeSelf())
                ++shown;
        return shown;
    }
    static std::string Heading() { return PopupChild("Heading")->GetComponent<engine::Text>()->text; }
};

TEST_F(LevelSelectTest, ALockedLevelShowsLockedOpensOnlyTheLockedPopupAndLoadsNothing) {
    Load("LevelSelect");
    LevelCheck* check = Page(2)->GetComponent<LevelCheck>();
    // Nothing was stored under "Level2", and a missing value counts as locked.
    EXPECT_EQ(check->getLevelLock(), "Locked");
    EXPECT_TRUE(check->LockedbackGroundGO->activeSelf());
    EXPECT_FALSE(check->ULBackground->activeSelf());
    EXPECT_EQ(Page(2)->GetComponent<engine::AudioSource>()->clip->name(), "sfx_button_locked");

    ClickOn(Page(2));
    EXPECT_TRUE(LockedPopup()->activeSelf());
    EXPECT_FALSE(PlayPopup()->activeSelf());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelect");
}

TEST_F(LevelSelectTest, AnUnlockedLevelOpensThePlayPopupWhosePlayLoadsItByName) {
    struct Case {
        const char* name;
        int page;
        const char* storedValue;  // under "Level2"; null: none
        const char* heading;
        int stars;
        const char* scene;
    };
    // Together with the locked test these rows pin down the rule: no value or "Locked" keeps the
    // level shut, while another value such as "yes" opens it.
    const std::vector<Case> cases = {
        {"first level without a lock check", 1, nullptr, "Level # 1", 2, "Level1"},
        {"unlocked by a win", 2, "UnLocked", "Level # 2", 1, "Level2"},
        {"any value but Locked", 2, "yes", "Level # 2", 1, "Level2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the "UnLocked" written by the second case would still be there for the
        // third.
        Prefs::DeleteAll();
        if (c.storedValue) Prefs::SetString("Level2", c.storedValue);
        // The stars shown are the level's best, kept by an earlier win.
        Prefs::SetInt(std::string(LevelStars::kKeyPrefix) + c.scene, c.stars);
        Load("LevelSelect");
        // Page 1 has no LevelCheck, so there is nothing to ask there.
        if (c.page == 2) {
            EXPECT_FALSE(Page(2)->GetComponent<LevelCheck>()->LockedbackGroundGO->activeSelf());
            EXPECT_TRUE(Page(2)->GetComponent<LevelCheck>()->ULBackground->activeSelf());
        }
        ClickOn(Page(c.page));
        // Fatal, since the heading, stars and Play button below are those of the opened pop-up.
        ASSERT_TRUE(PlayPopup()->activeSelf());
        EXPECT_FALSE(LockedPopup()->activeSelf());
        EXPECT_EQ(Heading(), c.heading);
        EXPECT_EQ(StarsShown(), c.stars);
        ClickOn(PopupChild("Play"));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelect") << "the screen fades out first";
        EXPECT_TRUE(SceneFader::IsFading());
        Frames(20);  // 0.4 s of frames, past the fade out
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, c.scene);
        // With 0.02 s a frame this makes 0.8 s since the click, enough for the fade out and the
        // fade in.
        Frames(20);
        EXPECT_FALSE(SceneFader::IsFading()) << "the new scene has faded in";
    }
}

TEST_F(LevelSelectTest, AFadeToAnUnknownSceneOrDuringAnotherFadeIsRefusedAndSaysWhy) {
    Load("LevelSelect");
    // Starts from an empty log so that the messages found below come from these calls.
    engine::Log::Clear();
    EXPECT_FALSE(SceneFader::FadeToScene("NoSuchLevel"));
    EXPECT_FALSE(SceneFader::IsFading());
    EXPECT_TRUE(engine::Log::Contains("cannot fade to unknown scene 'NoSuchLevel'"));

    ASSERT_TRUE(SceneFader::FadeToScene("Level1"));
    // Level2 is a scene that can be loaded, so the running fade is the reason for this refusal.
    EXPECT_FALSE(SceneFader::FadeToScene("Level2"));
    EXPECT_TRUE(engine::Log::Contains("a scene fade is already running; 'Level2' is not loaded"));
    Frames(40);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Level1") << "the first fade goes on";
}

TEST_F(LevelSelectTest, AWinUnlocksTheNextLevelAndItStaysUnlockedAfterARestart) {
    struct Case {
        const char* name;
        int life;  // 0: the level is lost
        const char* expected;
    };
    // The lost case shows that merely finishing Level1 is not enough; the win differs from it just
    // in the remaining life, 5 instead of 0.
    for (const Case& c : {Case{"lost", 0, "Locked"}, Case{"won", 5, "UnLocked"}}) {
        SCOPED_TRACE(c.name);
        FreshRun();
        Prefs::DeleteAll();
        Load("Level1");
        // Set after the load, because the level's own GameControl must exist first. EndGame then
        // judges the result from this value.
        GameControl::instance->life = c.life;
        GameControl::EndGame();
        EXPECT_EQ(GameControl::HasPlayerWon(), c.life > 0);

        // The program ends; the next run reads the store from disk.
        FreshRun();
        Load("LevelSelect");
        EXPECT_EQ(Page(2)->GetComponent<LevelCheck>()->getLevelLock(), c.expected);
        ClickOn(Page(2));
        // One pop-up opens and the other stays shut: play after the win, locked after the loss.
        EXPECT_EQ(PlayPopup()->activeSelf(), c.life > 0);
        EXPECT_EQ(LockedPopup()->activeSelf(), c.life == 0);
    }
}

TEST_F(LevelSelectTest, LevelControllerOpensLevelsByBuildIndex) {
    Load("LevelSelect");
    // Build indices are not level numbers: index 3 is Level2. The scene is active as soon as the
    // call returns, with no fade to wait for.
    EXPECT_TRUE(LevelController::OpenLevel(3));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Level2");
    EXPECT_FALSE(LevelController::OpenLevel(99)) << "no such scene: nothing loads";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Level2");
}

}  // namespace
}  // namespace td::test
