#pragma once

#include <vector>

#include "core/Event.h"
#include "interface/UIButton.h"
#include "interface/UIScreen.h"

namespace td {

namespace engine {
class Slider;
}
struct Ability;

// The ability bar: one button per ability of the level's ability manager, with its use-limit
// text and a cooldown slider. A press uses an ability that needs no target at once, or starts
// aiming one that does; buttonClearSelect cancels the aim.
class UIAbilityButton : public engine::ComponentT<UIAbilityButton, UIScreen> {
  public:
    static void Fields(engine::FieldList<UIAbilityButton>& f);

    std::vector<UIButton> abilityButtons;  // the scene holds the first; the rest are copies of it
    std::vector<engine::Ref<engine::Slider>> cooldownSlider;  // one per button, its first child's
    UIButton buttonClearSelect;
    int touchModeButtonIdx = -1;   // run-time: the button a first tap selected (touch mode)
    int pendingTgtSelectIdx = -1;  // run-time: the button whose ability waits for its target

    static inline engine::Ref<UIAbilityButton> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A button for an ability a perk added (or a refreshed one for the ability it replaced).
    static void NewAbility(Ability* ability);
    // Cancels the touch selection or the ability being aimed.
    static void ClearSelect();

    void OnAbilityButton(engine::GameObject* butObj, int pointerID);
    void OnHoverButton(engine::GameObject* butObj);
    void OnExitButton(engine::GameObject* butObj);
    void OnActivateAbility(Ability* ability);

  private:
    void AddButton(int idx, const Ability& ability);
    void SetButtonLook(UIButton& button, const Ability& ability);
    void ClearTouchModeSelect();
    void ShowTooltip(int idx);
    UIButton* ButtonAt(int idx);
    Subscription activateSub;
    bool started = false;
};

}  // namespace td
