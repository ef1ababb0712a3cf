/*
 * Turns pointer input into selections, tower builds and ability shots, and answers static
 * questions about the interface settings. Update works in a fixed order: run panel, tower drag,
 * target marker, press, release, cancel. A press off the interface selects something through
 * OnCursorDown, while a release fires an ability being aimed. Aiming has two forms, the ability
 * manager's own selection and pendingAbilityIdx here, and both hold back ordinary selection.
 * Builds and shots go out through Player.
 */
#include "interface/UIControl.h"

#include "abilities/AbilityManager.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "interface/CameraControl.h"
#include "interface/CameraFraming.h"
#include "interface/FingerPick.h"
#include "interface/ScreenClass.h"
#include "interface/SelectControl.h"
#include "interface/UI.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIRunPanel.h"
#include "interface/UITowerSelect.h"
#include "navigation/BuildPlatform.h"
#include "run/Player.h"
#include "run/RunSession.h"
#include "units/TargetingInfo.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

void UIControl::Fields(FieldList<UIControl>& f) {
    f.Add("isGameScene", &UIControl::isGameScene);
    f.Add("touchMode", &UIControl::touchMode);
    f.Add("buildMode", &UIControl::buildMode);
    f.Add("usePieMenuForBuild", &UIControl::usePieMenuForBuild);
    f.Add("targetMode", &UIControl::targetMode);
    f.Add("alwaysShowHPOverlay", &UIControl::alwaysShowHPOverlay);
    f.Add("showTextOverlay", &UIControl::showTextOverlay);
    f.Add("scaleReferenceWidth", &UIControl::scaleReferenceWidth);
}

void UIControl::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIControl::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// Changes the mode itself, so UsePointNBuildMode and UseDragNDropMode both answer for the replaced
// mode from here on.
void UIControl::Start() {
    if (TowerManager::UseFreeFormMode() && buildMode == _BuildMode::PointNBuild) {
        buildMode = _BuildMode::DragNDrop;
        Log::Warning(
            "INTERFACE: PointNBuild mode is not supported when using FreeFormMode in TowerManager, changed "
            "to "
            "DragNDrop "
            "instead");
    }
}

void UIControl::OnEnable() {
    // Starting from an empty list keeps a second enable from adding another set of handlers next
    // to the first.
    subs.clear();
    subs.emplace_back(Vorn::onNewBuildableE,
                      Vorn::onNewBuildableE.Subscribe([](UnitTower* t) { UIBuildButton::NewBuildable(t); }));
    subs.emplace_back(Vorn::onReplaceBuildableE,
                      Vorn::onReplaceBuildableE.Subscribe(
                          [](int idx, UnitTower* t) { UIBuildButton::ReplaceBuildable(idx, t); }));
    subs.emplace_back(Vorn::onNewAbilityE,
                      Vorn::onNewAbilityE.Subscribe([](Ability* a) { UIAbilityButton::NewAbility(a); }));
    subs.emplace_back(Vorn::onGameOverE, Vorn::onGameOverE.Subscribe([](bool playerWon) {
        if (UIGameOverScreen::instance.get()) UIGameOverScreen::Show(playerWon);
    }));
}

void UIControl::OnDisable() {
    subs.clear();
}

namespace {
// Null when no control exists. The yes/no settings below then answer false, and the reference
// width falls back to 1366, the field's own default.
UIControl* Current() {
    return UIControl::instance.get();
}
}  // namespace

bool UIControl::IsGameScene() {
    return Current() && Current()->isGameScene;
}
bool UIControl::InTouchMode() {
    // Fingers always get the two-step (a tap shows, the next acts); a mouse keeps the level's
    // own setting.
    return Current() && (Current()->touchMode || Input::PointerIsFinger());
}
bool UIControl::UsePointNBuildMode() {
    return Current() && Current()->buildMode == _BuildMode::PointNBuild;
}
bool UIControl::UseDragNDropMode() {
    return Current() && Current()->buildMode == _BuildMode::DragNDrop;
}
bool UIControl::UsePieMenuForBuild() {
    return Current() && Current()->usePieMenuForBuild;
}
bool UIControl::UseDragNDropTgtMode() {
    return Current() && Current()->targetMode == _TargetMode::DragNDrop;
}
bool UIControl::UseSelectNDeployTgtMode() {
    return Current() && Current()->targetMode == _TargetMode::SelectNDeploy;
}
bool UIControl::AlwaysShowHPOverlay() {
    return Current() && Current()->alwaysShowHPOverlay;
}
bool UIControl::ShowTextOverlay() {
    return Current() && Current()->showTextOverlay;
}
float UIControl::GetScaleReferenceWidth() {
    return ReferenceWidthFor(ScreenShape::Current(), Current() ? Current()->scaleReferenceWidth : 1366.0f);
}
// True for either form of aiming. Update relies on it to keep a press meant for a target from also
// selecting a tower or build point.
bool UIControl::InTargetSelectionMode() {
    return AbilityManager::InTargetSelectionMode() || pendingAbilityIdx >= 0;
}

