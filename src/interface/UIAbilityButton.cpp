/*
 * Runs the ability bar. Start gives each ability in the manager's list a button, and NewAbility
 * later appends or refreshes one through the same AddButton. The button index, the slider index
 * and the ability's instanceID are one shared number, which is how a press finds its ability. A
 * press activates at once, selects the button for a second tap in touch mode, or starts aiming
 * through UIControl. The activation event then ends the selection and marks the button as used,
 * and Update drives the slider until the cooldown is over.
 */
#include "interface/UIAbilityButton.h"

#include "abilities/AbilityManager.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/UI.h"
#include "interface/UIButtonPress.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"
#include "run/Player.h"

namespace td {

using namespace engine;

// The two selection indices are run-time state and stay out of this list.
void UIAbilityButton::Fields(FieldList<UIAbilityButton>& f) {
    f.Add("abilityButtons", &UIAbilityButton::abilityButtons);
    f.Add("cooldownSlider", &UIAbilityButton::cooldownSlider);
    f.Add("buttonClearSelect", &UIAbilityButton::buttonClearSelect);
}

void UIAbilityButton::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIAbilityButton::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIAbilityButton::OnEnable() {
    // The handler captures a raw this, so the subscription must not outlast the component;
    // OnDisable gives it up.
    activateSub =
        Subscription(Vorn::onActivateAbilityE,
                     Vorn::onActivateAbilityE.Subscribe([this](Ability* a) { OnActivateAbility(a); }));
}

void UIAbilityButton::OnDisable() {
    activateSub.Release();
}

namespace {

// An empty reference is skipped, so a button may lack its highlight or alternate image.
void SetShown(const Ref<Image>& image, bool shown) {
    if (Image* img = image.get()) img->gameObject()->SetActive(shown);
}

// The ability the interaction controller or the ability manager is aiming; -1 for none.
int AimedAbility() {
    // The manager's own selection mode is asked first; the controller's pending index counts only
    // when the manager is not selecting.
    if (AbilityManager::InTargetSelectionMode()) return AbilityManager::GetPendingTargetAbilityIndex();
    return UIControl::GetPendingAbilityIdx();
}

// The slider is found by position: it has to sit on the first child of the button's root. A null
// object or one without children gives null, which Update accepts.
Slider* FirstChildSlider(GameObject* obj) {
    if (!obj) return nullptr;
    const auto& children = obj->transform()->children();
    return children.empty() ? nullptr : children.front()->gameObject()->GetComponent<Slider>();
}

}  // namespace

// The -1 that stands for no selection gives null here, so callers can pass the selection indices
// without testing them. The pointer leads into the vector and goes stale once AddButton appends a
// button.
UIButton* UIAbilityButton::ButtonAt(int idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= abilityButtons.size()) return nullptr;
    return &abilityButtons[static_cast<std::size_t>(idx)];
}

void UIAbilityButton::SetButtonLook(UIButton& button, const Ability& ability) {
    if (Image* img = button.imgMain.get()) img->sprite = ability.icon;
    if (Text* label = button.lbMain.get()) label->text = ability.GetUseLimitText();
}

