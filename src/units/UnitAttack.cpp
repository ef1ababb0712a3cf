// Receiving an attack: splash, shield, hit points, floating text, death and effects.

#include <algorithm>
#include <string>
#include <vector>

#include "combat/AttackInfo.h"
#include "core/Vorn.h"
#include "engine/memory/ScratchList.h"
#include "units/Unit.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td {

void Unit::ApplyAttack(AttackInfo& aInfo) {
    // Splash first, each creep around with its own roll and no further splash. It is resolved
    // even when this unit is already gone.
    Unit* source = aInfo.srcUnit.get();
    if (aInfo.aoeRange > 0 && source && source->IsTower()) {
        engine::ScratchList<Unit*> around;
        SpawnManager::GetUnitsWithinRange(GetPos(), aInfo.aoeRange, 0, *around);
        for (Unit* creep : *around) {
            if (creep == this) continue;
            AttackInfo splash(source, creep, false);
            creep->ApplyAttack(splash);
        }
    }

    if (IsDestroyed()) return;

    // Negative damage counts as none: no text, but the effects below still apply.
    if (aInfo.damage > 0) {
        UnitTower* tally = source ? source->GetTower() : nullptr;
        if (aInfo.hit) {
            if (tally) tally->damageDealt += std::min(aInfo.damage, std::max(0.0f, hp) + std::max(0.0f, sh));
            AnimPlayHit();
            if (sh > 0) {
                if (sh > aInfo.damage) {
                    sh -= aInfo.damage;
                    aInfo.damage = 0;
                } else {
                    aInfo.damage -= sh;
                    sh = 0;
                }
            }
            // Every hit pauses shield regeneration.
            shStagger = GetSHStagger();
            hp -= aInfo.damage;
        } else {
            Vorn::TextOverlay("missed", GetTargetPoint());
        }

        if (hp <= 0) {
            if (tally && aInfo.hit) tally->creepsKilled += 1;
            if (UnitCreep* creep = GetCreep(); creep && !creep->rscGainOnDestroyed.empty())
                Vorn::TextOverlay(std::to_string(creep->rscGainOnDestroyed.front()), GetTargetPoint());
            Destroyed(true);
            return;
        }
    }

    // Applied whether the attack hit or missed.
    for (const Effect& effect : aInfo.effectList) ApplyEffect(effect);
}

}  // namespace td
