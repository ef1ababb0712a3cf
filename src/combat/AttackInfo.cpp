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
    if (Roll(sUnit->GetEffectOnHitChance())) effectList = sUnit->GetEffectOnHit();
    RollOutcome(sUnit->GetDamageType(), sUnit->GetHit());
}

AttackInfo::AttackInfo(float dmg) : damageMin(dmg), damageMax(dmg), damage(dmg), hit(true) {}

bool AttackInfo::Roll(float chance) {
    return engine::Random::Value() < chance;
}

float AttackInfo::CritMultiplierAgainst(const Unit* tUnit, float multiplier) {
    return tUnit && tUnit->GetImmunedToCrit() ? 0.0f : multiplier;
}

void AttackInfo::RollOutcome(int damageType, float hitChance) {
    critical = Roll(critChance);

    const float rolled =
        static_cast<float>(engine::RoundHalfEven(engine::Random::Range(damageMin, damageMax)));
    damage = rolled * (critical ? critMultiplier : 1.0f);

    const Unit* target = tgtUnit.get();
    const int armorType = target ? target->GetArmorType() : 0;
    damage *= DamageTable::GetModifier(armorType, damageType);
    damage *= 1.0f - (target ? target->GetDmgReduction() : 0.0f);

    // Dodge at or above the hit chance leaves nothing to roll under: the attack never hits.
    const float dodge = target ? target->GetDodge() : 0.0f;
    hit = Roll(hitChance - dodge);
}

}  // namespace td
