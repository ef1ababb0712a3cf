#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "economy/VisualObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"
#include "navigation/PathTraveller.h"
#include "units/SubUnitOverride.h"
#include "units/Unit.h"

namespace td {

class Path;

enum class _CreepType { Default = 0, Turret = 1, AOE = 2, Support = 3, Spawner = 4 };
enum class _PathOffsetMode { None = 0, Simple = 1, AlignToPath = 2 };

}  // namespace td

TD_ENUM_NAMES(td::_CreepType, "Default", "Turret", "AOE", "Support", "Spawner");
TD_ENUM_NAMES(td::_PathOffsetMode, "None", "Simple", "AlignToPath");

namespace td {

// An enemy unit. The spawn manager takes it from the object pool and calls Init; from then on
// it walks its path section by section, takes the chosen branch at forks, turns back when the
// way ahead closes, and leaves play by being destroyed (rewards) or by reaching its destination
// (life lost). Instances are reused: whatever Init does not set carries over between lives.
class UnitCreep : public engine::ComponentT<UnitCreep, Unit>, public PathTraveller {
  private:
    bool inPlay_ = false;

  public:
    // What the walk reads in every step first, next to each other (see Unit).
    _CreepType creepType = _CreepType::Default;
    bool flying = false;
    bool reverse = false;  // walking back towards the path start
    bool faceTravelingDir = true;
    bool snapToDir = true;
    bool stopToAttack = false;
    _PathOffsetMode pathOffsetMode = _PathOffsetMode::AlignToPath;

  private:
    // The game reads this creep's facing (see Update); set at each start.
    bool facingCounts_ = true;

  public:
    engine::Ref<Path> path;
    int wpIdx = 0;                   // section of `path` being walked
    int subWpIdx = 0;                // point of subPath being walked to
    std::vector<glm::vec3> subPath;  // points of the section being walked
    glm::vec3 targetPos{0.0f};       // point being walked to, with offset
    glm::vec3 pathOffsetV{0.0f};     // added to every target point
    float currentSpeed = 0;
    float speedMultiplier = 1;  // 0 while halted to attack
    float stopToAttackCD = 0;
    float lastAttackTime = 0;

    int waveIdx = 0;
    float rotateSpeed = 12;
    float pathOffset = 0;  // signed sideways distance from the path line (AlignToPath)

    int attackLimitPerStop = 3;  // <= 0: no limit
    int attackLimitPerStopCounter = 0;
    float stopToAttackCooldown = 3;  // seconds of walking after a full halt

    float lifeGainedOnDestroyedChance = 0;  // 0..1
    int lifeGainedOnDestroyed = 0;
    int expGainOnDestroyed = 0;
    std::vector<int> rscGainOnDestroyed;  // one entry per resource type
    int lifeLostOnDestination = 1;

    VisualObject effectSpawn;
    VisualObject effectDestroyed;
    VisualObject effectDestination;
    engine::AudioClipRef soundSpawn;
    engine::AudioClipRef soundDestroyed;
    engine::AudioClipRef soundDestination;

    // Template values of the current level's stats remembered before an override; -1 / empty =
    // nothing remembered.
    float cachedHP = -1;
    float cachedSH = -1;
    float cachedSpd = -1;
    std::vector<int> cachedRscOnDestroy;

    std::vector<engine::Ref<UnitCreep>> supportTgtList;  // creeps this support creep buffs
    std::vector<engine::Ref<UnitCreep>> supportSrcList;  // support creeps buffing this one

    std::vector<glm::vec3> altPath;               // route prepared for ForceAltPath
    std::vector<engine::Ref<Path>> prevPathList;  // completed paths, oldest first
    glm::vec3 lastTargetPos{0.0f};                // last point reached, without offset
    glm::vec3 lastPathOffsetV{0.0f};

    engine::Ref<UnitCreep> spawnerPrefab;
    int spawnerCount = 1;
    SubUnitOverride spawnerOverride;
    engine::Ref<UnitCreep> spawnOnDestroyed;
    int sodCount = 1;
    SubUnitOverride sodOverride;

    static void Fields(engine::FieldList<UnitCreep>& f);

    // Creation: the unit's own, then the reward list fitted to the resource types.
    void Awake() override;
    // Facing the direction of travel: for the picture, so only while the scene is drawn, unless
    // the game reads the facing (a turret aims and fires from it, a spawner hands it to the creeps
    // it releases, a target point off the creep's own place turns with it).
    void Update() override;
    // Upkeep, walking, the turret halt and the special behaviour.
    void FixedUpdate() override;

    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
    UnitCreep* GetCreep() override { return this; }
    void CreepAttackCount() override;
    bool CreepIsOnAttackCD() const override { return stopToAttack && stopToAttackCD > 0; }
    float GetCreepSpeedMul() const override { return speedMultiplier; }
    // Hit points ran out: rewards, life chance, sub-creeps, then back to the pool.
    void Destroyed(bool spawnEffDestroyed) override;
    bool IsTurret() const override { return creepType == _CreepType::Turret; }
    bool IsAOE() const override { return creepType == _CreepType::AOE; }
    bool IsSupport() const override { return creepType == _CreepType::Support; }
    bool IsSpawner() const override { return creepType == _CreepType::Spawner; }
    bool IsFlying() const override { return flying; }
    // Cached distance from the start of the current path to the end (what targeting compares).
    float GetPathDist() const override;
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToTargetPos() const override;
    glm::vec3 GetPos() const override { return Unit::GetPos(); }

    // True from Init until the creep is destroyed or has reached its destination.
    bool IsInPlay() const { return inPlay_; }

    // The unit's, and the walk's own fields.
    int StepFootprint(const void** out, int max) const override;

    // prevP and sPath may be null (none).
    void Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
              const std::vector<engine::Ref<Path>>* prevP, const std::vector<glm::vec3>* sPath);

    void ResetHP();
    void ResetSH();
    void ResetSpeed();
    void ResetRscGainOnDestroy();
    void SetHP(float value);
    void SetSH(float value);
    void SetSpeed(float value);
    void SetRscGainOnDestroy(const std::vector<int>* list);  // null = back to the template's

    void ForceAltPath() override;
    void Reverse() override;
    // Flies straight over platforms: a flying creep with the flying bypass enabled.
    bool EnableBypass() const;

    glm::vec3 GetTargetPos() const override { return targetPos; }
    glm::vec3 GetLastTargetPos() const override { return lastTargetPos; }
    float GetMoveAngle() const;  // heading of lastTargetPos -> targetPos, degrees 0..360

    void SpawnSubCreep(UnitCreep* prefab, float hp, float sh, float speed, const std::vector<int>* resources);
    void ClearBuffOnTarget(UnitCreep* target);
    void SupportClearAllTarget();

  private:
    void PlaceAtStart();
    void Move();
    void LoadSection();
    void UpdateAlignedOffset();
    void MoveReverseReachWaypoint();
    void ClearReverse();
    void ReachDestination();
    void CreepFunction();
    void StartAimReset();
    void AttackTowerAOE(Unit* tower);
};

}  // namespace td
