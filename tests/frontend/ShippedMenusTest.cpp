/*
 * Plays the shipped menu scenes through real clicks and checks both what the player sees and what
 * is stored. The tests start from an empty store, load a scene, find its objects by name and click
 * them, giving scene changes that fade enough frames to finish. Progress is tested across runs: a
 * level is won, FreshRun stands in for a program restart, and the level select and the main menu
 * are loaded again to show that the win was remembered.
 */
#include <string>
#include <vector>

#include "audio/BackgroundMusic.h"
#include "core/GameControl.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "frontend/Demo_Menu.h"
#include "frontend/MainMenu.h"
#include "frontend/PlayPopupOpener.h"
#include "frontend/QualitySwitch.h"
#include "frontend/SoundSwitch.h"
#include "interface/ScreenFixture.h"
#include "interface/UIHelpScreen.h"
#include "interface/UIPerkScreen.h"
#include "perks/LevelCheck.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::Prefs;

// The game's own "Main" and "LevelSelect" scenes, as a fresh install sees them.
class ShippedMenusTest : public ScreenFixture {
  protected:
    // Loading also demands silence: each entry in the engine log becomes a failure of its own.
    // These failures do not stop the test, so one run reports all of them.
    void Load(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        Frames(2);
        for (const auto& entry : engine::Log::Entries()) ADD_FAILURE() << scene << " logged: " << entry.text;
    }
};

TEST_F(ShippedMenusTest, MainOffersPlayContinueHelpTheSwitchesAndThePerkScreen) {
    Load("Main");
    // The fallback of -1 tells a key that was never written from a stored 0, so this proves that
    // the defaults were really saved.
    EXPECT_EQ(Prefs::GetInt("music_on", -1), 1) << "first-start defaults";
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 1);
    ASSERT_NE(BackgroundMusic::Instance.get(), nullptr);
    EXPECT_EQ(audio->CurrentClip(*BackgroundMusic::Instance->m_audioSource)->name(), "music_menu");
    EXPECT_EQ(engine::World::FindObjectOfType<Demo_Menu>(), nullptr)
        << "no way round the level select's locks";

    MainMenu* menu = engine::World::FindObjectOfType<MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->ContinueLevel(), nullptr);
    EXPECT_EQ(menu->ContinueLevel()->sceneName, "Demo_Linear")
        << "a fresh install continues at the first level";
    EXPECT_EQ(menu->buttonContinue.lbMain->text, "Continue: Linear");
    EXPECT_EQ(Find("Stars")->GetComponent<engine::Text>()->text, "Stars 0/12");

    UIPerkScreen* perks = UIPerkScreen::instance.get();
    ASSERT_NE(perks, nullptr);
    EXPECT_TRUE(perks->gameObject()->activeSelf()) << "always open in the menu";
    // The screen lists one item per perk, bought or not; on a fresh install the count of purchases
    // below is still 0.
    EXPECT_EQ(perks->itemList.size(), PerkManager::GetPerkList().size());
    EXPECT_EQ(perks->lbPerkCount->text, "Purchased Perk: 0");

    // Switch the music off, then the sound: both stored and applied at once.
    ClickOn(Find("MusicSwitch"));
    EXPECT_EQ(Prefs::GetInt("music_on", -1), 0);
    EXPECT_EQ(BackgroundMusic::GetVolume(), 0.0f);
    EXPECT_EQ(Find("MusicSwitch")->GetComponent<SoundSwitch>()->label->text, "Music: Off");
    ClickOn(Find("SoundSwitch"));
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

    // The graphics switch: high until the player turns it down, then low from the next frame on,
    // and saved.
    const engine::Text* graphics = Find("QualitySwitch")->GetComponent<QualitySwitch>()->label.get();
    // The same label object is read again after each click, so the switch has to rewrite its text
    // in place.
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->text, "Graphics: High");
    ClickOn(Find("QualitySwitch"));
    EXPECT_EQ(engine::GraphicsQuality::Level(), engine::QualityLevel::Low);
    EXPECT_EQ(Prefs::GetString(engine::GraphicsQuality::kPrefsKey), "low");
    EXPECT_EQ(graphics->text, "Graphics: Low");
    // The second click has to lead back to high and store that too, which shows that the switch
    // toggles and does not merely lower the quality.
    ClickOn(Find("QualitySwitch"));
    EXPECT_EQ(Prefs::GetString(engine::GraphicsQuality::kPrefsKey), "high");

    ClickOn(Find("ButtonHelp"));
    ASSERT_NE(UIHelpScreen::instance.get(), nullptr);
    EXPECT_TRUE(UIHelpScreen::IsOn());
    ClickOn(Find("ButtonClose"));
    EXPECT_FALSE(UIHelpScreen::IsOn());

    ClickOn(Find("ButtonPlay"));
    // The scene changes at the end of the fade, so the active scene would still be "Main" if it
    // were read right after the click.
    Frames(20);  // the fade
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelect");
}

