#pragma once

#include <memory>
#include <vector>

#include "core/Event.h"
#include "engine/render/DrawTypes.h"
#include "interface/UIButton.h"
#include "interface/UIControl.h"
#include "interface/UIScreen.h"

namespace td {

namespace engine {
class HorizontalLayoutGroup;
class ScrollRow;
}  // namespace engine
class SelectInfo;
class UnitTower;

// The build buttons: one per buildable tower, in a bar or (point-and-build) a pie menu around the
// chosen build point. A press builds at the point, or starts dragging a tower in drag-and-drop.
class UIBuildButton : public engine::ComponentT<UIBuildButton, UIScreen> {
  public:
    static void Fields(engine::FieldList<UIBuildButton>& f);

    engine::Ref<engine::HorizontalLayoutGroup> buttonLayoutGroup;
    std::vector<UIButton> buildButtons;
    std::vector<engine::Ref<UnitTower>> buildableList;  // run-time, drag-and-drop
    std::shared_ptr<const SelectInfo> sInfo;            // run-time
    int touchModeButtonIdx = -1;                        // run-time
    engine::Ref<engine::Transform> piePosDummyT;        // run-time
    float showTime = -1;                                // run-time, game seconds

    static inline engine::Ref<UIBuildButton> instance;

    void Awake() override;
    void Start() override;
    // Its keys give commands: it reads the input with the interaction controller.
    int ExecutionOrder() const override { return UIControl::kInputExecutionOrder; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Show(std::shared_ptr<const SelectInfo> info, bool instant = false);
    static void Hide(bool instant = false);
    static void NewBuildable(UnitTower* tower);
    static void ReplaceBuildable(int idx, UnitTower* tower);
    // The buttons' screen-space offsets around a point for n towers (before adding the point).
    static std::vector<glm::vec3> GetPieMenuPos(int n, float scaleFactor, float cutoff = 120,
                                                float size = 70);

    void OnHoverBuildButton(engine::GameObject* butObj);
    void OnExitBuildButton(engine::GameObject* butObj);
    void OnBuildButton(engine::GameObject* butObj, int pointerID);
    void UpdateBuildableStatus();
    // Buttons of towers whose price is more than the player holds are dimmed with the price in
    // red; they light up again as soon as the resources cover it. Pressing a dimmed button still
    // says why nothing is built.
    void UpdateAffordability();
    bool IsDimmed(int idx) const;
    static constexpr glm::vec4 kDimmedIcon{0.45f, 0.45f, 0.45f, 0.6f};
    static constexpr glm::vec4 kUnaffordablePrice{1.0f, 0.32f, 0.28f, 1.0f};

    // A finger moving this far from a drag-and-drop button, upwards, takes the tower out (screen
    // pixels); sideways it leaves the tower where it is.
    static constexpr float kDragStartPixels = 16.0f;

  private:
    void AddBuildButton(int idx, UnitTower* tower);
    // Press and tap (a click: released where it was pressed). The mouse acts on the press; in
    // touch mode the tap acts (the two-step), and a press on a drag-and-drop button waits to
    // see whether the finger takes the tower out or swipes the tray.
    void OnPressBuildButton(engine::GameObject* butObj, int pointerID);
    void OnTapBuildButton(engine::GameObject* butObj);
    void SelectForTouch(int idx);
    void FollowPendingDrag();
    // In touch mode a tap outside the selected button ends the selection (the build bar's
    // tray excepted: a press there may become a swipe).
    void CancelOnTapElsewhere();
    engine::ScrollRow* Tray() const;
    static glm::vec2 PointerPosition(int pointerID);
    void SetButtonLook(UIButton& button, UnitTower* tower);
    void UpdateDisplay();
    void ClearTouchModeSelect();
    void UpdatePieMenu();
    // Where the pie menu's buttons may go, screen pixels.
    static engine::ScreenRect PieRoom();
    int ButtonIndex(engine::GameObject* butObj) const;
    UnitTower* TowerOf(int idx) const;
    Subscription newTowerSub;
    Subscription rscSub, perkRscSub;
    std::vector<bool> dimmed_;
    std::vector<std::vector<float>> costs_;  // build price of each button's tower
    std::vector<const UnitTower*> costTowers_;
    bool costsDirty_ = true;
    int pricedWithPerks_ = -1;
    glm::vec4 priceColor_{-1.0f};  // the prefab's price colour, taken from the first button
    bool started = false;
    struct PendingDrag {
        int idx = -1;  // -1 none; -2 a drag taken out, whose release is not a tap
        int pointer = -1;
        glm::vec2 start{0.0f};
    };
    PendingDrag pendingDrag_;
};

}  // namespace td
