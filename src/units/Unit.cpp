/*
 * Runs the upkeep that towers and creeps have in common: stats by level, timed effects, shield and
 * hit points, animation hooks and the effects an attack carries. Awake repairs the level data that
 * later calls index into. ApplyEffect and IterateEffect change allEffectList, then
 * UpdateActiveEffect rebuilds a summed and a multiplied accumulator, and CopyTotals mirrors the
 * values a step needs into totals_. The stat getters combine the current level's block, these
 * accumulators and the perk manager at each read, so a new level shows at the next read.
 * FixedUpdate settles timers, effects and damage before a turret scans and attacks; Update handles
 * aiming.
 */
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/DamageTable.h"
#include "combat/EffectDB.h"
#include "combat/ShootObject.h"
#include "core/UnitGrid.h"
#include "economy/RscDB.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/memory/ScratchList.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "perks/PerkManager.h"

namespace td {

namespace {

// One block lives for the whole run, so CurrentStats can return a reference to it when there is no
// level block to refer to.
const Stats& DefaultStats() {
    static const Stats block;
    return block;
}

// The neutral accumulators, made as a fresh unit makes them (their resource lists follow the
// number of resource types); copied over a unit's own, so rebuilding reuses their storage.
const Effect& NeutralAccumulator(bool multiplier) {
    // Both accumulators are kept between calls and rebuilt together when the resource count
    // differs from the one they were built for. The starting count of -1 forces the first build.
    // Callers get a reference to the kept object, so they copy it and leave the original neutral.
    static Effect modifier, product;
    static int types = -1;
    if (RscDB::GetCount() != types) {
        modifier = Effect{};
        modifier.SetAsModifier(true);
        product = Effect{};
        product.SetAsMultiplier(true);
        types = RscDB::GetCount();
    }
    return multiplier ? product : modifier;
}

}  // namespace

Unit::Unit() {
    // Neutral accumulators from the start, so that templates (which are never created in a
    // scene) already read their plain level values. Creation completes the resource lists.
    activeEffectMod.effType = _EffType::Modifier;
    activeEffectMod.duration = 0;
    activeEffectMod.stats.SetNeutralValues(0);
    activeEffectMul.effType = _EffType::Multiplier;
    activeEffectMul.stats.SetNeutralValues(1);
    // totals_ is what the shield, rate and speed getters read, so it has to match the accumulators
    // even on a unit that never reaches Awake.
    CopyTotals();
}

// Has to follow every change to the accumulators. Without it stun, shield, rates and speed keep
// their old values, while stats such as damage and range, which read the accumulators directly,
// already show the new ones.
void Unit::CopyTotals() {
    totals_.stun = activeEffectMod.stun;
    totals_.modSH = activeEffectMod.stats.sh;
    totals_.mulSH = activeEffectMul.stats.sh;
    totals_.modSHRegen = activeEffectMod.stats.shRegen;
    totals_.mulSHRegen = activeEffectMul.stats.shRegen;
    totals_.modHPRate = activeEffectMod.stats.hpRate;
    totals_.mulHPRate = activeEffectMul.stats.hpRate;
    totals_.modSHRate = activeEffectMod.stats.shRate;
    totals_.mulSHRate = activeEffectMul.stats.shRate;
    totals_.modSpeed = activeEffectMod.stats.speed;
    totals_.mulSpeed = activeEffectMul.stats.speed;
}

// The grid refers to its units by pointer, so a unit still linked to one has to leave it before
// its memory goes.
Unit::~Unit() {
    if (gridLink_.grid) gridLink_.grid->Remove(this);
}

void Unit::OnTransformMoved() {
    if (gridLink_.grid) gridLink_.grid->Refresh(this);
}

// Writes at most `max` addresses and returns how many it wrote, from 0 to 2. The level is checked
// here because this may not assume that Awake has already corrected it.
int Unit::StepFootprint(const void** out, int max) const {
    int n = 0;
    if (n < max && transform()) out[n++] = transform();
    if (n < max && level >= 0 && level < static_cast<int>(statsList.size())) {
        // hp to speed, the values a step reads, lie together after the block's lists.
        out[n++] = &statsList[level].hp;
    }
    return n;
}

// Each string is the name its field is registered under, so renaming a member must leave the
// string alone, unusual spellings included. Runtime state such as allEffectList, the accumulators,
// totals_ and the grid link is not registered.
void Unit::Fields(engine::FieldList<Unit>& f) {
    f.Add("resetTargetOnAttack", &Unit::resetTargetOnAttack);
    f.Add("targetReset", &Unit::targetReset);
    f.Add("prefabID", &Unit::prefabID);
    f.Add("instanceID", &Unit::instanceID);
    f.Add("unitName", &Unit::unitName);
    f.Add("icon", &Unit::icon);
    f.Add("desp", &Unit::desp);
    f.Add("unitRadius", &Unit::unitRadius);
    f.Add("targetPoint", &Unit::targetPoint);
    f.Add("hp", &Unit::hp);
    f.Add("sh", &Unit::sh);
    f.Add("shStagger", &Unit::shStagger);
    f.Add("cooldown", &Unit::cooldown);
    f.Add("level", &Unit::level);
    f.Add("statsList", &Unit::statsList);
    f.Add("effectImmunityList", &Unit::effectImmunityList);
    f.Add("attackTarget", &Unit::attackTarget);
    f.Add("shootObject", &Unit::shootObject);
    f.Add("shootPoint", &Unit::shootPoint);
    f.Add("shootPointSpacing", &Unit::shootPointSpacing);
    f.Add("turretPivot", &Unit::turretPivot);
    f.Add("barrelPivot", &Unit::barrelPivot);
    f.Add("aimInXAxis", &Unit::aimInXAxis);
    f.Add("turretDefaultRot", &Unit::turretDefaultRot);
    f.Add("barrelDefaultRot", &Unit::barrelDefaultRot);
    f.Add("snapAiming", &Unit::snapAiming);
    f.Add("aimSpeed", &Unit::aimSpeed);
    f.Add("aimed", &Unit::aimed);
    f.Add("aimCD", &Unit::aimCD);
    f.Add("turretShifted", &Unit::turretShifted);
    f.Add("resetingAim", &Unit::resetingAim);
    f.Add("targetMode", &Unit::targetMode);
    f.Add("targetingFov", &Unit::targetingFov);
    f.Add("targetingDir", &Unit::targetingDir);
    f.Add("animatorT", &Unit::animatorT);
    f.Add("animator", &Unit::animator);
    f.Add("clipIdle", &Unit::clipIdle);
    f.Add("clipHit", &Unit::clipHit);
    f.Add("clipDestroyed", &Unit::clipDestroyed);
    f.Add("clipAttack", &Unit::clipAttack);
    f.Add("animationAttackDelay", &Unit::animationAttackDelay);
    f.Add("clipMove", &Unit::clipMove);
    f.Add("clipSpawn", &Unit::clipSpawn);
    f.Add("clipDestination", &Unit::clipDestination);
    f.Add("clipConstruct", &Unit::clipConstruct);
    f.Add("clipDeconstruct", &Unit::clipDeconstruct);
}

TD_REGISTER_COMPONENT(Unit);

// Falls back from unitName to the object's name and then to "unit", so a warning can be worded
// even for a unit without an object. A unit named Cannon gives "Cannon (prefabID 2) level 0".
std::string Unit::Describe(int levelIndex) const {
    std::string who = unitName.empty() ? (gameObject() ? gameObject()->name : std::string("unit")) : unitName;
    return who + " (prefabID " + std::to_string(prefabID) + ") level " + std::to_string(levelIndex);
}

void Unit::Awake() {
    // With at least one block present, falling back to level 0 below always lands on a real entry.
    if (statsList.empty()) statsList.emplace_back();
    if (level < 0 || level >= static_cast<int>(statsList.size())) {
        engine::Log::Warning("UNITS: " + Describe(level) + " is outside its " +
                             std::to_string(statsList.size()) + " stat blocks. Adjust it to 0 instead");
        level = 0;
    }

    // The role decides which numbers matter: a mine has its hit value checked but not its
    // cooldown, while a resource or spawner unit has its cooldown checked but not its hit value.
    // The role queries are virtual, so whatever a derived unit bases its answers on must be set
    // before this runs.
    const bool checkCD = IsTurret() || IsAOE() || IsResource() || IsSpawner();
    const bool checkHit = IsTurret() || IsAOE() || IsMine();
    for (std::size_t i = 0; i < statsList.size(); ++i) {
        const std::string owner = Describe(static_cast<int>(i));
        statsList[i].VerifyBaseStats(true, checkCD, checkHit, owner);
        for (int id : statsList[i].effectOnHitIDList)
            if (!EffectDB::GetPrefab(id))
                engine::Log::Warning("UNITS: " + owner + ": on-hit effect " + std::to_string(id) +
                                     " is not in the effect database and is skipped");
    }

    // A unit with no muzzle points fires from its own transform. Unset references are then
    // dropped, so the list holds only points that resolve at this moment.
    if (shootPoint.empty()) shootPoint.emplace_back(transform());
    std::erase_if(shootPoint, [](const engine::Ref<engine::Transform>& point) { return !point; });

    ResetAccumulators();

    // With snap aiming or no pivot there is no turning to wait for, so the unit starts out aimed
    // and its first attack is not held back.
    if (snapAiming || !turretPivot) aimed = true;
    // The rest pose is read from the pivots as they stand now, in local space, and replaces any
    // value loaded from data. It has to be recorded before aiming turns them.
    if (engine::Transform* pivot = turretPivot.get()) turretDefaultRot = pivot->localRotation;
    if (engine::Transform* pivot = barrelPivot.get()) barrelDefaultRot = pivot->localRotation;

    InitAnimation();
}

// The order matters: timers and effects first, then the shield, then damage, and attacks last.
// Cooldown and effect times also run down during construction, because the construction check
// comes after them. A preview skips all of it.
void Unit::FixedUpdate() {
    if (IsPreview()) return;
    const float step = engine::Time::fixedDeltaTime();

    cooldown -= step;
    // Expired effects are dropped before any rate is read, so an effect whose time runs out in
    // this step no longer heals, burns or stuns in it.
    IterateEffect();

    // The world steps a unit only while its object is active, so within its own step only the
    // hit points tell whether it is destroyed (IsDestroyed would also look up the hierarchy).
    if (InConstruction() || hp <= 0) return;

    // Runs on below 0, and regeneration stays allowed until something sets the timer again. With a
    // full shield of 10, a regeneration of 5 per second and a step of 0.02, a shield of 9.95 goes
    // to 10.05 and then stops growing.
    shStagger -= step;
    // Checked before adding, so one step may overshoot the full shield slightly.
    if (shStagger <= 0 && sh < GetFullSH()) sh += GetSHRegen() * step;
    // The rate from effects ignores both the stagger delay and the full-shield limit, unlike the
    // regeneration above.
    sh += GetEffSHRate() * step;

    // A positive rate heals and a negative one burns. A rate of 0 takes the damage branch with 0
    // damage and changes nothing.
    const float rate = GetEffHPRate();
    if (rate > 0) {
        hp += rate * step;  // healing is not capped at full hit points
    } else {
        // Damage over time: the shield takes it first.
        float damage = -rate * step;
        // What the shield cannot absorb carries over to the hit points. At a rate of -50 and a
        // step of 0.02 the damage is 1; a shield of 0.4 drops to 0 and the remaining 0.6 comes off
        // hp.
        if (sh > 0) {
            if (sh > damage) {
                sh -= damage;
                damage = 0;
            } else {
                damage -= sh;
                sh = 0;
            }
        }
        if (damage > 0) {
            hp -= damage;
            if (hp <= 0) {
                // Returning here keeps a unit that has just died from scanning or firing. It ends
                // only this base part: a derived FixedUpdate that called it carries on and has to
                // check for itself.
                Destroyed(true);
                return;
            }
        }
    }

    // Scanning comes first so that a target found in this step can be attacked in the same step. A
    // stunned turret does neither, but its cooldown has already run down above.
    if (IsTurret() && !IsStunned()) {
        ScanForTarget();
        Attack();
    }
}

// Aiming follows frame time while attacks follow fixed steps. The turret holds still until aimCD
// has dropped below 0, which keeps it on its last aim for a while after firing.
void Unit::Update() {
    aimCD -= engine::Time::deltaTime();
    if (aimCD < 0 && !IsStunned() && IsTurret() && !IsPreview() && !InConstruction()) Aim();
}

glm::vec3 Unit::GetTargetPoint() const {
    if (engine::Transform* point = targetPoint.get()) return point->position();
    return GetPos();
}

// A unit without a transform reports the world origin instead of failing.
glm::vec3 Unit::GetPos() const {
    return transform() ? transform()->position() : glm::vec3(0.0f);
}

// A full value of 0 gives 0 rather than a division by zero. The ratio can exceed 1, since healing
// is not capped: 15 hit points out of 10 give 1.5.
float Unit::GetHPRatio() const {
    const float full = GetFullHP();
    return full > 0 ? hp / full : 0;
}

float Unit::GetSHRatio() const {
    const float full = GetFullSH();
    return full > 0 ? sh / full : 0;
}

// An inactive object counts as destroyed even with hit points left, so a reference held to a unit
// that was switched off does not pass for a live target.
bool Unit::IsDestroyed() const {
    return hp <= 0 || !gameObject() || !gameObject()->activeInHierarchy();
}

// The reference points into statsList or at the default block. Don't hold it across a change to
// statsList, which may move the blocks.
const Stats& Unit::CurrentStats() const {
    if (level < 0 || level >= static_cast<int>(statsList.size())) return DefaultStats();
    return statsList[level];
}

// Each family: modifier = active modifier effects + the perk manager's modifier (from 0);
// multiplier = active multiplier effects x the perk manager's multiplier (from 1).
#define TD_UNIT_MOD_MUL(ModGetter, MulGetter, field, PerkMod, PerkMul)             \
    float Unit::ModGetter() const {                                                \
        return activeEffectMod.stats.field + PerkManager::PerkMod(prefabID, 0.0f); \
    }                                                                              \
    float Unit::MulGetter() const {                                                \
        return activeEffectMul.stats.field * PerkManager::PerkMul(prefabID, 1.0f); \
    }

// GetModHP and GetMulHP are generated here, so searching for their full definitions finds only
// this line. They read the accumulators directly, since the fixed step does not ask for full hit
// points.
TD_UNIT_MOD_MUL(GetModHP, GetMulHP, hp, GetModUnitHP, GetMulUnitHP)
#undef TD_UNIT_MOD_MUL

// The same for the stats the step reads, from the totals kept beside it.
#define TD_UNIT_MOD_MUL_TOTALS(ModGetter, MulGetter, modTotal, mulTotal, PerkMod, PerkMul) \
    float Unit::ModGetter() const {                                                        \
        return totals_.modTotal + PerkManager::PerkMod(prefabID, 0.0f);                    \
    }                                                                                      \
    float Unit::MulGetter() const {                                                        \
        return totals_.mulTotal * PerkManager::PerkMul(prefabID, 1.0f);                    \
    }

TD_UNIT_MOD_MUL_TOTALS(GetModSH, GetMulSH, modSH, mulSH, GetModUnitSH, GetMulUnitSH)
TD_UNIT_MOD_MUL_TOTALS(GetModSHRegen, GetMulSHRegen, modSHRegen, mulSHRegen, GetModUnitSHRegen,
                       GetMulUnitSHRegen)

#undef TD_UNIT_MOD_MUL_TOTALS

#define TD_UNIT_MOD_MUL(ModGetter, MulGetter, field, PerkMod, PerkMul)             \
    float Unit::ModGetter() const {                                                \
        return activeEffectMod.stats.field + PerkManager::PerkMod(prefabID, 0.0f); \
    }                                                                              \
    float Unit::MulGetter() const {                                                \
        return activeEffectMul.stats.field * PerkManager::PerkMul(prefabID, 1.0f); \
    }

TD_UNIT_MOD_MUL(GetModSHStagger, GetMulSHStagger, shStagger, GetModUnitSHStagger, GetMulUnitSHStagger)
TD_UNIT_MOD_MUL(GetModDmgMin, GetMulDmgMin, damageMin, GetModUnitDmgMin, GetMulUnitDmgMin)
TD_UNIT_MOD_MUL(GetModDmgMax, GetMulDmgMax, damageMax, GetModUnitDmgMax, GetMulUnitDmgMax)
TD_UNIT_MOD_MUL(GetModAttackRange, GetMulAttackRange, attackRange, GetModUnitAttackRange,
                GetMulUnitAttackRange)
TD_UNIT_MOD_MUL(GetModAOE, GetMulAOE, aoeRange, GetModUnitAOE, GetMulUnitAOE)
TD_UNIT_MOD_MUL(GetModCD, GetMulCD, cooldown, GetModUnitCD, GetMulUnitCD)
TD_UNIT_MOD_MUL(GetModHit, GetMulHit, hit, GetModUnitHit, GetMulUnitHit)
TD_UNIT_MOD_MUL(GetModCritChance, GetMulCritChance, critChance, GetModUnitCrit, GetMulUnitCrit)
TD_UNIT_MOD_MUL(GetModCritMul, GetMulCritMul, critMultiplier, GetModUnitCritMul, GetMulUnitCritMul)
TD_UNIT_MOD_MUL(GetModDodge, GetMulDodge, dodge, GetModUnitDodge, GetMulUnitDodge)
TD_UNIT_MOD_MUL(GetModDmgReduc, GetMulDmgReduc, dmgReduc, GetModUnitDmgReduc, GetMulUnitDmgReduc)
TD_UNIT_MOD_MUL(GetModCritReduc, GetMulCritReduc, critReduc, GetModUnitCritReduc, GetMulUnitCritReduc)
TD_UNIT_MOD_MUL(GetModEffectOnHitC, GetMulEffectOnHitC, effectOnHitChance, GetModUnitEffOnHitChance,
                GetMulUnitEffOnHitChance)

#undef TD_UNIT_MOD_MUL

// Speed has no perk query.
float Unit::GetModSpeed() const {
    return totals_.modSpeed;
}
float Unit::GetMulSpeed() const {
    return totals_.mulSpeed;
}

// The pattern for the getters below. A level value of 10 with a modifier of +5 and a multiplier of
// 1.2 gives (10 + 5) x 1.2 = 18. Only the maximum moves; the current hp is left as it is.
float Unit::GetFullHP() const {
    return (CurrentStats().hp + GetModHP()) * GetMulHP();
}
float Unit::GetFullSH() const {
    return (CurrentStats().sh + GetModSH()) * GetMulSH();
}
float Unit::GetSHRegen() const {
    return (CurrentStats().shRegen + GetModSHRegen()) * GetMulSHRegen();
}
float Unit::GetSHStagger() const {
    return (CurrentStats().shStagger + GetModSHStagger()) * GetMulSHStagger();
}
// The creep factor comes on top of the effects: speed 2 with a multiplier effect of 0.5 and a
// creep factor of 1 gives 1.
float Unit::GetSpeed() const {
    return (CurrentStats().speed + GetModSpeed()) * GetMulSpeed() * GetCreepSpeedMul();
}
float Unit::GetDamageMin() const {
    return (CurrentStats().damageMin + GetModDmgMin()) * GetMulDmgMin();
}
float Unit::GetDamageMax() const {
    return (CurrentStats().damageMax + GetModDmgMax()) * GetMulDmgMax();
}
float Unit::GetAttackRange() const {
    return (CurrentStats().attackRange + GetModAttackRange()) * GetMulAttackRange();
}
float Unit::GetAOERange() const {
    return (CurrentStats().aoeRange + GetModAOE()) * GetMulAOE();
}
float Unit::GetCooldown() const {
    return (CurrentStats().cooldown + GetModCD()) * GetMulCD();
}
float Unit::GetHit() const {
    return (CurrentStats().hit + GetModHit()) * GetMulHit();
}
float Unit::GetCritChance() const {
    return (CurrentStats().critChance + GetModCritChance()) * GetMulCritChance();
}
float Unit::GetCritMultiplier() const {
    return (CurrentStats().critMultiplier + GetModCritMul()) * GetMulCritMul();
}
float Unit::GetDodge() const {
    return std::max(0.0f, (CurrentStats().dodge + GetModDodge()) * GetMulDodge());
}
// Capped at both ends: 0.8 from the level plus 0.5 from effects would be 1.3 and reads as 1, so
// the reduction never exceeds the whole.
float Unit::GetDmgReduction() const {
    return std::clamp((CurrentStats().dmgReduc + GetModDmgReduc()) * GetMulDmgReduc(), 0.0f, 1.0f);
}
float Unit::GetCritReduction() const {
    return std::max(0.0f, (CurrentStats().critReduc + GetModCritReduc()) * GetMulCritReduc());
}
float Unit::GetEffectOnHitChance() const {
    return (CurrentStats().effectOnHitChance + GetModEffectOnHitC()) * GetMulEffectOnHitC();
}

bool Unit::GetImmunedToCrit() const {
    return CurrentStats().critReduc == std::numeric_limits<float>::infinity();
}

// There is no level value in this product, so multiplier effects alone leave the rate at 0. A burn
// of -4 with a multiplier of 1.5 gives -6 hit points per second.
float Unit::GetEffHPRate() const {
    return totals_.modHPRate * totals_.mulHPRate;
}
float Unit::GetEffSHRate() const {
    return totals_.modSHRate * totals_.mulSHRate;
}

std::vector<float> Unit::GetRscGain() const {
    std::vector<float> gain;
    GetRscGain(gain);
    return gain;
}

// Both modifiers go in before either multiplier, as in the single-value getters: a gain of 2 with
// +1 from effects, +1 from perks, x2 and x1.5 ends at 12. One scratch list serves both perk
// queries, so the first result must be applied before the second query fills it.
void Unit::GetRscGain(std::vector<float>& gain) const {
    gain = CurrentStats().rscGain;
    engine::ScratchList<float> perks;
    RscManager::ApplyModifier(gain, activeEffectMod.stats.rscGain);
    PerkManager::GetModUnitRscGain(prefabID, *perks);
    RscManager::ApplyModifier(gain, *perks);
    RscManager::ApplyMultiplier(gain, activeEffectMul.stats.rscGain);
    PerkManager::GetMulUnitRscGain(prefabID, *perks);
    RscManager::ApplyMultiplier(gain, *perks);
}

void Unit::ApplyEffect(const Effect& effect) {
    if (std::find(effectImmunityList.begin(), effectImmunityList.end(), effect.prefabID) !=
        effectImmunityList.end())
        return;
    // A repeat sets the remaining time to its full duration and does not add to it: with 1 second
    // left, a 3 second repeat gives 3, not 4. The newcomer's stats are ignored, so the
    // accumulators stay valid and need no rebuild.
    if (!effect.stackable) {
        for (Effect& active : allEffectList) {
            if (Effect::FromSimilarSource(active, effect)) {
                active.durationRemain = effect.duration;
                return;
            }
        }
    }
    // Read before push_back, which may move the list's elements and leave `effect` dangling if it
    // refers to one of them.
    const float duration = effect.duration;  // `effect` may be one of this list's own
    // A unit that holds no effects holds no storage for them either (see ClearAllEffect).
    if (allEffectList.capacity() == 0) {
        // Replacing the list here cannot invalidate `effect`, because a list without storage has
        // no element it could refer to.
        allEffectList = EffectPool::TakeList();
        // A list made new has room for a slow and an aura at once, so it seldom grows again.
        allEffectList.reserve(2);
    }
    allEffectList.push_back(EffectPool::Copy(effect));
    // The copy starts with its full time, whatever the source had left.
    allEffectList.back().durationRemain = duration;
    UpdateActiveEffect();
}

void Unit::IterateEffect() {
    if (allEffectList.empty()) return;
    const float step = engine::Time::fixedDeltaTime();
    // Expired effects leave in order; their storage goes back to the pool.
    std::size_t kept = 0;
    // Survivors are shifted down over the gaps, keeping their order. With 0.01, 2 and 1 seconds
    // left and a step of 0.02, the first is recycled, the second moves to place 0, the third to
    // place 1, and kept ends at 2.
    for (std::size_t i = 0; i < allEffectList.size(); ++i) {
        Effect& effect = allEffectList[i];
        effect.durationRemain -= step;
        if (effect.durationRemain <= 0) {
            EffectPool::Recycle(std::move(effect));
        } else {
            // The index test avoids moving an effect onto itself while nothing before it has
            // expired.
            if (kept != i) allEffectList[kept] = std::move(effect);
            ++kept;
        }
    }
    // With nothing expired the accumulators are still right, so most of the work ends here.
    // Otherwise the resize cuts off the emptied tail before the rebuild reads the list.
    if (kept == allEffectList.size()) return;
    allEffectList.resize(kept);
    UpdateActiveEffect();
}

// Touches only the accumulators. Effects still in allEffectList count again at the next rebuild,
// so clearing for good also needs the list emptied, as ClearAllEffect does.
void Unit::ResetAccumulators() {
    activeEffectMod = NeutralAccumulator(false);
    activeEffectMul = NeutralAccumulator(true);
    CopyTotals();
}

// Rebuilds from neutral instead of undoing single effects, because a multiplier of 0 could not be
// divided out again. Sums and products are kept apart, so the order of the effects does not affect
// the formula.
void Unit::UpdateActiveEffect() {
    activeEffectMod = NeutralAccumulator(false);
    activeEffectMul = NeutralAccumulator(true);

    for (const Effect& effect : allEffectList) {
        // One stunning effect is enough, and the stun lasts until the last such effect has gone.
        // It counts for modifiers and multipliers alike.
        activeEffectMod.stun |= effect.stun;
        // Multipliers compound: two slows of 0.5 leave 0.25 of the speed. Only stats marked
        // changedOnUnits take part, here and in the modifier branch.
        if (effect.IsMultiplier()) {
            for (const FloatStat& stat : kFloatStats)
                if (stat.changedOnUnits) activeEffectMul.stats.*stat.member *= effect.stats.*stat.member;
            RscManager::ApplyMultiplier(activeEffectMul.stats.rscGain, effect.stats.rscGain);
        } else {
            for (const FloatStat& stat : kFloatStats) {
                if (!stat.changedOnUnits) continue;
                // Only hpRate is scaled by the damage table: a burn of -10 against a table value
                // of 1.5 counts as -15. The scaling is done per effect, since each brings its own
                // damage type.
                float delta = effect.stats.*stat.member;
                // Damage over time respects the armour of the unit it burns.
                if (stat.member == &Stats::hpRate)
                    delta *= DamageTable::GetModifier(GetArmorType(), effect.stats.damageType);
                activeEffectMod.stats.*stat.member += delta;
            }
            RscManager::ApplyModifier(activeEffectMod.stats.rscGain, effect.stats.rscGain);
        }
    }
    CopyTotals();
}

void Unit::ClearAllEffect() {
    ResetAccumulators();
    // The list's storage goes back too, to serve whichever unit is hit next.
    EffectPool::RecycleList(std::move(allEffectList));
    // Puts the moved-from list into a known empty state. ApplyEffect then looks at its capacity to
    // decide whether to take storage from the pool again.
    allEffectList.clear();
}

// Without animatorT the animator reference already held is kept. The flag at the end is set only
// when a controller was found, and AnimReset does nothing until then.
void Unit::InitAnimation() {
    if (engine::Transform* carrier = animatorT.get())
        animator = carrier->gameObject()->GetComponent<engine::Animator>();
    engine::Animator* controller = animator.get();
    if (!controller) return;
    const std::pair<const char*, const engine::AnimationClip*> placeholders[] = {
        {"DummyIdle", &clipIdle},
        {"DummyHit", &clipHit},
        {"DummyAttack", &clipAttack},
        {"DummyDestroyed", &clipDestroyed},
        {"DummyMove", &clipMove},
        {"DummySpawn", &clipSpawn},
        {"DummyDestination", &clipDestination},
        {"DummyConstruct", &clipConstruct},
        {"DummyDeconstruct", &clipDeconstruct},
    };
    // An unset clip leaves the controller's own placeholder in place.
    for (const auto& [placeholder, clip] : placeholders)
        if (clip->IsSet()) controller->OverrideClip(placeholder, *clip);
    animationInitialised_ = true;
}

void Unit::AnimPlayMove(float speed) {
    if (engine::Animator* controller = animator.get()) controller->SetFloat("Speed", speed);
}

void Unit::AnimPlayHit() {
    if (engine::Animator* controller = animator.get(); controller && clipHit.IsSet())
        controller->SetTrigger("Hit");
}

// The delay is returned whenever there is a controller, even with no attack clip set, so the shot
// still waits for it.
float Unit::AnimPlayAttack() {
    engine::Animator* controller = animator.get();
    if (!controller) return 0;
    if (clipAttack.IsSet()) controller->SetTrigger("Attack");
    return animationAttackDelay;
}

// Sets a lasting flag rather than a trigger, so the state holds until AnimReset clears it. The
// clip length tells the caller how long to wait, and 0 means there is nothing to wait for.
float Unit::AnimPlayDestroyed() {
    engine::Animator* controller = animator.get();
    if (!controller || !clipDestroyed.IsSet()) return 0;
    controller->SetBool("Destroyed", true);
    return clipDestroyed.length;
}

float Unit::AnimPlayDestination() {
    engine::Animator* controller = animator.get();
    if (!controller || !clipDestination.IsSet()) return 0;
    controller->SetBool("Destination", true);
    return clipDestination.length;
}

void Unit::AnimPlaySpawn() {
    if (engine::Animator* controller = animator.get(); controller && clipSpawn.IsSet())
        controller->SetTrigger("Spawn");
}

void Unit::AnimPlayConstruct() {
    if (engine::Animator* controller = animator.get(); controller && clipConstruct.IsSet())
        controller->SetTrigger("Construct");
}

void Unit::AnimPlayDeconstruct() {
    if (engine::Animator* controller = animator.get(); controller && clipDeconstruct.IsSet())
        controller->SetTrigger("Deconstruct");
}

// Clears the two flags that the destroyed and destination hooks leave set. An object going back
// into play needs this, or its controller still sees the flags of its previous use.
void Unit::AnimReset() {
    engine::Animator* controller = animator.get();
    if (!animationInitialised_ || !controller) return;
    controller->SetBool("Destroyed", false);
    controller->SetBool("Destination", false);
}

std::vector<Effect> Unit::GetEffectOnHit() {
    // The storage comes from the effect pool, and the caller owns the returned list. Templates
    // that cannot be found are left out, so it may be shorter than the list of identifiers.
    std::vector<Effect> effects = EffectPool::TakeList();
    auto addFromTemplate = [&effects](int id) {
        if (const Effect* effect = EffectDB::GetPrefab(id)) effects.push_back(effect->ModifyWithPerk());
    };

    if (IsCreep()) {
        // A creep searches the database by identifier once; afterwards it takes templates by
        // position, without perk changes.
        if (!cachedEffOnHitList) {
            // The optional is filled even when the level has no on-hit effects, so such a creep
            // does not search again either. The positions belong to the level held at this first
            // call.
            cachedEffOnHitList.emplace();
            for (int id : CurrentStats().effectOnHitIDList)
                cachedEffOnHitList->push_back(EffectDB::GetPrefabIndex(id));
        }
        for (int position : *cachedEffOnHitList)
            if (const Effect* effect = EffectDB::GetItem(position)) effects.push_back(effect->Clone());
    } else {
        // A replacement list stands in for both the level's effects and the appended ones. If it
        // is present but empty, the attacks carry no effects.
        if (const std::vector<int>* overrideList = PerkManager::GetUnitOverrideOnHitEff(prefabID, nullptr)) {
            // A perk's replacement list is returned as the perk made it, without source stamps.
            for (int id : *overrideList) addFromTemplate(id);
            return effects;
        }
        for (int id : CurrentStats().effectOnHitIDList) addFromTemplate(id);
        // Appended effects follow the level's own without a check for repeats, so an identifier
        // found in both lists yields two copies.
        if (auto appendList = PerkManager::GetUnitAppendOnHitEff(prefabID, std::nullopt))
            for (int id : *appendList) addFromTemplate(id);
    }

    for (Effect& effect : effects) effect.SetType(level, *this);
    return effects;
}

}  // namespace td
