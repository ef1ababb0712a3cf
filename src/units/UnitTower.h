#pragma once

#include <vector>

#include "economy/VisualObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "units/Unit.h"

namespace td {

class BuildPlatform;

// What a tower does each step.
enum class _TowerType {
    Turret = 0,    // scans, aims and attacks one target at a time
    AOE = 1,       // pulses: hits every creep of its target group in range
    Support = 2,   // buffs other towers in range with its on-hit effects
    Resource = 3,  // produces resources each cooldown
    Mine = 4,      // explodes on the first creep that comes close, then destroys itself
    Block = 5,     // a maze wall: only occupies its node
    Block2 = 6,
};
// Which construction is running or ran last.
enum class _ConstructState { Build = 0, Sell = 1, Upgrade = 2 };

}  // namespace td

TD_ENUM_NAMES(td::_TowerType, "Turret", "AOE", "Support", "Resource", "Mine", "Block", "Block2");
TD_ENUM_NAMES(td::_ConstructState, "Build", "Sell", "Upgrade");

namespace td {

// The player's building. The tower manager creates, registers and removes towers; the player
// interface calls Upgrade and Sell. Every build, upgrade and sale is a timed construction that
// completes in a fixed step; the tower works only while no construction runs.
//
// Prices, refunds and durations are per level (statsList) and go through the perk manager's
// queries for this tower's prefabID. Lists of resources have one entry per resource type.
class UnitTower : public engine::ComponentT<UnitTower, Unit> {
  public:
    _TowerType towerType = _TowerType::Turret;
    _TargetGroup targetGroup = _TargetGroup::All;
    bool isPreview = false;  // a placement preview (sample or dragged tower), not a real tower
    bool prebuilt = false;   // carried in the data; placed towers are told apart by instanceID
    bool disableSelling = false;
    bool hideInInspector = false;  // left out of a level's default buildable list

    float constructDuration = 1;  // seconds of the current construction
    float constructRemained = 1;  // seconds left of it
    _ConstructState constructState = _ConstructState::Build;

    int limitInScene = 0;  // most towers of this prefabID at once; <= 0: no limit

    VisualObject effectBuilding;   // a build, upgrade or sale starts
    VisualObject effectBuilt;      // a build or upgrade completes
    VisualObject effectSold;       // a sale completes
    VisualObject effectDestroyed;  // destroyed with effects
    engine::AudioClipRef soundBuilding, soundBuilt, soundUpgrading, soundUpgraded, soundSold, soundDestroyed;

    float radius = 0.5f;  // footprint for free placement

    std::vector<engine::Ref<UnitTower>> supportTgtList;  // towers this support tower buffs
    std::vector<engine::Ref<UnitTower>> supportSrcList;  // support towers buffing this one

    engine::Ref<BuildPlatform> buildPlatform;  // platform the tower stands on
    int nodeID = 0;                            // node of that platform it occupies

    bool useExpForUpgrade = false;  // carried in the data; nothing reads it
    float experience = 0;           // carried in the data; nothing reads it

    // Tower types this tower converts into once its own levels are exhausted (templates).
    std::vector<engine::Ref<UnitTower>> upgradeTowerList;

    // Run-time, for the player to read: damage its attacks took off creeps (shield and hit
    // points, splash included) and the creeps they finished, since it was built. No rule reads them.
    float damageDealt = 0;
    int creepsKilled = 0;

    static void Fields(engine::FieldList<UnitTower>& f);

    // Creation: the unit's own, then missing upgrade targets are dropped.
    void Awake() override;
    // One frame after the tower starts, Init runs.
    void Start() override;
    // The unit's upkeep, then the construction step, then the tower's own function.
    void FixedUpdate() override;

    _UnitType GetUnitType() const override { return _UnitType::Tower; }
    bool IsTower() const override { return true; }
    UnitTower* GetTower() override { return this; }
    bool IsPreview() const override { return isPreview; }
    bool InConstruction() const override { return constructRemained > 0; }
    // Hit points ran out, a sale completed (no effects) or a mine fired: leaves the manager and
    // its node, and the object is destroyed after the destroyed animation.
    void Destroyed(bool spawnEffDestroyed) override;
    bool IsTurret() const override { return towerType == _TowerType::Turret; }
    bool IsAOE() const override { return towerType == _TowerType::AOE; }
    bool IsSupport() const override { return towerType == _TowerType::Support; }
    bool IsResource() const override { return towerType == _TowerType::Resource; }
    bool IsMine() const override { return towerType == _TowerType::Mine; }
    _TargetGroup GetTargetGroup() const override { return targetGroup; }
    bool IsBlock() const { return towerType == _TowerType::Block; }

    // First-frame set-up: a tower placed in the level registers with the manager (keeping the
    // one-second construction it was made with), a built one starts its build construction.
    void Init();

    void Build(bool isUpgrade);
    // Nothing happens with disableSelling.
    void Sell();
    // The interface checks CanUpgrade and the price first; an upgrade whose price is not covered
    // changes nothing (a warning in the log). Returns the tower that now stands here: this one
    // (level upgrade), the new one (conversion), or null when nothing was done.
    UnitTower* Upgrade(int upgradeIdx);

    // 0: next level of this tower; 1: convert into a tower of upgradeTowerList; -1: none.
    int GetUpgradeType() const;
    bool CanUpgrade() const { return GetUpgradeType() >= 0; }
    int GetUpgradeOptionCount() const;
    UnitTower* GetUpgradeTower(int idx) const;

    // lvl < 0 means the current level. A template's GetCost(-1) is its build price.
    std::vector<float> GetCost(int lvl = -1) const;
    std::vector<float> GetUpgradeCost(int upgradeIdx = 0) const;
    // Refund of a sale now: the level's sellValue times the resource manager's sell multiplier.
    std::vector<float> GetSellValue() const;
    float GetBuildDuration(int lvl) const;
    float GetSellDuration(int lvl) const;
    // Progress of the running construction, 0..1 (a sale counts down from 1).
    float GetConstructionStatus() const;

    void SupportBuffTower(UnitTower* tower);
    void SupportUnbuffTower(UnitTower* tower, bool removeFromList);
    // Support links of a tower the manager has just added / of one that is leaving.
    static void NewTower(UnitTower* tower);
    static void RemoveTower(UnitTower* tower);

    void SetBuildPoint(BuildPlatform* platform, int ID);

  private:
    engine::Routine InitNextFrame();
    void ConstructionStep(float dt);
    void TowerFunction();
    void CompleteConstruction();
    // Level block lvl, or the current one when lvl is out of range.
    const Stats& StatsAt(int lvl) const;

    // The running construction has completed (each one completes once).
    bool constructionCompleted_ = false;
    // Left the game (destroyed, sold, fired or converted): does nothing more until its object goes.
    bool removed_ = false;
};

}  // namespace td
