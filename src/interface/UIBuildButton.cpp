/*
 * Runs the build bar in either of two modes. In point-and-build mode Show receives the selected
 * point, gives the buttons that point's towers and, with the pie menu on, Update keeps them fanned
 * round its place on the screen. In drag-and-drop mode Start fills the bar from the tower
 * manager's list and shows it. Mouse presses, touch taps and number keys meet in OnBuildButton,
 * which builds at the point or creates the tower to be dragged. TowerOf turns a button index into
 * a tower from the list of the mode in use, so prices, cards and builds agree.
 */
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
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRow.h"
#include "engine/ui/Text.h"
#include "interface/CameraControl.h"
#include "interface/CameraFraming.h"
#include "interface/PieFit.h"
#include "interface/ScreenClass.h"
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
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIBuildButton::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIBuildButton::OnEnable() {
    // A new tower may use up a limit on how many can stand in the scene, which only the
    // drag-and-drop bar shows on its buttons.
    newTowerSub = Subscription(Vorn::onNewTowerE, Vorn::onNewTowerE.Subscribe([this](UnitTower*) {
        if (UIControl::UseDragNDropMode()) UpdateBuildableStatus();
    }));
    // Prices change with the holdings and with perks (bought with resources or perk currency).
    rscSub = Subscription(Vorn::onRscChangedE, Vorn::onRscChangedE.Subscribe([this](const std::vector<int>&) {
        UpdateAffordability();
    }));
    perkRscSub = Subscription(Vorn::onPerkRscChangedE,
                              Vorn::onPerkRscChangedE.Subscribe([this](int) { UpdateAffordability(); }));
    // Start makes the first update itself, once the buttons are filled; later enables repeat it
    // here.
    if (started) UpdateAffordability();
}

void UIBuildButton::OnDisable() {
    // Hiding the bar deactivates its object; only a destroyed bar stops listening.
    if (!gameObject()->activeSelf() && !gameObject()->IsDestroyPending()) return;
    // The handlers capture a raw this, so they have to go before the object does. While the bar is
    // merely hidden they stay, and the price colours keep up with the holdings.
    newTowerSub.Release();
    rscSub.Release();
    perkRscSub.Release();
}

// An index out of range, or one asked about before the first UpdateAffordability, counts as not
// dimmed.
bool UIBuildButton::IsDimmed(int idx) const {
    return idx >= 0 && static_cast<std::size_t>(idx) < dimmed_.size() &&
           dimmed_[static_cast<std::size_t>(idx)];
}

void UIBuildButton::UpdateAffordability() {
    // Holdings change with every kill: the prices are kept and only looked up again when a
    // button or the bought perks (which change prices) have changed.
    const int perks = PerkManager::GetPurchasedPerkCount();
    // With four buttons priced at two perks, a fifth button or a third perk makes the whole cache
    // stale. SetButtonLook marks it stale too, since a button may get another tower while the
    // count stays the same.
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
        // A button that is inactive or has no tower cannot be bought, so it keeps its normal
        // colours.
        const bool dim = tower && button.IsActive() && !RscManager::HasSufficientRsc(costs_[i]);
        dimmed_[i] = dim;
        if (Image* img = button.imgMain.get()) img->color = dim ? kDimmedIcon : glm::vec4(1.0f);
        if (Text* label = button.lbMain.get()) {
            // A negative red means the label's normal colour has not been read yet. It must be
            // read before the first unaffordable colour is written, or that colour would be taken
            // for the normal one. One label's colour serves all the buttons.
            if (priceColor_.x < 0) priceColor_ = label->color;
            label->color = dim ? kUnaffordablePrice : priceColor_;
        }
    }
}

int UIBuildButton::ButtonIndex(GameObject* butObj) const {
    return UI::GetItemIndex(butObj, buildButtons);
}

// Each mode has its own list: the bar's copy for drag-and-drop, the selected point's for
// point-and-build. Without a point, or past the end of the list, there is no tower, and callers
// must expect null.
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
    // Only the first entry of the cost is shown, cut to a whole number: a cost of {35.8, 10} reads
    // 35. The affordability test uses the complete list.
    if (Text* label = button.lbMain.get())
        label->text = cost.empty() ? "" : std::to_string(static_cast<int>(cost[0]));
}

