#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/Effect.h"
#include "combat/Stats.h"
#include "engine/render/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace td {

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class UnitTower;
class UnitCreep;
class UnitGrid;
class ShootObject;
struct AttackInfo;

enum class _UnitType { Tower = 0, Creep = 1 };
// How a turret picks among the candidates in range.
enum class _TargetMode { NearestToDestination = 0, NearestToSelf = 1, MostHP = 2, LeastHP = 3, Random = 4 };
// Which creeps a tower's functions look for.
enum class _TargetGroup { All = 0, Ground = 1, Air = 2 };

// The common base of towers and creeps: stat blocks per level and the derived stats that effects
// and perks change, hit points and shield, the active effects, the per-step upkeep and the
// animation hooks. What depends on being a tower or a creep is reached through the virtual
// operations below, which UnitTower and UnitCreep override.
//
// Derived stats are computed on every read: (level value + modifier) x multiplier, where the
// modifier is the active modifier effects plus the perk manager's modifier for prefabID and the
// multiplier the active multiplier effects times the perk manager's multiplier. Only the two
// effect accumulators are cached, rebuilt when the set of active effects changes.
class Unit : public engine::ComponentT<Unit>, public engine::TransformListener {
  public:
    // What every step of every unit reads comes first, so that the step touches the start of
    // the object and little else (tens of thousands of creeps outgrow the caches).
    float hp = 10;
    float sh = 0;
    float shStagger = 0;       // seconds left before the shield may regenerate
    float cooldown = 0;        // seconds left before the next attack; may go below 0
    float aimCD = 0;           // seconds the turret holds its aim after firing
    int prefabID = -1;         // template in the tower or creep database; also the key of perk modifiers
    int level = 0;             // index into statsList
    float unitRadius = 0.25f;  // world units; extends attackers' range checks
    std::vector<Stats> statsList{Stats{}};
    std::vector<Effect> allEffectList;
    engine::Ref<engine::Animator> animator;  // on animatorT's object (see the clips below)

  private:
    // The accumulators' values that the step reads, copied beside it whenever they are rebuilt.
    struct EffectTotals {
        bool stun = false;
        float modSH = 0, mulSH = 1;
        float modSHRegen = 0, mulSHRegen = 1;
        float modHPRate = 0, mulHPRate = 1;
        float modSHRate = 0, mulSHRate = 1;
        float modSpeed = 0, mulSpeed = 1;
    };
    EffectTotals totals_;

  public:
    bool resetTargetOnAttack = false;
    bool targetReset = true;

    int instanceID = -1;
    std::string unitName;
    std::string icon;  // sprite name
    std::string desp = "unit description";

    engine::Ref<engine::Transform> targetPoint;  // where attackers aim; the unit itself when unset

    std::vector<int> effectImmunityList;  // effect prefabIDs this unit ignores

    engine::Ref<Unit> attackTarget;
    engine::Ref<ShootObject> shootObject;  // template fired by attacks, taken from the pool
    std::vector<engine::Ref<engine::Transform>> shootPoint;
    float shootPointSpacing = 0.2f;  // seconds between the shots of successive muzzle points
    engine::Ref<engine::Transform> turretPivot;
    engine::Ref<engine::Transform> barrelPivot;
    bool aimInXAxis = true;
    glm::quat turretDefaultRot{1, 0, 0, 0};  // recorded at creation
    glm::quat barrelDefaultRot{1, 0, 0, 0};  // recorded at creation
    bool snapAiming = true;
    float aimSpeed = 20;
    bool aimed = false;
    bool turretShifted = false;
    bool resetingAim = false;
    _TargetMode targetMode = _TargetMode::NearestToDestination;
    float targetingFov = 360;  // degrees
    float targetingDir = 0;    // degrees about the vertical axis

    // A creep's effect database positions of its on-hit effects, filled on its first attack and
    // kept for the life of the object, pool reuse included.
    std::optional<std::vector<int>> cachedEffOnHitList;

    Effect activeEffectMod;  // sum of the active modifier effects
    Effect activeEffectMul;  // product of the active multiplier effects

    // Animation: the controller lives on animatorT's object; each clip given here replaces the
    // matching placeholder of the controller ("DummyHit" and so on). All optional.
    engine::Ref<engine::Transform> animatorT;
    engine::AnimationClip clipIdle, clipHit, clipDestroyed, clipAttack;
    float animationAttackDelay = 0;  // seconds between starting the attack animation and firing
    engine::AnimationClip clipMove, clipSpawn, clipDestination, clipConstruct, clipDeconstruct;