// Ends both forms of aiming, whichever is active.
void UIControl::ClearSelectedAbility() {
    pendingAbilityIdx = -1;
    if (AbilityManager::InTargetSelectionMode()) AbilityManager::ClearSelect();
}

// Does nothing without a control, since the routine needs a component to run on.
void UIControl::SelectAbility(int idx) {
    UIControl* self = Current();
    if (!self) return;
    if (self->targetMode == _TargetMode::DragNDrop) {
        AbilityManager::SelectAbility(idx);
        return;
    }
    self->StartRoutine(self->SelectNDeployRoutine(idx));
}

engine::Routine UIControl::SelectNDeployRoutine(int idx) {
    // The release that ends the tap on the ability button must not fire the ability.
    while (!Input::PointerReleased()) co_await NextFrame();
    // The release is still reported during its own frame. Setting the index a frame later keeps
    // Update from taking that same release as the aimed tap.
    co_await NextFrame();
    pendingAbilityIdx = idx;
}

// Called on a release, despite its name. An idx of 0 or more is the ability chosen in
// select-and-deploy; -1 means the one the ability manager holds as its pending target ability.
void UIControl::OnCursorDownAbilityTargetMode(int idx) {
    glm::vec3 cursor = Input::pointerPosition();
    const TargetingInfo info = AbilityManager::OnCursorDown(cursor, idx);
    if (!info.valid) {
        Log::Info("INTERFACE: target not valid");
        return;
    }
    if (idx >= 0) {
        Player::ActivateAbility(idx, info.pos);
    } else if (AbilityManager::PendingAbilityMayFire()) {
        // The tap that chose the ability does not also fire it.
        Player::ActivateAbility(AbilityManager::GetPendingTargetAbilityIndex(), info.pos);
    }
}

namespace {
// Touches first: a finger does not move the mouse pointer.
void PointerOfThisFrame(glm::vec3& cursor, bool& released, bool& cancelled) {
    // Only the first touch is followed. Ended and Canceled are kept apart, so a touch that the
    // system breaks off is passed on as a cancel and not as a drop.
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        cursor = glm::vec3(touch.position, 0.0f);
        released = touch.phase == TouchPhase::Ended;
        cancelled = touch.phase == TouchPhase::Canceled;
        return;
    }
    cursor = Input::mousePosition();
    released = Input::GetMouseButtonUp(0);
    cancelled = Input::GetMouseButtonDown(1);
}
}  // namespace

// Passes the pointer to the tower manager while a tower is being dragged. An empty result means
// there is nothing to build this frame. A free-form drop is built at a point in the world, any
// other on a node of a platform.
void UIControl::FollowDrag() {
    if (!TowerManager::GetDragNDropTower()) return;
    glm::vec3 cursor(0.0f);
    bool released = false, cancelled = false;
    PointerOfThisFrame(cursor, released, cancelled);
    const std::optional<TowerManager::Drop> drop = TowerManager::FollowDrag(cursor, released, cancelled);
    if (!drop) return;
    if (drop->freeForm)
        Player::BuildAt(drop->prefab, drop->point);
    else
        Player::Build(drop->prefab, drop->platform, drop->nodeID);
}

void UIControl::RunPanelAndExport() {
    RunSession* session = RunSession::Current();
    if (!session) return;
    if (Input::GetKeyDown(KeyCode::F8)) {
        std::string where;
        // The condition is evaluated before either branch, so both messages read where after
        // Export has run.
        Vorn::PopupMessage(session->Export(where) ? "Record saved: " + where : "Not saved: " + where);
    }
    // Made when first needed, so a level played without it has none of its objects.
    const RunSession::Mode mode = session->mode();
    // Tested each frame; the check of UIRunPanel::instance keeps a second panel from being made
    // while one exists.
    if (!session->shown() || UIRunPanel::instance || mode == RunSession::Mode::Idle ||
        mode == RunSession::Mode::Recording)
        return;
    if (GameObject* panel = Resources::Load("prefabs/UIRunPanel")) World::Instantiate(panel);
}