// Serves both a new position and an occupied one, and idx may be at most the current button count.
// With one button, idx 0 works on that button, idx 1 appends a copy, and idx 3 fits neither branch
// and ends in the second warning.
void UIAbilityButton::AddButton(int idx, const Ability& ability) {
    if (abilityButtons.empty() || !abilityButtons[0].rootObj.get()) {
        Log::Warning("INTERFACE: UIAbilityButton has no first button to copy");
        return;
    }
    const auto i = static_cast<std::size_t>(idx);
    // A button is bound (callbacks, slider) once; a replaced ability only changes its look.
    const bool fresh = i >= cooldownSlider.size();
    // cooldownSlider grows only when a button is bound, so its length tells which ones are. Start
    // empties it, which makes index 0 fresh although its button already exists.
    if (idx == 0) {
        if (fresh) abilityButtons[0].Init();
    } else if (i == abilityButtons.size()) {
        UIButton copy =
            UIButton::Clone(abilityButtons[0].rootObj.get(), "Button" + std::to_string(idx), glm::vec3(0.0f));
        // The copy takes the first button's state of the moment; it starts idle.
        SetShown(copy.imgHighlight, false);
        SetShown(copy.imgAlt, false);
        abilityButtons.push_back(copy);
    }
    if (i >= abilityButtons.size()) {
        Log::Warning("INTERFACE: no ability button " + std::to_string(idx) + " to show " + ability.name);
        return;
    }
    UIButton& button = abilityButtons[i];
    // Start switches the first button off when the list is empty, so an ability added later has to
    // switch it on again.
    button.SetActive(true);
    SetButtonLook(button, ability);
    if (!fresh) return;

    if (cooldownSlider.size() <= i) cooldownSlider.resize(i + 1);
    cooldownSlider[i] = FirstChildSlider(button.rootObj.get());
    // The handlers hold a Ref and test it on each call, so a press that comes after the bar is
    // gone does nothing.
    Ref<UIAbilityButton> self(this);
    // A finger's enter and exit come with its tap: in touch mode the tap's own card stays.
    button.SetCallback(
        [self](GameObject* o) {
            if (self.get() && !UIControl::InTouchMode()) self->OnHoverButton(o);
        },
        [self](GameObject* o) {
            if (self.get() && !UIControl::InTouchMode()) self->OnExitButton(o);
        },
        [self](GameObject* o, int id) {
            if (self.get()) self->OnAbilityButton(o, id);
        },
        nullptr);
}

void UIAbilityButton::Start() {
    Ref<UIAbilityButton> self(this);
    BindPress(buttonClearSelect, [self](GameObject*) {
        if (self.get()) ClearSelect();
    });
    buttonClearSelect.SetActive(false);
    // Without an ability manager the bar has nothing to offer.
    if (!AbilityManager::IsEnabled()) {
        started = true;
        _Hide(true);
        return;
    }
    // Buttons beyond the first would count as existing and be used without a fresh copy, so the
    // bar is cut back to its template. The empty check matters because resize(1) on an empty list
    // would create a button with no object.
    cooldownSlider.clear();
    if (!abilityButtons.empty()) abilityButtons.resize(1);
    const std::vector<Ability>& list = AbilityManager::GetAbilityList();
    for (std::size_t i = 0; i < list.size(); i++) AddButton(static_cast<int>(i), list[i]);
    // The first button is the source of later copies, so an empty list hides it and does not
    // remove it.
    if (list.empty() && !abilityButtons.empty()) abilityButtons[0].SetActive(false);
    started = true;
}

void UIAbilityButton::NewAbility(Ability* ability) {
    UIAbilityButton* self = instance.get();
    // Before the bar starts, its start takes the manager's whole list.
    if (!self || !ability || !self->started || !AbilityManager::IsEnabled()) return;
    // instanceID is the ability's position: a replacement refreshes its button, an addition appends.
    self->AddButton(ability->instanceID, *ability);
}

// Clears only the highlight and the index; the card and buttonClearSelect are left to the caller.
void UIAbilityButton::ClearTouchModeSelect() {
    if (UIButton* button = ButtonAt(touchModeButtonIdx)) SetShown(button->imgHighlight, false);
    touchModeButtonIdx = -1;
}

void UIAbilityButton::ShowTooltip(int idx) {
    const Ability* ability = AbilityManager::GetAbility(idx);
    UIButton* button = ButtonAt(idx);
    if (!ability || !button) return;
    UITooltip::Show(ability, UI::GetCorner(button->rectT.get(), 2), 3, glm::vec3(0, 0.25f, 0));
}

void UIAbilityButton::OnHoverButton(GameObject* butObj) {
    ShowTooltip(UI::GetItemIndex(butObj, abilityButtons));
}

void UIAbilityButton::OnExitButton(GameObject*) {
    UITooltip::Hide();
}

