/*
 * Drives the pause and game over screens from opening to closing and checks the time scale, the
 * fade, the visible buttons and the scene that gets loaded. Screens are opened by their static
 * Show calls, by the game over event or by the Escape key. Each case loads its level anew, so an
 * earlier case's screen does not linger. The time scale is process-wide, so tests that change it
 * take care of what the next case finds.
 */
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "core/Vorn.h"
#include "engine/input/ScriptedInput.h"
#include "interface/ScreenFixture.h"
#include "interface/UIControl.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIHUDButton.h"
#include "interface/UIPauseScreen.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::Time;

class PauseAndGameOverTest : public ScreenFixture {
  protected:
    // The level scenes of tests/data/menus with a shipped screen prefab added.
    GameObject* LoadLevelWith(const std::string& prefab, const std::string& scene = "Level1") {
        // The data root changes twice: the scene comes from the test data, the screen prefab from
        // the shipped data, and afterwards the root returns to the test data so that scenes loaded
        // later by the screen's buttons are found there. The single frame at the end lets the
        // screen start, after which it is hidden.
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene));
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        GameObject* screen = Spawn(prefab);
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
        Frames(1);
        return screen;
    }
};

TEST_F(PauseAndGameOverTest, PauseStopsTheClockAndResumeRestoresTheScaleItFound) {
    // Scales other than 1 show that resuming brings back the stored value and not a fixed default.
    for (float scale : {1.0f, 3.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        GameObject* root = LoadLevelWith("UIPauseScreen");
        ASSERT_NE(root, nullptr);
        UIPauseScreen* pause = root->GetComponent<UIPauseScreen>();
        EXPECT_FALSE(root->activeSelf()) << "starts hidden";

        // Must be set before Show, which remembers the scale it finds.
        Time::SetTimeScale(scale);
        UIPauseScreen::Show();
        UIPauseScreen::Show();  // a second press of pause must not remember 0
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(root->activeSelf());
        // The fade runs on real time although the game clock stands still.
        const float gameTime = Time::time();
        Frames(15);
        EXPECT_EQ(Time::time(), gameTime);
        EXPECT_FLOAT_EQ(pause->canvasGroup->alpha, 1.0f);

        ClickOn(pause->buttonResume.rootObj.get());
        // The clock runs again as soon as the button is clicked, while the screen object needs
        // further frames to fade before it is switched off.
        EXPECT_FLOAT_EQ(Time::timeScale(), scale);
        Frames(15);
        EXPECT_FALSE(root->activeSelf()) << "faded out and switched off";
        EXPECT_FALSE(UIPauseScreen::IsOn());
    }
}

TEST_F(PauseAndGameOverTest, GameOverScreenShowsTheOutcomeWithItsButtons) {
    struct Case {
        bool won;
        const char* message;
        bool continueShown;
        bool restartShown;
    };
    // Continue is offered only after a win and restart only after a loss; the main menu button is
    // there in both cases.
    for (const Case& c :
         {Case{true, "Level Completed", true, false}, Case{false, "Game Over", false, true}}) {
        SCOPED_TRACE(c.message);
        GameObject* root = LoadLevelWith("UIGameOverScreen");
        UIGameOverScreen* screen = root->GetComponent<UIGameOverScreen>();
        EXPECT_FALSE(root->activeSelf()) << "starts hidden";
        Time::SetTimeScale(0.0f);  // a lost level stops the clock; the screen still fades in
        UIGameOverScreen::Show(c.won);
        Frames(15);
        EXPECT_TRUE(root->activeSelf());
        EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.0f);
        EXPECT_EQ(screen->lbGameOverMsg->text, c.message);
        EXPECT_EQ(screen->buttonContinue.IsActive(), c.continueShown);
        EXPECT_EQ(screen->buttonRestart.IsActive(), c.restartShown);
        EXPECT_TRUE(screen->buttonMainMenu.IsActive());
        // Undoes the stopped clock before the next case loads its level.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(PauseAndGameOverTest, TheEndOfTheGameOpensTheGameOverScreenThroughTheController) {
    struct Case {
        const char* name;
        bool screen;
        bool won;
        const char* message;
    };
    for (const Case& c : {Case{"won", true, true, "Level Completed"}, Case{"lost", true, false, "Game Over"},
                          Case{"no screen in the scene", false, false, ""}}) {
        SCOPED_TRACE(c.name);
        GameObject* root = c.screen ? LoadLevelWith("UIGameOverScreen") : nullptr;
        // Without a screen the level is loaded directly, and root stays null, so the loop must
        // leave through the continue below before root is used.
        if (!c.screen) {
            engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
            ASSERT_TRUE(engine::SceneManager::LoadScene("Level1"));
        }
        // The game over event reaches the screen through a UIControl, which gets one frame to
        // start before the event is sent.
        engine::World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        Frames(1);
        Vorn::OnGameOver(c.won);
        Frames(15);
        if (!c.screen) {
            // Also shows that the screens of the two earlier cases went away with their scenes.
            EXPECT_EQ(UIGameOverScreen::instance.get(), nullptr);
            continue;
        }
        auto* screen = root->GetComponent<UIGameOverScreen>();
        EXPECT_TRUE(root->activeSelf());
        EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.0f);
        EXPECT_EQ(screen->lbGameOverMsg->text, c.message);
    }
}

