/*
 * Folds the towers, creeps and counters of the running game into one 64-bit number. The bytes go
 * in one after another and each step builds on the last, so the order of the lists and of the
 * calls is part of the result: moving, adding or dropping a value changes what the same game state
 * hashes to.
 */
#include "run/StateHash.h"

#include <cstdio>

#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "perks/PerkManager.h"
#include "units/Unit.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td {

void Fnv1a::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        // The unsigned product wraps modulo 2^64, as FNV-1a needs.
        hash_ *= 1099511628211ull;
    }
}

std::string Fnv1a::Hex(std::uint64_t value) {
    // Sixteen digits and the closing zero; 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

namespace {

void AddUnit(Fnv1a& h, const Unit& unit) {
    h.AddValue(unit.prefabID);
    h.AddValue(unit.instanceID);
    const glm::vec3 pos = unit.GetPos();
    h.AddValue(pos.x);
    h.AddValue(pos.y);
    h.AddValue(pos.z);
    h.AddValue(unit.hp);
    h.AddValue(unit.sh);
    h.AddValue(unit.cooldown);
    // The count goes in first, marking where this unit's effects end and the next values begin.
    h.AddValue(unit.allEffectList.size());
    for (const Effect& e : unit.allEffectList) {
        h.AddValue(e.prefabID);
        h.AddValue(e.durationRemain);
    }
}

}  // namespace

std::uint64_t GameStateHash() {
    Fnv1a h;
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList()) {
        if (const UnitTower* tower = ref.get()) {
            AddUnit(h, *tower);
            h.AddValue(tower->level);
        }
    }
    // Separates the two lists, so a unit moving across the boundary changes the hash.
    h.Add("creeps");
    for (const engine::Ref<Unit>& ref : SpawnManager::GetActiveUnitList())
        if (const Unit* creep = ref.get()) AddUnit(h, *creep);
    // Without a resource manager the amounts add nothing to the hash.
    if (RscManager::instance)
        for (int amount : RscManager::GetResourceList()) h.AddValue(amount);
    h.AddValue(AbilityManager::GetRsc());
    h.AddValue(PerkManager::GetRsc());
    h.AddValue(GameControl::GetLife());
    h.AddValue(SpawnManager::GetCurrentWaveIndex());
    return h.value();
}

}  // namespace td
