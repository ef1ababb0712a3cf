/*
 * Runs the panel of the selected tower: its texts, figures and record, and the buttons to upgrade,
 * convert, sell and aim it. Show stores the tower and fills the panel, and Update fills it again
 * whenever one of the watched values differs from the last fill. Clicks end in calls to Player,
 * after which upgrading and selling clear the selection and close the panel. With a mouse,
 * hovering brings up the tooltip and one click acts; in touch mode the first tap arms a button and
 * shows its tooltip, and a second tap on the same button acts. The armed button is shared state
 * that Show, Hide and a tap elsewhere reset.
 */
#include "interface/UITowerSelect.h"

#include "core/ProcessState.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/SelectControl.h"
#include "interface/TowerFigures.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"
#include "interface/UnitIcons.h"
#include "run/Player.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

void UITowerSelect::Fields(FieldList<UITowerSelect>& f) {
    f.Add("lbTowerName", &UITowerSelect::lbTowerName);
    f.Add("lbTowerDesp", &UITowerSelect::lbTowerDesp);
    f.Add("lbTowerStats", &UITowerSelect::lbTowerStats);
    f.Add("lbTowerRecord", &UITowerSelect::lbTowerRecord);
    f.Add("allowTargetModeSwitch", &UITowerSelect::allowTargetModeSwitch);
    f.Add("targetModeObj", &UITowerSelect::targetModeObj);
    f.Add("buttonTargetMode", &UITowerSelect::buttonTargetMode);
    f.Add("allowTargetDirSwitch", &UITowerSelect::allowTargetDirSwitch);
    f.Add("targetDirObj", &UITowerSelect::targetDirObj);
    f.Add("sliderTargetDir", &UITowerSelect::sliderTargetDir);
    f.Add("lbTargetDir", &UITowerSelect::lbTargetDir);
    f.Add("upgradeButtons", &UITowerSelect::upgradeButtons);
    f.Add("buttonSell", &UITowerSelect::buttonSell);
}

void UITowerSelect::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UITowerSelect::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UITowerSelect::Start() {
    // The listeners below hold this Ref and check it, so a click that arrives after the panel is
    // gone does nothing.
    Ref<UITowerSelect> self(this);
    if (!upgradeButtons.empty() && upgradeButtons[0].rootObj.get()) {
        // The list is cut back to its first button and two copies are added, BuildButton2 and
        // BuildButton3, which makes three. A tower with more options would show only the first
        // three.
        upgradeButtons.resize(1);
        upgradeButtons[0].Init();
        for (int i = 2; i <= 3; i++)
            upgradeButtons.push_back(UIButton::Clone(upgradeButtons[0].rootObj.get(),
                                                     "BuildButton" + std::to_string(i), glm::vec3(0.0f)));
        for (std::size_t i = 0; i < upgradeButtons.size(); i++) {
            if (Button* b = upgradeButtons[i].button.get()) {
                // Each listener needs its own copy of the index; the loop counter is gone by the
                // time a click comes.
                const int idx = static_cast<int>(i);
                b->onClick.AddListener([self, idx] {
                    if (self.get()) self->OnUpgradeButton(idx);
                });
            }
            const int idx = static_cast<int>(i);
            upgradeButtons[i].SetCallback(
                [self, idx](GameObject*) {
                    // Touch mode leaves the tooltip to ArmForTouch. If hovering also showed and
                    // hid it, lifting the finger could remove the card that the first tap has just
                    // opened.
                    if (self.get() && !UIControl::InTouchMode()) self->OnHoverUpgradeButton(idx);
                },
                [](GameObject*) {
                    if (!UIControl::InTouchMode()) UITooltip::Hide();
                },
                nullptr, nullptr);
        }
    }
    buttonSell.Init();
    if (Button* b = buttonSell.button.get())
        b->onClick.AddListener([self] {
            if (self.get()) self->OnSellButton();
        });
    buttonSell.SetCallback(
        [self](GameObject*) {
            if (self.get() && !UIControl::InTouchMode()) self->OnHoverSellButton();
        },
        [](GameObject*) {
            if (!UIControl::InTouchMode()) UITooltip::Hide();
        },
        nullptr, nullptr);
    buttonTargetMode.Init();
    if (Button* b = buttonTargetMode.button.get())
        b->onClick.AddListener([self] {
            if (self.get()) self->OnTargetModeButton();
        });
    if (Slider* s = sliderTargetDir.get())
        s->onValueChanged.AddListener([self](float v) {
            if (self.get()) self->OnTargetDirChanged(v);
        });
    _Hide(true);
}