// Index 0 sets up the button the scene holds, and an index past the last button appends one copy.
// Since only one is appended per call, towers have to be added in order, without gaps.
void UIBuildButton::AddBuildButton(int idx, UnitTower* tower) {
    if (buildButtons.empty() || !buildButtons[0].rootObj.get()) {
        Log::Warning("INTERFACE: UIBuildButton has no first button to copy");
        return;
    }
    if (idx == 0) {
        buildButtons[0].Init();
    } else if (static_cast<std::size_t>(idx) >= buildButtons.size()) {
        buildButtons.push_back(
            UIButton::Clone(buildButtons[0].rootObj.get(), "Button" + std::to_string(idx), glm::vec3(0.0f)));
    }
    // Taken after the append, because push_back may move the buttons and leave an earlier
    // reference dangling.
    UIButton& button = buildButtons[static_cast<std::size_t>(idx)];
    SetButtonLook(button, tower);
    Ref<UIBuildButton> self(this);
    // Every handler is there whatever the pointer: touch mode follows the pointer in use, and
    // the handlers look at it when they are called.
    button.SetCallback(
        [self](GameObject* o) {
            if (self.get() && !UIControl::InTouchMode()) self->OnHoverBuildButton(o);
        },
        [self](GameObject* o) {
            if (self.get() && !UIControl::InTouchMode()) self->OnExitBuildButton(o);
        },
        [self](GameObject* o, int id) {
            if (self.get()) self->OnPressBuildButton(o, id);
        },
        nullptr);
    // The press callback serves the mouse and the start of a drag. A touch tap waits for the
    // click, because only then is it known whether the finger swiped the tray or pulled a tower
    // out.
    if (Button* b = button.button.get()) {
        Ref<GameObject> obj = button.rootObj;
        b->onClick.AddListener([self, obj] {
            if (self.get()) self->OnTapBuildButton(obj.get());
        });
    }
}

void UIBuildButton::Start() {
    started = true;
    const std::vector<Ref<UnitTower>> list = TowerManager::GetBuildableList();
    for (std::size_t i = 0; i < list.size(); i++) AddBuildButton(static_cast<int>(i), list[i].get());
    // Drag-and-drop offers one list for the whole map, so its bar is up from the start;
    // point-and-build has nothing to offer until Show brings a point.
    if (UIControl::UseDragNDropMode()) {
        buildableList = list;
        UpdateBuildableStatus();
        _Show(true);
    } else {
        _Hide(true);
    }
    UpdateAffordability();
}

// Update also looks at interactable before it accepts a number key, so a tower at its limit cannot
// be picked by key either.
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
    // Marks the moment of opening. The handlers ignore input until time has moved past it, so the
    // click that opened the bar does not also press a button that appears under the pointer.
    self->showTime = Time::time();
    self->sInfo = std::move(info);
    self->UpdateDisplay();
    self->_Show(instant, 0.25f);
    // Placed at once, so the buttons do not wait at the previous point's position for the next
    // Update.
    if (UIControl::UsePieMenuForBuild()) self->UpdatePieMenu();
}

// The argument has no effect: the bar goes at once either way. When it is already hidden, nothing
// is touched.
void UIBuildButton::Hide(bool) {
    UIBuildButton* self = instance.get();
    if (!self || !self->IsShown()) return;
    self->ClearTouchModeSelect();
    self->_Hide(true);
}

void UIBuildButton::UpdateDisplay() {
    if (!UIControl::UsePointNBuildMode() || !sInfo) return;
    const std::size_t count = sInfo->buildableList.size();
    // Spare buttons are switched off and kept: with five buttons and three towers, indices 3 and 4
    // wait for a point that offers more.
    for (std::size_t i = 0; i < buildButtons.size(); i++) {
        const bool used = i < count;
        buildButtons[i].SetActive(used);
        if (used) SetButtonLook(buildButtons[i], sInfo->buildableList[i].get());
    }
    // Has to follow the loop, because it reads which buttons are active.
    UpdateAffordability();
}

void UIBuildButton::ClearTouchModeSelect() {
    // Without a touch selection nothing below runs, so the routine calls from Show and Hide leave
    // a card shown by mouse hover alone.
    if (touchModeButtonIdx < 0) return;
    if (static_cast<std::size_t>(touchModeButtonIdx) < buildButtons.size())
        if (Image* hl = buildButtons[static_cast<std::size_t>(touchModeButtonIdx)].imgHighlight.get())
            hl->gameObject()->SetActive(false);
    touchModeButtonIdx = -1;
    // The first tap showed a card and a preview, and no pointer exit will take them away.
    UITooltip::Hide();
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
}

