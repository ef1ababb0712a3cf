#pragma once

#include <concepts>
#include <vector>

#include "combat/Effect.h"
#include "engine/scene/Ref.h"

namespace td {

class Unit;

// What an ability offers to an attack: its derived numbers, its damage type and fresh copies of
// the effects it carries. Abilities satisfy it; so may a test double.
template <class A>
concept AttackSourceAbility = requires(const A& a, A& m) {
    { a.GetDamageMin() } -> std::convertible_to<float>;
    { a.GetDamageMax() } -> std::convertible_to<float>;
    { a.GetAOERange() } -> std::convertible_to<float>;
    { a.GetCrit() } -> std::convertible_to<float>;
    { a.GetCritMultiplier() } -> std::convertible_to<float>;
    { a.GetHit() } -> std::convertible_to<float>;
    { a.GetEffectOnHitChance() } -> std::convertible_to<float>;
    { a.stats.damageType } -> std::convertible_to<int>;
    { m.GetEffectOnHit() } -> std::convertible_to<std::vector<Effect>>;
};

// One attack, fully rolled when it is made: later changes to the attacker (death, effects
// running out, upgrades) never change it. The draws from the shared generator come in a fixed
// order, effect, critical, damage, hit, so a seeded game repeats attack for attack.
struct AttackInfo {
    engine::Ref<Unit> srcUnit;  // none for an ability's attack
    engine::Ref<Unit> tgtUnit;
    float damageMin = 0;
    float damageMax = 0;
    float aoeRange = 0;  // 0: no splash
    float critChance = 0;
    float critMultiplier = 0;  // 0 against a target immune to critical hits
    std::vector<Effect> effectList;
    float damage = 0;  // after critical, armour and damage reduction
    bool hit = false;  // false: dodged
    bool critical = false;

    AttackInfo() = default;
    // Copies keep their effects in recycled storage, and a finished attack hands its storage back
    // (see EffectPool): attacks are made, copied into shots and dropped in every step.
    AttackInfo(const AttackInfo& other);
    AttackInfo(AttackInfo&& other) noexcept = default;
    AttackInfo& operator=(const AttackInfo& other);
    AttackInfo& operator=(AttackInfo&& other) noexcept;
    ~AttackInfo();
    // A tower's or creep's attack.
    AttackInfo(Unit* sUnit, Unit* tUnit, bool useAOE);
    // An ability's attack: the same rolls with the ability's numbers, and no source unit.
    template <AttackSourceAbility A>
    AttackInfo(A& ability, Unit* tUnit, bool useAOE);
    // Fixed damage that always hits: no source, no splash, no effects.
    explicit AttackInfo(float dmg);

    bool UseEffect() const { return !effectList.empty(); }

  private:
    // One draw: below `chance`?
    static bool Roll(float chance);
    // 0 against a target immune to critical hits, so a critical roll on it deals nothing.
    static float CritMultiplierAgainst(const Unit* tUnit, float multiplier);
    // The critical, damage and hit draws and the target's factors (steps shared by both forms).
    void RollOutcome(int damageType, float hitChance);
};

template <AttackSourceAbility A>
AttackInfo::AttackInfo(A& ability, Unit* tUnit, bool useAOE) : tgtUnit(tUnit) {
    damageMin = ability.GetDamageMin();
    damageMax = ability.GetDamageMax();
    aoeRange = useAOE ? ability.GetAOERange() : 0.0f;
    critChance = ability.GetCrit();
    critMultiplier = CritMultiplierAgainst(tUnit, ability.GetCritMultiplier());
    if (Roll(ability.GetEffectOnHitChance())) effectList = ability.GetEffectOnHit();
    RollOutcome(ability.stats.damageType, ability.GetHit());
}

}  // namespace td