// May be called while the panel is open, to switch to another tower. A null tower leaves the panel
// as it is.
void UITowerSelect::Show(UnitTower* tower, bool instant) {
    UITowerSelect* self = instance.get();
    if (!self || !tower) return;
    // A tap made for the previous tower must not count as the first tap on this one.
    self->Disarm();
    self->sTower = tower;
    self->UpdateDisplay();
    // Has to be read before showing is set. Switching towers in an open panel skips the fade,
    // while a panel that Hide has already closed fades in again.
    const bool open = self->showing && self->IsShown();
    self->showing = true;
    self->_Show(instant || open, 0.25f);
}

void UITowerSelect::Hide(bool instant) {
    UITowerSelect* self = instance.get();
    if (!self) return;
    self->Disarm();
    // Cleared before the fade starts, so the upgrade and sell buttons ignore clicks while the
    // panel fades out.
    self->showing = false;
    if (self->IsShown()) self->_Hide(instant, 0.25f);
}

namespace {
// The button has room for one number, so it shows the first resource only, with the fraction cut:
// 12.9 becomes 12. An empty list gives an empty label.
std::string FirstEntry(const std::vector<float>& list) {
    return list.empty() ? "" : std::to_string(static_cast<int>(list[0]));
}
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
// Switches the image's whole object, so its children go with it.
void SetImageShown(const Ref<Image>& image, bool shown) {
    if (Image* img = image.get()) img->gameObject()->SetActive(shown);
}
}  // namespace

const char* UITowerSelect::TargetModeLabel(int mode) {
    // Indexed by the numeric value of the tower's targetMode, so the order must follow that enum.
    // The count of 5 appears again in the check below and in OnTargetModeButton, and all three
    // have to change together.
    static const char* const labels[] = {"Nearest To Goal", "Nearest", "Strongest", "Weakest", "Random"};
    return mode >= 0 && mode < 5 ? labels[mode] : "";
}

// Gathers the values that alter the panel's texts or buttons. Something else that should refresh
// an open panel has to be added here, since Update compares nothing but this.
UITowerSelect::Watched UITowerSelect::WatchedNow(const UnitTower& tower) const {
    return {tower.level, tower.InConstruction(), static_cast<int>(tower.constructState),
            RscManager::GetSellMultiplier(), tower.GetUpgradeOptionCount()};
}

std::string UITowerSelect::RecordText(float damageDealt, int creepsKilled) {
    return "Damage dealt: " + UI::TextWColor2(std::to_string(static_cast<int>(damageDealt))) +
           "\nCreeps killed: " + UI::TextWColor2(std::to_string(creepsKilled));
}

void UITowerSelect::UpdateRecord() {
    const UnitTower* tower = sTower.get();
    if (!tower) return;
    const int damage = static_cast<int>(tower->damageDealt);
    // Compares whole points of damage, as displayed, so going from 10.2 to 10.9 does not build the
    // text again.
    if (damage == shownDamage_ && tower->creepsKilled == shownKills_) return;
    shownDamage_ = damage;
    shownKills_ = tower->creepsKilled;
    // Walls and refineries never attack: nothing to tell.
    const bool attacks = tower->IsTurret() || tower->IsAOE() || tower->IsMine();
    SetText(lbTowerRecord, attacks ? RecordText(tower->damageDealt, tower->creepsKilled) : "");
}