void UIBuildButton::OnHoverBuildButton(GameObject* butObj) {
    // Also stops a card from opening in the same frame as the bar.
    if (Time::time() <= showTime) return;
    const int idx = ButtonIndex(butObj);
    UnitTower* tower = TowerOf(idx);
    if (!tower) return;
    if (UIControl::UsePointNBuildMode() && sInfo)
        if (const Camera* cam = CameraControl::GetMainCam())
            UITooltip::KeepClearOf(glm::vec2(cam->WorldToScreenPoint(sInfo->GetPos())));
    // In the pie menu the card is shown without a button corner to hang on; in a row it is
    // attached to the button under the pointer.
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

void UIBuildButton::OnPressBuildButton(GameObject* butObj, int pointerID) {
    // A mouse press goes straight to building. In touch mode a press alone never builds; at most
    // it records where the finger went down, for FollowPendingDrag to judge.
    if (!UIControl::InTouchMode()) {
        OnBuildButton(butObj, pointerID);
        return;
    }
    // A finger on a drag-and-drop button: the tower follows once the finger heads for the map;
    // a sideways move swipes the tray, and a tap shows the card (OnTapBuildButton).
    if (UIControl::UseDragNDropMode() && Time::time() > showTime) {
        pendingDrag_ = {ButtonIndex(butObj), pointerID, PointerPosition(pointerID)};
    }
}

void UIBuildButton::OnTapBuildButton(GameObject* butObj) {
    // The index -2 marks a drag that has already taken its tower out, so letting go over the
    // button is no tap. The next recorded press overwrites the mark.
    if (!UIControl::InTouchMode() || pendingDrag_.idx == -2) return;
    pendingDrag_ = {};
    // Tested after the pending drag is dropped, so a finger that swiped the tray leaves no drag
    // behind.
    if (const ScrollRow* tray = Tray(); tray && tray->Swiped()) return;
    if (UIControl::UsePointNBuildMode()) {
        OnBuildButton(butObj, 0);
        return;
    }
    // Drag-and-drop: a tap only shows the card; a second tap puts it away.
    const int idx = ButtonIndex(butObj);
    if (touchModeButtonIdx == idx) {
        ClearTouchModeSelect();
        return;
    }
    SelectForTouch(idx);
}

void UIBuildButton::SelectForTouch(int idx) {
    // The old selection has to go first: clearing it hides the card and the preview, and done
    // later it would take away the ones shown for the new button. idx must be a valid button
    // index, as it is used unchecked below.
    ClearTouchModeSelect();
    touchModeButtonIdx = idx;
    if (Image* hl = buildButtons[static_cast<std::size_t>(idx)].imgHighlight.get())
        hl->gameObject()->SetActive(true);
    OnHoverBuildButton(buildButtons[static_cast<std::size_t>(idx)].rootObj.get());
}

// The bar need not sit in a tray, so callers test the result before asking about swipes.
ScrollRow* UIBuildButton::Tray() const {
    Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<ScrollRow>() : nullptr;
}

// A negative ID means the mouse. A finger that is no longer in the touch list gives (-1, -1), a
// point off the screen.
glm::vec2 UIBuildButton::PointerPosition(int pointerID) {
    if (pointerID < 0) return glm::vec2(Input::mousePosition());
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).fingerId == pointerID) return Input::GetTouch(i).position;
    return glm::vec2(-1.0f);
}

void UIBuildButton::FollowPendingDrag() {
    if (pendingDrag_.idx < 0) return;
    // Starts as false for a finger, so one that has vanished from the touch list counts as lifted.
    bool held = pendingDrag_.pointer < 0 ? Input::GetMouseButton(0) : false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId == pendingDrag_.pointer)
            held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    const ScrollRow* tray = Tray();
    // While the tray reports a swipe and the finger is still down, the record is kept but cannot
    // turn into a drag; lifting the finger clears it.
    if (!held || (tray && tray->Swiped())) {
        if (!held) pendingDrag_ = {};
        return;
    }
    const glm::vec2 moved = PointerPosition(pendingDrag_.pointer) - pendingDrag_.start;
    if (glm::length(moved) < kDragStartPixels) return;
    // Up (within 60 degrees of straight up) takes the tower out; any other way it stays.
    if (moved.y < 0.58f * std::abs(moved.x)) {
        pendingDrag_ = {};
        return;
    }
    // Copied first, because the field is about to be overwritten with the mark.
    const int idx = pendingDrag_.idx;
    // The release that ends this drag is the drop, not a tap on the button.
    pendingDrag_.idx = -2;
    // Runs before the card below is shown, since clearing a selection hides the tooltip.
    ClearTouchModeSelect();
    OnBuildButton(buildButtons[static_cast<std::size_t>(idx)].rootObj.get(), pendingDrag_.pointer);
    if (UnitTower* tower = TowerOf(idx)) {
        UITooltip::KeepClearOf(PointerPosition(pendingDrag_.pointer));
        UITooltip::Show(tower, UI::GetCorner(buildButtons[static_cast<std::size_t>(idx)].rectT.get(), 1), 0,
                        glm::vec3(0, 0.25f, 0));
    }
}