void UIAbilityButton::OnAbilityButton(GameObject* butObj, int) {
    const int idx = UI::GetItemIndex(butObj, abilityButtons);
    // The aim highlight goes first, so the cancelling return below has no highlight to clean up.
    if (UIButton* pending = ButtonAt(pendingTgtSelectIdx)) SetShown(pending->imgHighlight, false);
    pendingTgtSelectIdx = -1;

    // A second press on the button of the ability being aimed cancels the aim.
    if (UIControl::InTargetSelectionMode() && AimedAbility() == idx) {
        UIControl::ClearSelectedAbility();
        buttonClearSelect.SetActive(false);
        return;
    }
    if (!AbilityManager::ConfirmReady(idx)) return;  // pop-up and invalid-action sound

    const bool needsTarget = AbilityManager::RequireTargetSelection(idx);
    // An ability without a target takes two taps in touch mode. The first tap on button 2 changes
    // touchModeButtonIdx from -1 to 2 and shows the card; the second finds them equal and falls
    // through to the activation. An ability that needs a target skips this, since choosing the
    // target is already a second step.
    if (UIControl::InTouchMode() && !needsTarget) {
        if (touchModeButtonIdx != idx) {
            ClearTouchModeSelect();
            touchModeButtonIdx = idx;
            if (UIButton* button = ButtonAt(idx)) SetShown(button->imgHighlight, true);
            ShowTooltip(idx);
            buttonClearSelect.SetActive(true);
            return;
        }
    }
    // Whatever was selected or aimed before gives way to this ability.
    ClearTouchModeSelect();
    if (UIControl::InTargetSelectionMode()) UIControl::ClearSelectedAbility();

    UIButton* button = ButtonAt(idx);
    if (!needsTarget) {
        // The zero position carries no meaning: only abilities that need no target get here.
        Player::ActivateAbility(idx, glm::vec3(0.0f));
        if (const Ability* ability = AbilityManager::GetAbility(idx); ability && button)
            SetButtonLook(*button, *ability);
        return;
    }
    UIControl::SelectAbility(idx);
    if (button) SetShown(button->imgHighlight, true);
    buttonClearSelect.SetActive(true);
    // Kept so that the next press on the bar can find this highlight and clear it.
    pendingTgtSelectIdx = idx;
}

// Works from the event and not from the press, so an aimed ability that fires well after its
// button was pressed still resets the bar.
void UIAbilityButton::OnActivateAbility(Ability* ability) {
    if (!ability) return;
    if (UIButton* button = ButtonAt(ability->instanceID)) {
        SetButtonLook(*button, *ability);
        SetShown(button->imgAlt, true);
        SetShown(button->imgHighlight, false);
    }
    buttonClearSelect.SetActive(false);
    UITooltip::Hide();
    pendingTgtSelectIdx = -1;
}

void UIAbilityButton::ClearSelect() {
    UIAbilityButton* self = instance.get();
    if (!self) {
        UIControl::ClearSelectedAbility();
        return;
    }
    // A touch selection exists only on the bar, so dropping it there is enough; an aim lives in
    // UIControl and has to be cancelled there as well.
    if (self->touchModeButtonIdx >= 0) {
        self->ClearTouchModeSelect();
    } else {
        UIControl::ClearSelectedAbility();
        for (UIButton& button : self->abilityButtons) SetShown(button.imgHighlight, false);
    }
    // The aimed button is idle again; a later press must not take it for pending.
    self->pendingTgtSelectIdx = -1;
    self->buttonClearSelect.SetActive(false);
    UITooltip::Hide();
}

void UIAbilityButton::Update() {
    const std::vector<Ability>& list = AbilityManager::GetAbilityList();
    for (std::size_t i = 0; i < list.size() && i < abilityButtons.size(); i++) {
        const Ability& ability = list[i];
        Slider* slider = i < cooldownSlider.size() ? cooldownSlider[i].get() : nullptr;
        if (ability.OnCooldown()) {
            if (slider) slider->SetValue(ability.GetCDRatio());
        } else {
            // A full slider means ready. imgAlt is written only in this branch, so through a
            // cooldown it keeps the state OnActivateAbility gave it; afterwards it stays on only
            // if the use limit is reached.
            if (slider) slider->SetValue(1.0f);
            SetShown(abilityButtons[i].imgAlt, ability.UseLimitReached());
        }
    }
}

TD_REGISTER_COMPONENT(UIAbilityButton);

// The static reference outlives the scene's objects, so it is emptied here.
TD_PROCESS_RESET(ResetUIAbilityButton) {
    UIAbilityButton::instance = {};
}

}  // namespace td