void UIControl::Update() {
    if (!isGameScene) return;
    RunPanelAndExport();
    // Must come before the drag check below, because the drag would otherwise never be moved or
    // dropped.
    FollowDrag();
    if (AbilityManager::InTargetSelectionMode()) AbilityManager::MoveTargetMarker(Input::pointerPosition());
    // While a drag is on, its pointer events must not also select or fire, so the rest of the
    // frame is left out, including the refresh of wasCursorOnUI.
    if (TowerManager::InDragNDropPhase()) return;

    const bool touching = Input::touchCount() > 0;
    // The interface test takes 0 for the first finger and -1 for the mouse.
    const int inputID = touching ? 0 : -1;
    const bool pressed =
        Input::GetMouseButtonDown(0) || (touching && Input::GetTouch(0).phase == TouchPhase::Began);
    // While an ability is aimed the press is ignored here, as the release is what fires it.
    if (pressed && !UI::IsCursorOnUI(inputID) && !InTargetSelectionMode()) OnCursorDown();

    // wasCursorOnUI still holds the result of the last frame that got to the end of Update, so the
    // release is judged by where the pointer was before it.
    if (Input::PointerReleased() && !wasCursorOnUI) {
        if (AbilityManager::InTargetSelectionMode()) {
            OnCursorDownAbilityTargetMode(-1);
        } else if (pendingAbilityIdx >= 0) {
            // Cleared before the attempt, so one choice gives one try: with 2 pending, the index
            // goes back to -1 and the call gets 2. An invalid target therefore ends the aim as
            // well.
            const int idx = pendingAbilityIdx;
            pendingAbilityIdx = -1;
            OnCursorDownAbilityTargetMode(idx);
        }
    }
    // The ability bar also drops its highlights; without one the aim is cancelled directly.
    if (Input::GetMouseButtonDown(1)) {
        if (UIAbilityButton::instance.get())
            UIAbilityButton::ClearSelect();
        else
            ClearSelectedAbility();
    }

    // Refreshed last, because the release test above needs the earlier value.
    wasCursorOnUI = UI::IsCursorOnUI(inputID);
}

// Ends in one of three ways: a tower is selected, a build point is opened, or the press hit
// neither and the selection is cleared. A tower is tested first, so a spot that has one is
// selected and not offered for building.
void UIControl::OnCursorDown() {
    glm::vec3 cursor = Input::mousePosition();
    std::shared_ptr<const SelectInfo> info;
    if (Input::touchCount() > 0)
        info = PickNearFinger(Input::GetTouch(0).position, FingerRadiusPixels());
    else
        info = TowerManager::GetSelectInfo(cursor, -1, 1.0f);

    bool towerSelected = false;
    if (info && info->HasValidPoint()) {
        if (UnitTower* tower = info->GetTower()) {
            SelectControl::SelectUnit(tower);
            UITowerSelect::Show(tower, false);
            towerSelected = true;
        } else if (UsePointNBuildMode() && info->AvailableForBuild()) {
            if (CameraControl* camera = CameraControl::instance.get())
                CameraFraming::BringIntoView(*camera, info->GetPos());
            UIBuildButton::Show(info, false);
            // A node and a unit are not kept selected together: choosing the node drops the unit
            // and its panel.
            SelectControl::SelectNode(info->platform.get(), info->nodeID);
            SelectControl::ClearUnit();
            UITowerSelect::Hide(false);
            // Going on would clear the node and hide the buttons that were just shown.
            return;
        }
    }
    // Reached for a tower or for a miss. In drag-and-drop the build buttons are left alone, as
    // they do not depend on a chosen point.
    if (UsePointNBuildMode()) {
        SelectControl::ClearNode();
        UIBuildButton::Hide(false);
    }
    // The tower chosen above must stay selected; only a press that found nothing usable clears the
    // unit.
    if (towerSelected) return;
    SelectControl::ClearUnit();
    UITowerSelect::Hide(false);
}

TD_REGISTER_COMPONENT(UIControl);

TD_PROCESS_RESET(ResetUIControl) {
    UIControl::instance = {};
    // This index is static too. One left over would keep InTargetSelectionMode true and block
    // selection by presses.
    UIControl::pendingAbilityIdx = -1;
}

}  // namespace td