TEST_F(PauseAndGameOverTest, EscapeTogglesThePauseScreenAndOtherKeysWaitForTheResume) {
    for (float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        GameObject* root = LoadLevelWith("UIPauseScreen");
        engine::World::CreateGameObject("HUDButtons")->AddComponent<UIHUDButton>();
        Frames(1);
        Time::SetTimeScale(scale);
        engine::ScriptedInput script;
        // The checks fall after 18, 38 and 58 frames, between and after the key presses at 1, 20
        // and 40. The first Escape pauses, F is pressed while paused, and the second Escape
        // resumes with 18 frames left for the fade.
        script.KeyPress(1, engine::KeyCode::Escape)
            .KeyPress(20, engine::KeyCode::F)
            .KeyPress(40, engine::KeyCode::Escape);
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(script));
        Frames(18);
        EXPECT_TRUE(UIPauseScreen::IsOn());
        EXPECT_TRUE(root->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        Frames(20);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "fast-forward does not run the clock behind the pause screen";
        Frames(20);
        EXPECT_FALSE(UIPauseScreen::IsOn());
        EXPECT_FALSE(root->activeSelf()) << "faded out";
        EXPECT_FLOAT_EQ(Time::timeScale(), scale);
        // Takes the used script away before the next case installs its own.
        engine::Input::SetBackend(nullptr);
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(PauseAndGameOverTest, ScreenButtonsLoadTheirScenesAndResetTheClock) {
    enum class Press { Continue, Restart, MainMenu, PauseRestart, PauseMainMenu };
    struct Case {
        const char* name;
        Press press;
        bool won;
        const char* scene;
    };
    const std::vector<Case> cases = {
        {"continue after a win", Press::Continue, true, "Level2"},
        {"restart after a loss", Press::Restart, false, "Level1"},
        {"main menu after a win", Press::MainMenu, true, "Menu"},
        {"restart from the pause screen", Press::PauseRestart, false, "Level1"},
        {"main menu from the pause screen", Press::PauseMainMenu, false, "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool paused = c.press == Press::PauseRestart || c.press == Press::PauseMainMenu;
        GameObject* root = LoadLevelWith(paused ? "UIPauseScreen" : "UIGameOverScreen");
        GameObject* target = nullptr;
        if (paused) {
            // Pausing at 3 makes the final check meaningful: leaving through a scene button must
            // give 1, whereas resuming would bring back 3.
            Time::SetTimeScale(3.0f);
            UIPauseScreen::Show();
            auto* pause = root->GetComponent<UIPauseScreen>();
            target =
                (c.press == Press::PauseRestart ? pause->buttonRestart : pause->buttonMainMenu).rootObj.get();
        } else {
            // The outcome has to suit the button under test, since continue is active only after a
            // win and restart only after a loss.
            UIGameOverScreen::Show(c.won);
            auto* over = root->GetComponent<UIGameOverScreen>();
            target = (c.press == Press::Continue  ? over->buttonContinue
                      : c.press == Press::Restart ? over->buttonRestart
                                                  : over->buttonMainMenu)
                         .rootObj.get();
        }
        // Lets the fade finish, so the click lands on a fully shown screen.
        Frames(15);
        // A marker that only a fresh load of the scene removes.
        engine::World::CreateGameObject("Marker");
        ClickOn(target);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, c.scene);
        // In the restart cases the scene is called Level1 before and after the click, so only the
        // missing marker proves that it was loaded again.
        EXPECT_EQ(Find("Marker"), nullptr) << "the scene was loaded again";
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    }
}

}  // namespace
}  // namespace td::test
