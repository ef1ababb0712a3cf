#include "interface/UIBuildButton.h"

#include <cmath>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/CameraControl.h"
#include "interface/SelectControl.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "interface/UnitIcons.h"
#include "navigation/BuildPlatform.h"
#include "perks/PerkManager.h"
#include "run/Player.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

void UIBuildButton::Fields(FieldList<UIBuildButton>& f) {
    f.Add("buttonLayoutGroup", &UIBuildButton::buttonLayoutGroup);
    f.Add("buildButtons", &UIBuildButton::buildButtons);
}

void UIBuildButton::Awake() {
    UIScreen::Awake();
    if (instance.get() && instance.get() != this) {
        Log::Warning("UI: a second UIBuildButton in the scene stays inactive");
        SetEnabled(false);
        return;
    }
    instance = this;
}

void UIBuildButton::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void UIBuildButton::OnEnable() {
    newTowerSub = Subscription(Vorn::onNewTowerE, Vorn::onNewTowerE.Subscribe([this](UnitTower*) {
        if (UIControl::UseDragNDropMode()) UpdateBuildableStatus();
    }));
    // Prices change with the holdings and with perks (bought with resources or perk currency).
    rscSub = Subscription(Vorn::onRscChangedE, Vorn::onRscChangedE.Subscribe([this](const std::vector<int>&) {
        UpdateAffordability();
    }));
    perkRscSub = Subscription(Vorn::onPerkRscChangedE,
                              Vorn::onPerkRscChangedE.Subscribe([this](int) { UpdateAffordability(); }));
    if (started) UpdateAffordability();
}

void UIBuildButton::OnDisable() {
    // Hiding the bar deactivates its object; only a destroyed bar stops listening.
    if (!gameObject()->activeSelf() && !gameObject()->IsDestroyPending()) return;
    newTowerSub.Release();
    rscSub.Release();
    perkRscSub.Release();
}

bool UIBuildButton::IsDimmed(int idx) const {
    return idx >= 0 && static_cast<std::size_t>(idx) < dimmed_.size() &&
           dimmed_[static_cast<std::size_t>(idx)];
}

void UIBuildButton::UpdateAffordability() {
    // Holdings change with every kill: the prices are kept and only looked up again when a
    // button or the bought perks (which change prices) have changed.
    const int perks = PerkManager::GetPurchasedPerkCount();
    if (perks != pricedWithPerks_ || costs_.size() != buildButtons.size()) costsDirty_ = true;
    if (costsDirty_) {
        costsDirty_ = false;
        pricedWithPerks_ = perks;
        costs_.resize(buildButtons.size());
        costTowers_.resize(buildButtons.size());
        for (std::size_t i = 0; i < buildButtons.size(); i++) {
            const UnitTower* tower = TowerOf(static_cast<int>(i));
            costs_[i] = tower ? tower->GetCost(-1) : std::vector<float>{};
            costTowers_[i] = tower;
        }
    }
    dimmed_.resize(buildButtons.size(), false);
    for (std::size_t i = 0; i < buildButtons.size(); i++) {
        UIButton& button = buildButtons[i];
        const UnitTower* tower = TowerOf(static_cast<int>(i));
        if (tower != costTowers_[i]) {  // the point's list changed under the buttons
            costs_[i] = tower ? tower->GetCost(-1) : std::vector<float>{};
            costTowers_[i] = tower;
        }
        const bool dim = tower && button.IsActive() && !RscManager::HasSufficientRsc(costs_[i]);
        dimmed_[i] = dim;
        if (Image* img = button.imgMain.get()) img->color = dim ? kDimmedIcon : glm::vec4(1.0f);
        if (Text* label = button.lbMain.get()) {
            if (priceColor_.x < 0) priceColor_ = label->color;
            label->color = dim ? kUnaffordablePrice : priceColor_;
        }
    }
}

int UIBuildButton::ButtonIndex(GameObject* butObj) const {
    return UI::GetItemIndex(butObj, buildButtons);
}

UnitTower* UIBuildButton::TowerOf(int idx) const {
    if (idx < 0) return nullptr;
    const auto i = static_cast<std::size_t>(idx);
    if (UIControl::UseDragNDropMode()) return i < buildableList.size() ? buildableList[i].get() : nullptr;
    if (!sInfo || i >= sInfo->buildableList.size()) return nullptr;
    return sInfo->buildableList[i].get();
}

void UIBuildButton::SetButtonLook(UIButton& button, UnitTower* tower) {
    if (!tower) return;
    costsDirty_ = true;
    if (Text* label = button.lbMain.get(); label && priceColor_.x < 0) priceColor_ = label->color;
    if (Image* img = button.imgMain.get()) img->sprite = UnitIcons::IconFor(*tower);
    const std::vector<float> cost = tower->GetCost(-1);
    if (Text* label = button.lbMain.get())
        label->text = cost.empty() ? "" : std::to_string(static_cast<int>(cost[0]));
}