    Unit();
    Unit(const Unit& other) = default;
    // Leaves the range-query grid it is in.
    ~Unit() override;
    static void Fields(engine::FieldList<Unit>& f);

    // Virtual operations, in slot order. Base answers are those of a unit that is neither a
    // tower nor a creep.
    virtual _UnitType GetUnitType() const { return _UnitType::Tower; }
    virtual bool IsTower() const { return false; }
    virtual bool IsCreep() const { return false; }
    virtual UnitTower* GetTower() { return nullptr; }
    virtual UnitCreep* GetCreep() { return nullptr; }
    virtual void CreepAttackCount() {}
    virtual bool CreepIsOnAttackCD() const { return false; }
    virtual float GetCreepSpeedMul() const { return 1; }
    virtual bool IsPreview() const { return false; }
    virtual bool InConstruction() const { return false; }
    // Hit points ran out (or a sale or mine completed): the derived unit pays out, clears its
    // effects and leaves play.
    virtual void Destroyed(bool spawnEffDestroyed) {}
    virtual bool IsTurret() const { return false; }
    virtual bool IsAOE() const { return false; }
    virtual bool IsSupport() const { return false; }
    virtual bool IsResource() const { return false; }
    virtual bool IsMine() const { return false; }
    virtual bool IsSpawner() const { return false; }
    virtual _TargetGroup GetTargetGroup() const { return _TargetGroup::All; }
    virtual bool IsFlying() const { return false; }
    virtual float GetPathDist() const { return 0; }
    virtual int GetWPIdx() const { return 0; }
    virtual int GetSubWPIdx() const { return 0; }
    virtual float GetDistToNextWP() const { return 0; }
    virtual float GetDistToTargetPos() const { return 0; }

    // Creation: verifies the level blocks, neutral accumulators, aim rest rotations, animation.
    // Derived units run it first from their own Awake.
    void Awake() override;
    // Per-step upkeep: cooldown, effect expiry, shield regeneration, effect rates and damage
    // over time. Derived units run it first from their own FixedUpdate.
    void FixedUpdate() override;
    void Update() override;

    Unit* GetUnit() { return this; }
    float GetRadius() const { return unitRadius; }
    glm::vec3 GetTargetPoint() const;
    engine::GameObject* GetObj() const { return gameObject(); }
    engine::Transform* GetT() const { return transform(); }
    glm::vec3 GetPos() const;
    float GetHP() const { return hp; }
    float GetSH() const { return sh; }
    float GetHPRatio() const;
    float GetSHRatio() const;
    // Effects and perks never change the armour and damage types.
    int GetArmorType() const { return CurrentStats().armorType; }
    int GetDamageType() const { return CurrentStats().damageType; }
    bool IsStunned() const { return totals_.stun; }
    bool GetEffStun() const { return totals_.stun; }
    bool IsDestroyed() const;

    // The block of the current level. A level outside statsList (only possible on an object
    // that has not been created, such as a template) reads a default block.
    const Stats& CurrentStats() const;

    float GetFullHP() const;
    float GetModHP() const;
    float GetMulHP() const;
    float GetFullSH() const;
    float GetModSH() const;
    float GetMulSH() const;
    float GetSHRegen() const;
    float GetModSHRegen() const;
    float GetMulSHRegen() const;
    float GetSHStagger() const;
    float GetModSHStagger() const;
    float GetMulSHStagger() const;
    float GetSpeed() const;  // also x GetCreepSpeedMul()
    float GetModSpeed() const;
    float GetMulSpeed() const;
    float GetDamageMin() const;
    float GetModDmgMin() const;
    float GetMulDmgMin() const;
    float GetDamageMax() const;
    float GetModDmgMax() const;
    float GetMulDmgMax() const;
    float GetAttackRange() const;
    float GetModAttackRange() const;
    float GetMulAttackRange() const;
    float GetAOERange() const;
    float GetModAOE() const;
    float GetMulAOE() const;
    float GetCooldown() const;
    float GetModCD() const;
    float GetMulCD() const;
    float GetHit() const;
    float GetModHit() const;
    float GetMulHit() const;
    float GetCritChance() const;
    float GetModCritChance() const;
    float GetMulCritChance() const;
    float GetCritMultiplier() const;
    float GetModCritMul() const;
    float GetMulCritMul() const;
    float GetDodge() const;  // never below 0
    float GetModDodge() const;
    float GetMulDodge() const;
    float GetDmgReduction() const;  // within 0..1
    float GetModDmgReduc() const;
    float GetMulDmgReduc() const;
    float GetCritReduction() const;  // never below 0
    float GetModCritReduc() const;
    float GetMulCritReduc() const;
    float GetEffectOnHitChance() const;
    float GetModEffectOnHitC() const;
    float GetMulEffectOnHitC() const;