void UITowerSelect::Update() {
    // Runs before the checks on showing and on the tower, so an armed button is released even when
    // the rest of the update is skipped.
    TakeBackOnTapElsewhere();
    if (!showing) return;
    UnitTower* tower = sTower.get();
    if (!tower) return;
    // The full fill is kept for real changes; the damage and kill counts move far more often and
    // have their own cheaper check in UpdateRecord.
    if (!(WatchedNow(*tower) == watched_)) UpdateDisplay();
    UpdateRecord();
}

void UITowerSelect::UpdateDisplay() {
    UnitTower* tower = sTower.get();
    if (!tower) return;
    // Taken at the start of the fill, so Update compares later values with the ones this display
    // was built from.
    watched_ = WatchedNow(*tower);
    // A kill count is never -1, so UpdateRecord sees a difference and writes the text even when
    // the new tower has the same numbers as the last one.
    shownDamage_ = shownKills_ = -1;
    UpdateRecord();
    SetText(lbTowerName, tower->unitName);
    SetText(lbTowerDesp, tower->desp);
    SetText(lbTowerStats, TowerFigures::Of(*tower).Text());
    const int options = tower->GetUpgradeOptionCount();
    for (std::size_t i = 0; i < upgradeButtons.size(); i++) {
        UIButton& b = upgradeButtons[i];
        // With two options the buttons 0 and 1 are shown and button 2 is hidden.
        const bool shown = static_cast<int>(i) < options;
        b.SetActive(shown);
        if (!shown) continue;
        // Conversions are offered only at the top level; below it the option is the next level.
        UnitTower* target =
            tower->GetUpgradeType() == 1 ? tower->GetUpgradeTower(static_cast<int>(i)) : nullptr;
        // Exactly one of the two images is shown: the main one with the icon of the tower to
        // convert to, the other for a plain level.
        SetImageShown(b.imgMain, target != nullptr);
        SetImageShown(b.imgAlt, target == nullptr);
        if (target) {
            if (Image* img = b.imgMain.get()) img->sprite = UnitIcons::IconFor(*target);
            SetText(b.lbMain, FirstEntry(target->GetCost(-1)));
        } else {
            SetText(b.lbMain, FirstEntry(tower->GetUpgradeCost(static_cast<int>(i))));
        }
    }
    SetText(buttonSell.lbMain, FirstEntry(tower->GetSellValue()));
    buttonSell.SetActive(!tower->disableSelling);
    if (GameObject* obj = targetModeObj.get()) obj->SetActive(tower->IsTurret() && allowTargetModeSwitch);
    SetText(buttonTargetMode.lbMain, TargetModeLabel(static_cast<int>(tower->targetMode)));
    // A field of view of 0 or of 360 and more has no direction to set, so the slider is offered
    // only in between, for example at 90.
    const bool directional = tower->targetingFov > 0 && tower->targetingFov < 360;
    if (GameObject* obj = targetDirObj.get())
        obj->SetActive(tower->IsTurret() && directional && allowTargetDirSwitch);
    // Filling the panel must not count as the player moving the slider: a notification would run
    // OnTargetDirChanged and send a new direction to the tower.
    if (Slider* s = sliderTargetDir.get()) s->SetValueWithoutNotify(tower->targetingDir);
}

void UITowerSelect::OnUpgradeButton(int idx) {
    // In touch mode the first tap ends here, with the button armed and its tooltip up. The check
    // on showing comes first, so a closing panel cannot arm a button.
    if (!showing || ArmForTouch(idx)) return;
    UITooltip::Hide();
    UnitTower* tower = sTower.get();
    if (!tower) return;
    // Too few resources leave the panel open and the tower selected. The arming is already used
    // up, so in touch mode another try takes two taps again.
    if (!RscManager::HasSufficientRsc(tower->GetUpgradeCost(idx))) {
        Log::Warning("INTERFACE: Insufficient resources");
        return;
    }
    Player::Upgrade(tower, idx);
    SelectControl::ClearUnit();
    Hide(false);
}

