/*
 * Opens and closes the help panel and lets any button call it up. A HelpButton follows its
 * reference to the screen when pressed, and Open wakes the object before showing it. The open_
 * flag carries that request over to Start, which may run only after the first opening.
 */
#include "interface/UIHelpScreen.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Button.h"
#include "interface/UIButtonPress.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UIHelpScreen);
TD_REGISTER_COMPONENT(HelpButton);

void UIHelpScreen::Fields(FieldList<UIHelpScreen>& f) {
    f.Add("buttonClose", &UIHelpScreen::buttonClose);
}

void UIHelpScreen::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIHelpScreen::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIHelpScreen::Start() {
    BindPress(buttonClose, [this](GameObject*) { Close(); });
    // On the first opening open_ is already set when this runs; hiding regardless would close the
    // panel the player just asked for.
    if (!open_) _Hide(true);
}

void UIHelpScreen::Open() {
    // The object has to be active before _Show, since it may never have been awake until now.
    gameObject()->SetActive(true);
    open_ = true;
    _Show(true);
}

void UIHelpScreen::Close() {
    if (!open_) return;
    open_ = false;
    _Hide(true);
}

bool UIHelpScreen::IsOn() {
    const UIHelpScreen* screen = instance.get();
    return screen && screen->open_;
}

void HelpButton::Fields(FieldList<HelpButton>& f) {
    f.Add("screen", &HelpButton::screen);
}

void HelpButton::Start() {
    // On an object without a Button nothing is wired, and with no screen set a press does nothing.
    if (auto* button = gameObject()->GetComponent<Button>())
        button->onClick.AddListener([this] {
            if (UIHelpScreen* help = screen.get()) help->Open();
        });
}

TD_PROCESS_RESET(ResetUIHelpScreen) {
    UIHelpScreen::instance = {};
}

}  // namespace td