    // Only the level block's +infinity counts; effects and perks are not consulted.
    bool GetImmunedToCrit() const;
    float GetEffHPRate() const;
    float GetEffSHRate() const;
    // One entry per resource type: the level's rscGain with effects and perks applied.
    std::vector<float> GetRscGain() const;
    void GetRscGain(std::vector<float>& out) const;  // into the caller's list

    // Adds an effect copy: ignored when immune; a non-stackable repeat from a similar source only
    // refreshes the active one's remaining time.
    void ApplyEffect(const Effect& effect);
    // Counts the active effects down by one fixed step and drops the expired ones.
    void IterateEffect();
    // Rebuilds the two accumulators from allEffectList.
    void UpdateActiveEffect();
    void ClearAllEffect();
    // Fresh copies of the effects this unit's attacks carry, stamped with its level and source.
    std::vector<Effect> GetEffectOnHit();

    // Animation hooks; each does nothing without a controller. The returned durations are
    // seconds of game time the caller waits for.
    void InitAnimation();
    void AnimPlayMove(float speed);
    void AnimPlayHit();
    float AnimPlayAttack();
    float AnimPlayDestroyed();
    float AnimPlayDestination();
    void AnimPlaySpawn();
    void AnimPlayConstruct();
    void AnimPlayDeconstruct();
    void AnimReset();

    // Targeting, aiming and attacking (UnitTargeting.cpp, UnitAttack.cpp). A turret scans and
    // attacks in every fixed step and aims in every frame; see FixedUpdate and Update.
    // Keeps a held target while it is alive and within range + its radius; otherwise picks
    // among the candidates in range by targetMode, inside the field of view.
    void ScanForTarget();
    // Off cooldown, aimed and with a target: rolls an attack and starts Shoot with it.
    void Attack();
    // Fires from every muzzle point in turn; only the last shot carries the attack.
    engine::Routine Shoot(AttackInfo aInfo);
    // Turns turret and barrel one frame towards the target (at once with snapAiming).
    void Aim();
    void SetAim(bool flag);
    // Turns the turret back to rest while there is no target.
    engine::Routine ResetAim();
    void CycleTargetMode();
    bool UseDirectionalTargeting() const;
    float GetDetectionRange(const Unit* tgtUnit) const;

    // Receives an attack: splash around this unit first, then shield, hit points, the floating
    // text, death, and the carried effects. `aInfo.damage` ends as the part past the shield.
    void ApplyAttack(AttackInfo& aInfo);
    void ApplyAttack(AttackInfo&& aInfo) { ApplyAttack(aInfo); }

  protected:
    // Names the unit and level in data warnings.
    std::string Describe(int levelIndex) const;

    // The grid of the list this unit is in sees every move.
    void OnTransformMoved() override;
    // The transform and the current level's stat block.
    int StepFootprint(const void** out, int max) const override;

  private:
    friend class UnitGrid;

    void CopyTotals();
    void ResetAccumulators();

    bool animationInitialised_ = false;
    // The grid this unit is in and its place there; a copy of the unit is in none.
    struct GridLink {
        GridLink() = default;
        GridLink(const GridLink&) {}
        GridLink& operator=(const GridLink&) { return *this; }
        UnitGrid* grid = nullptr;
        std::int32_t entry = -1;
    };
    GridLink gridLink_;
};

}  // namespace td

TD_ENUM_NAMES(td::_UnitType, "Tower", "Creep");
TD_ENUM_NAMES(td::_TargetMode, "NearestToDestination", "NearestToSelf", "MostHP", "LeastHP", "Random");
TD_ENUM_NAMES(td::_TargetGroup, "All", "Ground", "Air");