void UITowerSelect::OnSellButton() {
    if (!showing || ArmForTouch(kSellArmed)) return;
    UITooltip::Hide();
    // If the tower is gone there is nothing to sell, but the selection is still cleared and the
    // panel closed.
    if (UnitTower* tower = sTower.get()) Player::Sell(tower);
    SelectControl::ClearUnit();
    Hide(false);
}

// Returns true when the click was only a first tap and the caller must stop. Tapping button 1 sets
// touchArmed to 1 and returns true; tapping it again resets it to -1 and returns false, so the
// action goes ahead. Outside touch mode the answer is false at once.
bool UITowerSelect::ArmForTouch(int button) {
    if (!UIControl::InTouchMode()) return false;
    if (touchArmed == button) {
        touchArmed = -1;
        return false;
    }
    // One variable holds the upgrade index, kSellArmed or -1 for none, so kSellArmed must differ
    // from -1 and from every button index. Arming one button thereby releases the other.
    touchArmed = button;
    if (button == kSellArmed)
        OnHoverSellButton();
    else
        OnHoverUpgradeButton(button);
    return true;
}

void UITowerSelect::Disarm() {
    // With nothing armed the tooltip is left alone, since it may belong to another part of the
    // interface; Show and Hide call this each time.
    if (touchArmed == -1) return;
    touchArmed = -1;
    UITooltip::Hide();
}

GameObject* UITowerSelect::ArmedObject() const {
    if (touchArmed == kSellArmed) return buttonSell.rootObj.get();
    if (touchArmed >= 0 && static_cast<std::size_t>(touchArmed) < upgradeButtons.size())
        return upgradeButtons[static_cast<std::size_t>(touchArmed)].rootObj.get();
    return nullptr;
}

void UITowerSelect::TakeBackOnTapElsewhere() {
    // A tap anywhere but on the armed button takes the first tap back.
    const GameObject* armed = ArmedObject();
    if (!armed) return;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        const GameObject* hit = EventSystem::Raycast(t.position);
        // A hit on a child of the button, such as its icon, still counts as the button, while a
        // touch on nothing releases it. A second new touch in the same frame may call Disarm
        // again, which then does nothing.
        if (!hit || (hit != armed && !hit->transform()->IsChildOf(armed->transform()))) Disarm();
    }
}

void UITowerSelect::OnHoverUpgradeButton(int idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= upgradeButtons.size()) return;
    // The tooltip's bottom left corner (0) is put on corner 2 of the button, raised by 0.25. A
    // tower that is gone comes through as null, and ShowUpgrade then shows nothing.
    UITooltip::ShowUpgrade(sTower.get(), idx,
                           UI::GetCorner(upgradeButtons[static_cast<std::size_t>(idx)].rectT.get(), 2), 0,
                           glm::vec3(0, 0.25f, 0));
}

void UITowerSelect::OnHoverSellButton() {
    UITooltip::ShowSell(sTower.get(), UI::GetCorner(buttonSell.rectT.get(), 2), 0, glm::vec3(0, 0.25f, 0));
}

void UITowerSelect::OnTargetModeButton() {
    UnitTower* tower = sTower.get();
    if (!tower) return;
    // Steps through the five modes and wraps around: 3 goes to 4, and 4 goes back to 0.
    Player::SetTargetMode(tower, static_cast<_TargetMode>((static_cast<int>(tower->targetMode) + 1) % 5));
    // The label is read back from the tower and not from the value just sent, so it shows the mode
    // the tower really has.
    SetText(buttonTargetMode.lbMain, TargetModeLabel(static_cast<int>(tower->targetMode)));
}

void UITowerSelect::OnTargetDirChanged(float value) {
    UnitTower* tower = sTower.get();
    if (!tower) return;
    Player::SetTargetDirection(tower, value);
    // Shows whole units with the fraction cut, so 134.7 reads 134; the tower is given the full
    // value.
    SetText(lbTargetDir, std::to_string(static_cast<int>(value)));
    SelectControl::RefreshUnit();
}

TD_REGISTER_COMPONENT(UITowerSelect);

TD_PROCESS_RESET(ResetUITowerSelect) {
    UITowerSelect::instance = {};
}

}  // namespace td