void UIBuildButton::AddBuildButton(int idx, UnitTower* tower) {
    if (buildButtons.empty() || !buildButtons[0].rootObj.get()) {
        Log::Warning("UI: UIBuildButton has no first button to copy");
        return;
    }
    if (idx == 0) {
        buildButtons[0].Init();
    } else if (static_cast<std::size_t>(idx) >= buildButtons.size()) {
        buildButtons.push_back(
            UIButton::Clone(buildButtons[0].rootObj.get(), "Button" + std::to_string(idx), glm::vec3(0.0f)));
    }
    UIButton& button = buildButtons[static_cast<std::size_t>(idx)];
    SetButtonLook(button, tower);
    Ref<UIBuildButton> self(this);
    if (UIControl::InTouchMode() && UIControl::UsePointNBuildMode()) {
        button.SetCallback(
            nullptr, nullptr,
            [self](GameObject* o, int id) {
                if (self.get()) self->OnBuildButton(o, id);
            },
            nullptr);
    } else {
        button.SetCallback(
            [self](GameObject* o) {
                if (self.get()) self->OnHoverBuildButton(o);
            },
            [self](GameObject* o) {
                if (self.get()) self->OnExitBuildButton(o);
            },
            [self](GameObject* o, int id) {
                if (self.get()) self->OnBuildButton(o, id);
            },
            nullptr);
    }
}

void UIBuildButton::Start() {
    started = true;
    const std::vector<Ref<UnitTower>> list = TowerManager::GetBuildableList();
    for (std::size_t i = 0; i < list.size(); i++) AddBuildButton(static_cast<int>(i), list[i].get());
    if (UIControl::UseDragNDropMode()) {
        buildableList = list;
        UpdateBuildableStatus();
        _Show(true);
    } else {
        _Hide(true);
    }
    UpdateAffordability();
}

void UIBuildButton::UpdateBuildableStatus() {
    for (std::size_t i = 0; i < buildButtons.size() && i < buildableList.size(); i++) {
        UnitTower* tower = buildableList[i].get();
        Button* b = buildButtons[i].button.get();
        if (tower && b)
            b->interactable = TowerManager::CheckTowerCounterLimit(tower->prefabID, tower->limitInScene);
    }
}

void UIBuildButton::Show(std::shared_ptr<const SelectInfo> info, bool instant) {
    UIBuildButton* self = instance.get();
    if (!self) return;
    // A tap chosen for the previous point must not build at this one.
    self->ClearTouchModeSelect();
    self->showTime = Time::time();
    self->sInfo = std::move(info);
    self->UpdateDisplay();
    self->_Show(instant, 0.25f);
    if (UIControl::UsePieMenuForBuild()) self->UpdatePieMenu();
}

void UIBuildButton::Hide(bool) {
    UIBuildButton* self = instance.get();
    if (!self || !self->IsShown()) return;
    self->ClearTouchModeSelect();
    self->_Hide(true);
}

void UIBuildButton::UpdateDisplay() {
    if (!UIControl::UsePointNBuildMode() || !sInfo) return;
    const std::size_t count = sInfo->buildableList.size();
    for (std::size_t i = 0; i < buildButtons.size(); i++) {
        const bool used = i < count;
        buildButtons[i].SetActive(used);
        if (used) SetButtonLook(buildButtons[i], sInfo->buildableList[i].get());
    }
    UpdateAffordability();
}

void UIBuildButton::ClearTouchModeSelect() {
    if (touchModeButtonIdx < 0) return;
    if (static_cast<std::size_t>(touchModeButtonIdx) < buildButtons.size())
        if (Image* hl = buildButtons[static_cast<std::size_t>(touchModeButtonIdx)].imgHighlight.get())
            hl->gameObject()->SetActive(false);
    touchModeButtonIdx = -1;
    // The first tap showed a preview and no pointer exit will take it away.
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
}

void UIBuildButton::OnHoverBuildButton(GameObject* butObj) {
    if (Time::time() <= showTime) return;
    const int idx = ButtonIndex(butObj);
    UnitTower* tower = TowerOf(idx);
    if (!tower) return;
    if (UIControl::UsePointNBuildMode() && UIControl::UsePieMenuForBuild())
        UITooltip::Show(tower);
    else
        UITooltip::Show(tower, UI::GetCorner(buildButtons[static_cast<std::size_t>(idx)].rectT.get(), 1), 0,
                        glm::vec3(0, 0.25f, 0));
    if (UIControl::UsePointNBuildMode() && sInfo) TowerManager::ShowSampleTower(tower->prefabID, *sInfo);
}

void UIBuildButton::OnExitBuildButton(GameObject*) {
    UITooltip::Hide();
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
}

