/*
 * Rolls an attack's outcome when it is constructed and manages the storage of the effects it
 * carries. The unit constructor copies the attacker's numbers, may take its on-hit effects, then
 * lets RollOutcome draw critical, damage and hit, with DamageTable supplying the armour factor.
 * Copying, assigning and destroying go through EffectPool, so effect storage circulates between
 * attacks while the pool has room.
 */
#include "combat/AttackInfo.h"

#include "combat/DamageTable.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "units/Unit.h"

namespace td {

AttackInfo::AttackInfo(Unit* sUnit, Unit* tUnit, bool useAOE) : srcUnit(sUnit), tgtUnit(tUnit) {
    // An attack without an attacker has nothing to roll: it stays a harmless miss.
    if (!sUnit) return;
    damageMin = sUnit->GetDamageMin();
    damageMax = sUnit->GetDamageMax();
    aoeRange = useAOE ? sUnit->GetAOERange() : 0.0f;
    critChance = sUnit->GetCritChance();
    critMultiplier = CritMultiplierAgainst(tUnit, sUnit->GetCritMultiplier());
    // The draw is taken even when the chance is 0, so the later draws of a seeded run keep their
    // place.
    if (Roll(sUnit->GetEffectOnHitChance())) effectList = sUnit->GetEffectOnHit();
    RollOutcome(sUnit->GetDamageType(), sUnit->GetHit());
}

AttackInfo::AttackInfo(float dmg) : damageMin(dmg), damageMax(dmg), damage(dmg), hit(true) {}

AttackInfo::AttackInfo(const AttackInfo& other)
    : srcUnit(other.srcUnit),
      tgtUnit(other.tgtUnit),
      damageMin(other.damageMin),
      damageMax(other.damageMax),
      aoeRange(other.aoeRange),
      critChance(other.critChance),
      critMultiplier(other.critMultiplier),
      effectList(EffectPool::TakeList()),
      damage(other.damage),
      hit(other.hit),
      critical(other.critical) {
    // effectList holds only reused capacity at this point, no effects, so the copies land at the
    // same indices as in the source.
    for (const Effect& effect : other.effectList) effectList.push_back(EffectPool::Copy(effect));
}

AttackInfo& AttackInfo::operator=(const AttackInfo& other) {
    if (this == &other) return *this;
    srcUnit = other.srcUnit;
    tgtUnit = other.tgtUnit;
    damageMin = other.damageMin;
    damageMax = other.damageMax;
    aoeRange = other.aoeRange;
    critChance = other.critChance;
    critMultiplier = other.critMultiplier;
    // Copied over the effects already held where there are some, so their storage is reused.
    const std::size_t count = other.effectList.size();
    // Surplus effects go to the pool first; after that each slot is either overwritten or
    // appended. With 3 held and 1 to copy, 2 are recycled and slot 0 is overwritten.
    while (effectList.size() > count) {
        EffectPool::Recycle(std::move(effectList.back()));
        effectList.pop_back();
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i < effectList.size())
            effectList[i] = other.effectList[i];
        else
            effectList.push_back(EffectPool::Copy(other.effectList[i]));
    }
    damage = other.damage;
    hit = other.hit;
    critical = other.critical;
    return *this;
}

AttackInfo& AttackInfo::operator=(AttackInfo&& other) noexcept {
    if (this == &other) return *this;
    srcUnit = other.srcUnit;
    tgtUnit = other.tgtUnit;
    damageMin = other.damageMin;
    damageMax = other.damageMax;
    aoeRange = other.aoeRange;
    critChance = other.critChance;
    critMultiplier = other.critMultiplier;
    // The old effects are handed back before the list is replaced; the move alone would drop their
    // storage.
    EffectPool::RecycleList(std::move(effectList));
    effectList = std::move(other.effectList);
    damage = other.damage;
    hit = other.hit;
    critical = other.critical;
    return *this;
}

AttackInfo::~AttackInfo() {
    EffectPool::RecycleList(std::move(effectList));
}

bool AttackInfo::Roll(float chance) {
    return engine::Random::Value() < chance;
}

float AttackInfo::CritMultiplierAgainst(const Unit* tUnit, float multiplier) {
    return tUnit && tUnit->GetImmunedToCrit() ? 0.0f : multiplier;
}

void AttackInfo::RollOutcome(int damageType, float hitChance) {
    critical = Roll(critChance);

    // A draw of 12.5 becomes 12 and one of 13.5 becomes 14. Rounding comes before the factors, so
    // the final damage can still be fractional.
    const float rolled =
        static_cast<float>(engine::RoundHalfEven(engine::Random::Range(damageMin, damageMax)));
    damage = rolled * (critical ? critMultiplier : 1.0f);

    const Unit* target = tgtUnit.get();
    // Without a target the lookup uses armour type 0, not a plain factor of 1.
    const int armorType = target ? target->GetArmorType() : 0;
    damage *= DamageTable::GetModifier(armorType, damageType);
    damage *= 1.0f - (target ? target->GetDmgReduction() : 0.0f);

    // Dodge at or above the hit chance leaves nothing to roll under: the attack never hits.
    const float dodge = target ? target->GetDodge() : 0.0f;
    // A hit chance of 0.9 against a dodge of 0.25 leaves 0.65. Damage is worked out either way, so
    // a missed attack still holds a damage value and readers must check hit.
    hit = Roll(hitChance - dodge);
}

}  // namespace td
