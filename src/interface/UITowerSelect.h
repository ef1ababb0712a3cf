#pragma once

#include <string>
#include <vector>

#include "interface/UIButton.h"
#include "interface/UIScreen.h"

namespace td {

namespace engine {
class Slider;
}
class UnitTower;

// The tower panel: name and description of the selected tower, its upgrades, sale, target mode
// and target direction.
class UITowerSelect : public engine::ComponentT<UITowerSelect, UIScreen> {
  public:
    static void Fields(engine::FieldList<UITowerSelect>& f);

    engine::Ref<engine::Text> lbTowerName;
    engine::Ref<engine::Text> lbTowerDesp;
    engine::Ref<engine::Text> lbTowerStats;   // the tower's figures (TowerFigures)
    engine::Ref<engine::Text> lbTowerRecord;  // damage dealt and creeps killed since it was built
    bool allowTargetModeSwitch = true;
    engine::Ref<engine::GameObject> targetModeObj;
    UIButton buttonTargetMode;
    bool allowTargetDirSwitch = true;
    engine::Ref<engine::GameObject> targetDirObj;
    engine::Ref<engine::Slider> sliderTargetDir;
    engine::Ref<engine::Text> lbTargetDir;
    std::vector<UIButton> upgradeButtons;
    engine::Ref<UnitTower> sTower;  // run-time
    UIButton buttonSell;
    bool showing = false;  // run-time

    static inline engine::Ref<UITowerSelect> instance;

    void Awake() override;
    void Start() override;
    // While open: the panel follows the tower (an upgrade completing, a perk changing the refund,
    // the record growing), so what it shows is what pressing would do; a tap off the button armed
    // for touch takes its first tap back.
    void Update() override;
    void OnDestroy() override;

    static void Show(UnitTower* tower, bool instant = false);
    static void Hide(bool instant = false);
    static bool IsShowing() { return instance.get() && instance->showing; }

    void UpdateDisplay();
    void OnUpgradeButton(int idx);
    void OnSellButton();
    void OnHoverUpgradeButton(int idx);
    void OnHoverSellButton();
    void OnTargetModeButton();
    void OnTargetDirChanged(float value);

    static const char* TargetModeLabel(int mode);
    static std::string RecordText(float damageDealt, int creepsKilled);

    // In touch mode the first tap on an upgrade or the sell button shows its card, the second
    // acts: the button armed by the first tap (an upgrade's index, kSellArmed, or -1 for none).
    static constexpr int kSellArmed = -2;
    int touchArmed = -1;  // run-time

  private:
    // True when this tap only arms the button (its card shows); false when it is to act.
    bool ArmForTouch(int button);
    void Disarm();
    engine::GameObject* ArmedObject() const;
    void TakeBackOnTapElsewhere();
    void UpdateRecord();
    // What the figures, prices and refund shown last were made from.
    struct Watched {
        int level = -1;
        bool constructing = false;
        int constructState = -1;
        float sellMultiplier = 0;
        int upgradeOptions = -1;
        bool operator==(const Watched&) const = default;
    };
    Watched WatchedNow(const UnitTower& tower) const;
    Watched watched_;
    int shownDamage_ = -1, shownKills_ = -1;
};

}  // namespace td
