/*
 * Connects the pause panel's three buttons and ties its visibility to the player's pause state.
 * The static calls reach the panel through the shared instance, and open_ records whether this
 * panel holds a pause, so each Pause it makes is matched by one Resume.
 */
#include "interface/UIPauseScreen.h"

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UIButtonPress.h"
#include "run/Player.h"

namespace td {

TD_REGISTER_COMPONENT(UIPauseScreen);

void UIPauseScreen::Fields(engine::FieldList<UIPauseScreen>& f) {
    f.Add("buttonResume", &UIPauseScreen::buttonResume);
    f.Add("buttonRestart", &UIPauseScreen::buttonRestart);
    f.Add("buttonMainMenu", &UIPauseScreen::buttonMainMenu);
}

void UIPauseScreen::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIPauseScreen::Start() {
    BindPress(buttonResume, [](engine::GameObject*) { Hide(); });
    BindPress(buttonRestart, [](engine::GameObject*) { GameControl::RestartLevel(); });
    BindPress(buttonMainMenu, [](engine::GameObject*) { GameControl::MainMenu(); });
    // A Show that came before Start has already set open_; hiding here would then leave the game
    // paused with no panel.
    if (!open_) _Hide(true);
}

void UIPauseScreen::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIPauseScreen::Show() {
    if (UIPauseScreen* screen = instance.get()) screen->_ShowPause();
}

void UIPauseScreen::Hide() {
    if (UIPauseScreen* screen = instance.get()) screen->_HidePause();
}

bool UIPauseScreen::IsOn() {
    UIPauseScreen* screen = instance.get();
    return screen && screen->open_;
}

void UIPauseScreen::_ShowPause() {
    if (open_) return;             // a second Show would pause twice
    if (Player::Locked()) return;  // a replay is showing: its viewer pauses it
    open_ = true;
    Player::Pause();
    _Show(false, 0.25f);
}

void UIPauseScreen::_HidePause() {
    // Without an earlier successful show there is no pause of this panel's to undo, so Resume must
    // not be called.
    if (!open_) return;
    open_ = false;
    Player::Resume();
    _Hide(false, 0.25f);
}

// The static reference outlives the component; once it is emptied, Show and Hide do nothing and
// IsOn is false.
TD_PROCESS_RESET(ResetUIPauseScreen) {
    UIPauseScreen::instance.reset();
}

}  // namespace td