void UIBuildButton::OnBuildButton(GameObject* butObj, int) {
    if (Time::time() <= showTime) return;
    const int idx = ButtonIndex(butObj);
    if (UIControl::InTouchMode() && UIControl::UsePointNBuildMode()) {
        // Point-and-build takes two taps in touch mode. With nothing selected, a tap on button 2
        // selects it, shows its card and stops here; a second tap finds index 2 already selected
        // and goes on to build.
        if (touchModeButtonIdx != idx) {
            SelectForTouch(idx);
            return;
        }
        ClearTouchModeSelect();
    }
    UnitTower* tower = TowerOf(idx);
    if (!tower) return;
    // The price is asked for afresh and not taken from costs_, so a purchase does not depend on
    // the cache.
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
        // The selected unit and its panel are closed before the new tower appears, so they do not
        // stay open during the drag.
        SelectControl::ClearUnit();
        UITowerSelect::Hide(false);
        TowerManager::CreateDragNDropTower(tower);
    }
}

// One or two buttons get fixed offsets. From three on they stand on a circle that grows with their
// number, leaving a gap of cutoff degrees centred straight below the point. With n = 4, cutoff 90
// and size 50, the radius is 70 and the step is 270 / 3 = 90, so the buttons stand at 45, 135, 225
// and 315 degrees, counted from straight down.
std::vector<glm::vec3> UIBuildButton::GetPieMenuPos(int n, float scaleFactor, float cutoff, float size) {
    std::vector<glm::vec3> out;
    if (n <= 0) return out;
    if (n == 1) return {glm::vec3(0, 70, 0) * scaleFactor};
    if (n == 2) return {glm::vec3(70, 10, 0) * scaleFactor, glm::vec3(-70, 10, 0) * scaleFactor};
    const float radius = n * 0.35f * size;
    float angle = cutoff / 2;
    // At least three buttons are left at this point, so the divisor cannot be zero.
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

// Update repeats this while the bar is up, because the point's place on the screen changes as the
// camera moves.
void UIBuildButton::UpdatePieMenu() {
    if (!UIControl::UsePointNBuildMode() || !UIControl::UsePieMenuForBuild() || !sInfo) return;
    if (HorizontalLayoutGroup* layout = buttonLayoutGroup.get()) {
        // An active layout group would put the buttons back in a row and undo the positions set
        // below.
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
    // On a touch screen the fan's sizes are interface units, like its buttons: in screen pixels,
    // as on the desktop, a screen of two or three pixels to the point would crowd them together.
    const bool touch = ClassifyScreen(ScreenShape::Current()) != ScreenClass::Desktop;
    const float spread = touch ? 1.0f / scale : 1.0f;
    std::vector<glm::vec2> points;
    // Dividing by scale turns interface units into screen pixels. For an offset of 70 units and a
    // scale of 0.5, the desktop keeps 70 pixels from the point, while a touch screen has a spread
    // of 2 and gets 140.
    for (std::size_t i = 0; i < offsets.size() && i < buildButtons.size(); i++)
        points.push_back(glm::vec2(p) / scale + glm::vec2(offsets[i]) / scale * spread);
    if (points.empty()) return;
    const RectTransform* first = buildButtons[0].rectT.get();
    // The fit works in screen pixels, so the button's size is converted just as the points are.
    const glm::vec2 button = first ? first->rect().size() / scale : glm::vec2(0.0f);
    points = FitPieInside(points, glm::vec2(p) / scale, button, PieRoom());
    for (std::size_t i = 0; i < points.size(); i++)
        if (RectTransform* rt = buildButtons[i].rectT.get()) rt->SetPosition(glm::vec3(points[i], 0.0f));
}

ScreenRect UIBuildButton::PieRoom() {
    // Clear of the HUD on a touch screen (the part it leaves for the map); within the screen on
    // the desktop.
    const glm::vec2 screen(Screen::width(), Screen::height());
    const ScreenClass screenClass = ClassifyScreen(ScreenShape::Current());
    if (screenClass == ScreenClass::Desktop) return {glm::vec2(0.0f), screen};
    const float units = UIControl::GetScaleReferenceWidth();
    // The screen is described in interface units with its proportions kept: a reference width of
    // 1000 on a screen of 2000 by 1200 gives {1000, 600}.
    const glm::vec4 view = CameraFraming::FreeView(screenClass, {units, units * screen.y / screen.x});
    // view holds fractions of the screen, with the horizontal limits in x and y and the vertical
    // ones in z and w, so the components are paired crosswise to form the two corners.
    return {glm::vec2(view.x, view.z) * screen, glm::vec2(view.y, view.w) * screen};
}

void UIBuildButton::Update() {
    UpdatePieMenu();
    FollowPendingDrag();
    CancelOnTapElsewhere();
    // Number keys pick the buttons in order, as a press on them would.
    if (UI::IsHUDCovered()) return;
    // Keys 1 to 9 stand for buttons 0 to 8, which relies on the number key codes being
    // consecutive. OnBuildButton does not ask whether a button is active or interactable, so both
    // are tested here.
    for (int k = 0; k < 9 && static_cast<std::size_t>(k) < buildButtons.size(); k++) {
        if (!Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + k))) continue;
        UIButton& button = buildButtons[static_cast<std::size_t>(k)];
        if (!button.IsActive()) continue;
        if (Button* b = button.button.get(); b && !b->interactable) continue;
        OnBuildButton(button.rootObj.get(), -1);
    }
}

