#pragma once

#include <vector>

#include "core/Event.h"
#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// Turns presses on the game view into selections and holds the interface settings the other
// interface parts ask about. It is the input side of the game: it passes the pointer to the
// tower manager's drag and the ability manager's target marker, and turns drops and aimed taps
// into the player's commands. It also brings the run's panel (UIRunPanel) when it is needed.
class UIControl : public engine::ComponentT<UIControl> {
  public:
    // The interface parts that turn input into commands run their Update before the game's own
    // per-frame work, so a command lands at the moment where a replay puts it again.
    static constexpr int kInputExecutionOrder = -500;
    int ExecutionOrder() const override { return kInputExecutionOrder; }

    enum class _BuildMode { PointNBuild = 0, DragNDrop = 1 };
    enum class _TargetMode { DragNDrop = 0, SelectNDeploy = 1 };

    static void Fields(engine::FieldList<UIControl>& f);

    bool isGameScene = true;
    bool touchMode = false;
    _BuildMode buildMode = _BuildMode::PointNBuild;
    bool usePieMenuForBuild = false;
    _TargetMode targetMode = _TargetMode::DragNDrop;
    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = false;
    float scaleReferenceWidth = 1366;
    bool wasCursorOnUI = false;  // run-time

    static inline engine::Ref<UIControl> instance;
    static inline int pendingAbilityIdx = -1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static bool IsGameScene();
    static bool InTouchMode();
    static bool UsePointNBuildMode();
    static bool UseDragNDropMode();
    static bool UsePieMenuForBuild();
    static bool UseDragNDropTgtMode();
    static bool UseSelectNDeployTgtMode();
    static bool AlwaysShowHPOverlay();
    static bool ShowTextOverlay();
    static float GetScaleReferenceWidth();
    static int GetPendingAbilityIdx() { return pendingAbilityIdx; }
    static bool InTargetSelectionMode();

    static void ClearSelectedAbility();
    // Starts aiming ability idx: at once in drag-and-drop targeting, after the tap on its
    // button ends in select-and-deploy targeting.
    static void SelectAbility(int idx);

  private:
    void OnCursorDown();
    void OnCursorDownAbilityTargetMode(int idx);
    void FollowDrag();
    // The run's own panel comes when a run is caught up with, watched or over; F8 exports it.
    void RunPanelAndExport();
    engine::Routine SelectNDeployRoutine(int idx);
    std::vector<Subscription> subs;
};

}  // namespace td

TD_ENUM_NAMES(td::UIControl::_BuildMode, "PointNBuild", "DragNDrop");
TD_ENUM_NAMES(td::UIControl::_TargetMode, "DragNDrop", "SelectNDeploy");