// The simple level list of its own scene: every level by name, with its description on hover.
TEST_F(ShippedMenusTest, TheLevelListOffersTheFourLevels) {
    Load("Demo_Menu");
    Demo_Menu* menu = engine::World::FindObjectOfType<Demo_Menu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttonList.size(), 4u);
    for (const UIButton& b : menu->buttonList) EXPECT_NE(b.button.get(), nullptr);
    ClickOn(Find("Level1"));
    // This list is checked straight after the click, with no wait for a fade as with the main
    // menu's Play button.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Demo_Linear");
}

TEST_F(ShippedMenusTest, LevelSelectShowsOnlyTheFirstLevelOpenOnAFreshInstall) {
    Load("LevelSelect");
    // The order matters: entry i belongs to the object named Page i+1. For i = 2 that is Page3,
    // which loads Demo_BranchingPath and carries the level code lvl_Demo_BranchingPath.
    const std::vector<std::string> scenes = {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath",
                                             "Demo_Platform"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(scenes[static_cast<std::size_t>(i)]);
        GameObject* page = Find("Page" + std::to_string(i + 1));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetComponent<PlayPopupOpener>()->sceneLoad, scenes[static_cast<std::size_t>(i)]);
        LevelCheck* check = page->GetComponent<LevelCheck>();
        // The first page has no LevelCheck at all, so nothing could lock it. The loop has to move
        // on here, because the checks below read through that pointer.
        if (i == 0) {
            EXPECT_EQ(check, nullptr) << "the first level is always open";
            continue;
        }
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->LevelCode, "lvl_" + scenes[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(check->IsLocked());
        EXPECT_TRUE(check->LockedbackGroundGO->activeSelf());
    }
    ClickOn(Find("Page1"));
    GameObject* popup = Find("PlayPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Find("Heading")->GetComponent<engine::Text>()->text, "Level # 1");
}

TEST_F(ShippedMenusTest, AWonLevelOpensTheNextOneOnTheLevelSelectOfTheNextRun) {
    Load("Main");
    ClickOn(Find("ButtonContinue"));
    Frames(20);  // the fade into the level
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Demo_Linear") << "the menu's first level";
    Frames(2);
    ASSERT_NE(GameControl::instance.get(), nullptr);
    // The level is ended at once instead of being played. The assertion after it matters, because
    // without a win the lock checks below would say nothing about progress.
    GameControl::EndGame();
    ASSERT_TRUE(GameControl::HasPlayerWon());

    // FreshRun has to leave the stored preferences alone; the win reaches the level select through
    // them.
    FreshRun();
    Load("LevelSelect");
    LevelCheck* second = Find("Page2")->GetComponent<LevelCheck>();
    EXPECT_FALSE(second->IsLocked());
    EXPECT_FALSE(second->LockedbackGroundGO->activeSelf());
    // One win opens one level: the third page stays locked until the second level is won as well.
    EXPECT_TRUE(Find("Page3")->GetComponent<LevelCheck>()->IsLocked());
    ClickOn(Find("Page2"));
    EXPECT_EQ(Find("Heading")->GetComponent<engine::Text>()->text, "Level # 2");
    ClickOn(Find("Play"));
    Frames(20);  // the fade into the level
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Demo_LinearLoop");

    // The main menu's Continue now goes to the level the win opened.
    FreshRun();
    Load("Main");
    // The second level was entered above but not won, so Continue stays on it and does not move on
    // to the third.
    ClickOn(Find("ButtonContinue"));
    Frames(20);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Demo_LinearLoop");
}

}  // namespace
}  // namespace td::test