void UIBuildButton::CancelOnTapElsewhere() {
    if (touchModeButtonIdx < 0 || static_cast<std::size_t>(touchModeButtonIdx) >= buildButtons.size()) return;
    const GameObject* selected = buildButtons[static_cast<std::size_t>(touchModeButtonIdx)].rootObj.get();
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // Only the start of a touch counts, so lifting the finger that made the selection does not
        // cancel it.
        if (t.phase != TouchPhase::Began) continue;
        const GameObject* hit = EventSystem::Raycast(t.position);
        // The touch may land on a part inside the button, so children of its root count as the
        // button too.
        const bool onSelected =
            hit && selected && (hit == selected || hit->transform()->IsChildOf(selected->transform()));
        // A tap on the tray may be the start of a swipe: the selection stays until it is a tap elsewhere.
        const ScrollRow* tray = Tray();
        const bool onTray = hit && tray && hit->transform()->IsChildOf(tray->transform());
        // A touch on the open map hits no interface object, leaves both flags false and so cancels
        // the selection.
        if (!onSelected && !onTray) ClearTouchModeSelect();
    }
}

void UIBuildButton::NewBuildable(UnitTower* tower) {
    UIBuildButton* self = instance.get();
    if (!self || !tower) return;
    // The manager has already appended the tower to its list.
    const int idx = std::max(0, static_cast<int>(TowerManager::GetBuildableList().size()) - 1);
    self->AddBuildButton(idx, tower);
    if (UIControl::UseDragNDropMode()) {
        // The bar works on its own copy of the list, so without this TowerOf would find no tower
        // for the new button.
        self->buildableList = TowerManager::GetBuildableList();
        self->UpdateBuildableStatus();
    }
    self->UpdateAffordability();
}

// The button's handlers stay as they are, since they look the tower up by index when they are
// called. In point-and-build mode only the look changes here, because the towers come from the
// selected point.
void UIBuildButton::ReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton* self = instance.get();
    if (!self || !tower || idx < 0 || static_cast<std::size_t>(idx) >= self->buildButtons.size()) return;
    if (UIControl::UseDragNDropMode() && static_cast<std::size_t>(idx) < self->buildableList.size())
        self->buildableList[static_cast<std::size_t>(idx)] = tower;
    self->SetButtonLook(self->buildButtons[static_cast<std::size_t>(idx)], tower);
    self->UpdateAffordability();
}

TD_REGISTER_COMPONENT(UIBuildButton);

// The static reference outlives the scene's objects, so it is emptied here.
TD_PROCESS_RESET(ResetUIBuildButton) {
    UIBuildButton::instance = {};
}

}  // namespace td