void UIBuildButton::OnBuildButton(GameObject* butObj, int) {
    if (Time::time() <= showTime) return;
    const int idx = ButtonIndex(butObj);
    if (UIControl::InTouchMode() && UIControl::UsePointNBuildMode()) {
        if (touchModeButtonIdx != idx) {
            ClearTouchModeSelect();
            touchModeButtonIdx = idx;
            if (Image* hl = buildButtons[static_cast<std::size_t>(idx)].imgHighlight.get())
                hl->gameObject()->SetActive(true);
            OnHoverBuildButton(butObj);
            return;
        }
        ClearTouchModeSelect();
    }
    UnitTower* tower = TowerOf(idx);
    if (!tower) return;
    if (!RscManager::HasSufficientRsc(tower->GetCost(-1))) {
        GameControl::InvalidAction("Insufficient resources");
        return;
    }
    if (UIControl::UsePointNBuildMode()) {
        if (!sInfo) return;
        const std::shared_ptr<const SelectInfo> info = sInfo;  // Hide may drop it
        Player::Build(tower, info->platform.get(), info->nodeID);
        SelectControl::ClearNode();
        OnExitBuildButton(butObj);
        Hide(false);
        TowerManager::HideSampleTower();
    } else {
        SelectControl::ClearUnit();
        UITowerSelect::Hide(false);
        TowerManager::CreateDragNDropTower(tower);
    }
}

std::vector<glm::vec3> UIBuildButton::GetPieMenuPos(int n, float scaleFactor, float cutoff, float size) {
    std::vector<glm::vec3> out;
    if (n <= 0) return out;
    if (n == 1) return {glm::vec3(0, 70, 0) * scaleFactor};
    if (n == 2) return {glm::vec3(70, 10, 0) * scaleFactor, glm::vec3(-70, 10, 0) * scaleFactor};
    const float radius = n * 0.35f * size;
    float angle = cutoff / 2;
    const float step = (360 - cutoff) / static_cast<float>(n - 1);
    for (int i = 0; i < n; i++) {
        // The local point (0, -radius) turned counter-clockwise by angle about the view axis.
        const float a = glm::radians(angle);
        // Scaled like the one- and two-button offsets, so the circle keeps its size on screen.
        out.push_back(glm::vec3(radius * std::sin(a), -radius * std::cos(a), 0.0f) * scaleFactor);
        angle += step;
    }
    return out;
}

void UIBuildButton::UpdatePieMenu() {
    if (!UIControl::UsePointNBuildMode() || !UIControl::UsePieMenuForBuild() || !sInfo) return;
    if (HorizontalLayoutGroup* layout = buttonLayoutGroup.get()) {
        layout->SetEnabled(false);
        // The row's backdrop has no row to frame: left on, it shows as a sliver at its anchor.
        if (Image* backdrop = layout->gameObject()->GetComponent<Image>()) backdrop->SetEnabled(false);
    }
    Camera* cam = CameraControl::GetMainCam();
    if (!cam) return;
    const float scale = UI::GetScaleFactor();
    const glm::vec3 screen = cam->WorldToScreenPoint(sInfo->GetPos() + glm::vec3(0, 1, 0));
    const glm::vec3 p = glm::vec3(screen.x, screen.y, 0) * scale;
    const std::vector<glm::vec3> offsets =
        GetPieMenuPos(static_cast<int>(sInfo->buildableList.size()), scale);
    // The positions are interface units from the screen's corner; placing them on the screen keeps
    // the fan round the point wherever the bar itself is anchored.
    if (!(scale > 0.0f)) return;
    for (std::size_t i = 0; i < offsets.size() && i < buildButtons.size(); i++)
        if (RectTransform* rt = buildButtons[i].rectT.get()) rt->SetPosition((p + offsets[i]) / scale);
}

void UIBuildButton::Update() {
    UpdatePieMenu();
    // Number keys pick the buttons in order, as a press on them would.
    if (UI::IsHUDCovered()) return;
    for (int k = 0; k < 9 && static_cast<std::size_t>(k) < buildButtons.size(); k++) {
        if (!Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + k))) continue;
        UIButton& button = buildButtons[static_cast<std::size_t>(k)];
        if (!button.IsActive()) continue;
        if (Button* b = button.button.get(); b && !b->interactable) continue;
        OnBuildButton(button.rootObj.get(), -1);
    }
}

void UIBuildButton::NewBuildable(UnitTower* tower) {
    UIBuildButton* self = instance.get();
    if (!self || !tower) return;
    // The manager has already appended the tower to its list.
    const int idx = std::max(0, static_cast<int>(TowerManager::GetBuildableList().size()) - 1);
    self->AddBuildButton(idx, tower);
    if (UIControl::UseDragNDropMode()) {
        self->buildableList = TowerManager::GetBuildableList();
        self->UpdateBuildableStatus();
    }
    self->UpdateAffordability();
}

void UIBuildButton::ReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton* self = instance.get();
    if (!self || !tower || idx < 0 || static_cast<std::size_t>(idx) >= self->buildButtons.size()) return;
    if (UIControl::UseDragNDropMode() && static_cast<std::size_t>(idx) < self->buildableList.size())
        self->buildableList[static_cast<std::size_t>(idx)] = tower;
    self->SetButtonLook(self->buildButtons[static_cast<std::size_t>(idx)], tower);
    self->UpdateAffordability();
}

TD_REGISTER_COMPONENT(UIBuildButton);

TD_PROCESS_RESET(ResetUIBuildButton) {
    UIBuildButton::instance = {};
}

}  // namespace td
