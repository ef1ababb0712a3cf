/*
 * Shows the result of a level and passes the player's choice on to the game control. The static
 * calls go through the one registered instance, and shown_ records whether the panel is meant to
 * be up, which keeps Start and Hide from acting against the current state.
 */
#include "interface/UIGameOverScreen.h"

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UIButtonPress.h"

namespace td {

TD_REGISTER_COMPONENT(UIGameOverScreen);

void UIGameOverScreen::Fields(engine::FieldList<UIGameOverScreen>& f) {
    f.Add("lbGameOverMsg", &UIGameOverScreen::lbGameOverMsg);
    f.Add("buttonContinue", &UIGameOverScreen::buttonContinue);
    f.Add("buttonRestart", &UIGameOverScreen::buttonRestart);
    f.Add("buttonMainMenu", &UIGameOverScreen::buttonMainMenu);
}

// The base class sets itself up before the claim, so that part runs even when the claim fails.
void UIGameOverScreen::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIGameOverScreen::Start() {
    BindPress(buttonContinue, [](engine::GameObject*) { GameControl::NextLevel(); });
    BindPress(buttonRestart, [](engine::GameObject*) { GameControl::RestartLevel(); });
    BindPress(buttonMainMenu, [](engine::GameObject*) { GameControl::MainMenu(); });
    // Show can come before Start; hiding without this check would take away a panel that was just
    // asked for.
    if (!shown_) _Hide(true);
}

void UIGameOverScreen::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIGameOverScreen::Show(bool playerWon) {
    if (UIGameOverScreen* screen = instance.get()) screen->_ShowGameOver(playerWon);
}

// Acts only on a panel that is up, so a second call does not start another fade.
void UIGameOverScreen::Hide() {
    if (UIGameOverScreen* screen = instance.get())
        if (screen->shown_) {
            screen->shown_ = false;
            screen->_Hide(false, 0.25f);
        }
}

void UIGameOverScreen::_ShowGameOver(bool playerWon) {
    if (engine::Text* label = lbGameOverMsg.get()) label->text = playerWon ? kWonText : kLostText;
    // One of these two buttons is on and the other off, whatever the earlier result was; the main
    // menu button is left alone.
    buttonContinue.SetActive(playerWon);
    buttonRestart.SetActive(!playerWon);
    shown_ = true;
    _Show(false, 0.25f);
}

TD_PROCESS_RESET(ResetUIGameOverScreen) {
    UIGameOverScreen::instance.reset();
}

}  // namespace td
