#include "perks/PerkManager.h"

#include <cmath>
#include <string>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"

namespace td {

namespace {

// A gain list may be longer than the modifier lists only through a caller's fault; such entries
// get no bonus rather than reading past the end.
template <class T>
T EntryOr(const std::vector<T>& list, std::size_t idx, T neutral) {
    return idx < list.size() ? list[idx] : neutral;
}

std::vector<float>& ApplyGain(std::vector<float>& list, int reasonMod, const std::vector<int>& reasonModList,
                              float reasonMul, const std::vector<float>& reasonMulList) {
    if (!PerkManager::IsEnabled()) return list;
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] +=
            PerkManager::GetGlobalRscGainMod(static_cast<int>(i)) + reasonMod + EntryOr(reasonModList, i, 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] *= reasonMul * EntryOr(reasonMulList, i, 1.0f) *
                   PerkManager::GetGlobalRscGainMul(static_cast<int>(i));
    return list;
}

}  // namespace

void PerkManager::Fields(engine::FieldList<PerkManager>& f) {
    f.Add("inGameScene", &PerkManager::inGameScene);
    f.Add("carryOver", &PerkManager::carryOver);
    f.Add("useRscManagerForCost", &PerkManager::useRscManagerForCost);
    f.Add("rsc", &PerkManager::rsc);
    f.Add("unavailablePrefabIDList", &PerkManager::unavailablePrefabIDList);
    f.Add("purchasedPrefabIDList", &PerkManager::purchasedPrefabIDList);
}

void PerkManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Warning("PERKS: Multiple PerkManager in scene!");
        return;
    }
    instance = this;
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
}

// Set-up of the modifiers for this level's resource types; re-applying bought perks follows
// once perk items exist.
void PerkManager::Start() {
    if (instance.get() != this) return;
    ResetModifiers(RscManager::GetResourceCount());
}

void PerkManager::OnDestroy() {
    // The modifiers describe this level only: a following level without a perk manager must not
    // inherit them.
    if (instance.get() == this) ClearLevelState();
}

void PerkManager::ResetModifiers(int rscCount) {
    const std::size_t count = rscCount > 0 ? static_cast<std::size_t>(rscCount) : 0;
    defaultRsclistMod.assign(count, 0.0f);
    defaultRsclistMul.assign(count, 1.0f);
    rscGainModList.assign(count, 0);
    rscGainModCreepKilledList.assign(count, 0);
    rscGainModWaveClearedList.assign(count, 0);
    rscGainModRscTowerList.assign(count, 0);
    rscGainMulList.assign(count, 1.0f);
    rscGainMulCreepKilledList.assign(count, 1.0f);
    rscGainMulWaveClearedList.assign(count, 1.0f);
    rscGainMulRscTowerList.assign(count, 1.0f);
    pPIDList.clear();
    rscGainMod = rscGainModCreepKilled = rscGainModWaveCleared = rscGainModRscTower = 0;
    rscGainMul = rscGainMulCreepKilled = rscGainMulWaveCleared = rscGainMulRscTower = 1.0f;
    lifeGainOnWaveClearedMod = abRscGainOnWaveClearedMod = 0;
    lifeGainOnWaveClearedMul = abRscGainOnWaveClearedMul = 1.0f;
}

void PerkManager::ClearLevelState() {
    instance.reset();
    ResetModifiers(0);
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
}

TD_PROCESS_RESET(ResetPerkManagerState) {
    PerkManager::ClearLevelState();
}

bool PerkManager::IsEnabled() {
    return static_cast<bool>(instance);
}
bool PerkManager::InGameScene() {
    return instance && instance->inGameScene;
}
bool PerkManager::UseRscManagerForCost() {
    return instance && instance->useRscManagerForCost;
}

int PerkManager::GetRsc() {
    return instance ? instance->rsc : 0;
}
void PerkManager::GainRsc(int value) {
    if (!instance) return;
    instance->rsc += value;
    if (value != 0) Vorn::OnPerkRscChanged(instance->rsc);
}
void PerkManager::SpendRsc(int value) {
    if (!instance) return;
    instance->rsc -= value;
    if (value != 0) Vorn::OnPerkRscChanged(instance->rsc);
}
bool PerkManager::HasSufficientRsc(float value) {
    return instance && value <= static_cast<float>(instance->rsc);
}

void PerkManager::AddUnitPerkID(int id) {
    uPIDList.push_back(id);
}
void PerkManager::AddAbilityPerkID(int id) {
    aPIDList.push_back(id);
}
void PerkManager::AddEffectPerkID(int id) {
    ePIDList.push_back(id);
}
void PerkManager::AddPerkPerkID(int id) {
    pPIDList.push_back(id);
}

void PerkManager::AddRscGainMod(int val) {
    rscGainMod += val;
}
void PerkManager::AddRscGainModCreepKilled(int val) {
    rscGainModCreepKilled += val;
}
void PerkManager::AddRscGainModWaveCleared(int val) {
    rscGainModWaveCleared += val;
}
void PerkManager::AddRscGainModRscTower(int val) {
    rscGainModRscTower += val;
}
void PerkManager::AddRscGainModList(const std::vector<float>& list) {
    RscManager::ApplyModifier(rscGainModList, list);
}
void PerkManager::AddRscGainModCreepKilledList(const std::vector<float>& list) {
    RscManager::ApplyModifier(rscGainModCreepKilledList, list);
}
void PerkManager::AddRscGainModWaveClearedList(const std::vector<float>& list) {
    RscManager::ApplyModifier(rscGainModWaveClearedList, list);
}
void PerkManager::AddRscGainModRscTowerList(const std::vector<float>& list) {
    RscManager::ApplyModifier(rscGainModRscTowerList, list);
}
void PerkManager::AddRscGainMul(float val) {
    rscGainMul *= val;
}
void PerkManager::AddRscGainMulCreepKilled(float val) {
    rscGainMulCreepKilled *= val;
}
void PerkManager::AddRscGainMulWaveCleared(float val) {
    rscGainMulWaveCleared *= val;
}
void PerkManager::AddRscGainMulRscTower(float val) {
    rscGainMulRscTower *= val;
}
void PerkManager::AddRscGainMulList(const std::vector<float>& list) {
    RscManager::ApplyMultiplier(rscGainMulList, list);
}
void PerkManager::AddRscGainMulCreepKilledList(const std::vector<float>& list) {
    RscManager::ApplyMultiplier(rscGainMulCreepKilledList, list);
}
void PerkManager::AddRscGainMulWaveClearedList(const std::vector<float>& list) {
    RscManager::ApplyMultiplier(rscGainMulWaveClearedList, list);
}
void PerkManager::AddRscGainMulRscTowerList(const std::vector<float>& list) {
    RscManager::ApplyMultiplier(rscGainMulRscTowerList, list);
}

float PerkManager::GetGlobalRscGainMod(int idx) {
    const int listMod = idx >= 0 ? EntryOr(rscGainModList, static_cast<std::size_t>(idx), 0) : 0;
    return static_cast<float>(rscGainMod + listMod);
}
float PerkManager::GetGlobalRscGainMul(int idx) {
    const float listMul = idx >= 0 ? EntryOr(rscGainMulList, static_cast<std::size_t>(idx), 1.0f) : 1.0f;
    return rscGainMul * listMul;
}

std::vector<float>& PerkManager::ApplyRscGain(std::vector<float>& list) {
    return ApplyGain(list, 0, {}, 1.0f, {});
}
std::vector<float>& PerkManager::ApplyRscGainCreepKilled(std::vector<float>& list) {
    return ApplyGain(list, rscGainModCreepKilled, rscGainModCreepKilledList, rscGainMulCreepKilled,
                     rscGainMulCreepKilledList);
}
std::vector<float>& PerkManager::ApplyRscGainWaveCleared(std::vector<float>& list) {
    return ApplyGain(list, rscGainModWaveCleared, rscGainModWaveClearedList, rscGainMulWaveCleared,
                     rscGainMulWaveClearedList);
}
std::vector<float>& PerkManager::ApplyRscGainRscTower(std::vector<float>& list) {
    return ApplyGain(list, rscGainModRscTower, rscGainModRscTowerList, rscGainMulRscTower,
                     rscGainMulRscTowerList);
}

int PerkManager::GetLifeGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(static_cast<double>(lifeGainOnWaveClearedMul) * gain) +
           lifeGainOnWaveClearedMod;
}
int PerkManager::GetAbRscGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(static_cast<double>(abRscGainOnWaveClearedMul) * gain) +
           abRscGainOnWaveClearedMod;
}

void PerkManager::WaveCleared(int) {}

// Perk items fill these four walks: each id resolves to its working copy with GetPerk and the
// copy's `slot` callback for prefabID is added (multiplied, or list-applied with the resource
// list rules, skipping a missing list or one of another length). Until perks exist no id
// resolves to a perk, so every walk answers its starting value.
float PerkManager::SumOver(const std::vector<int>& ids, Slot slot, int prefabID, float value) {
    return value;
}
float PerkManager::ProductOver(const std::vector<int>& ids, Slot slot, int prefabID, float value) {
    return value;
}
std::vector<float> PerkManager::ListSumOver(const std::vector<int>& ids, Slot slot, int prefabID) {
    return defaultRsclistMod;
}
std::vector<float> PerkManager::ListProductOver(const std::vector<int>& ids, Slot slot, int prefabID) {
    return defaultRsclistMul;
}

float PerkManager::GetPerkCostMul(int prefabID, float value) {
    return ProductOver(pPIDList, Slot::PerkCost, prefabID, value);
}
std::vector<float> PerkManager::GetPerkCost(int prefabID) {
    return ListProductOver(pPIDList, Slot::PerkCost, prefabID);
}

// clang-format off
#define TD_UNIT_QUERY(Name, SlotName) \
    float PerkManager::GetModUnit##Name(int prefabID, float value) { return SumOver(uPIDList, Slot::SlotName, prefabID, value); } \
    float PerkManager::GetMulUnit##Name(int prefabID, float value) { return ProductOver(uPIDList, Slot::SlotName, prefabID, value); }
#define TD_ABILITY_QUERY(Name, SlotName) \
    float PerkManager::GetModAbility##Name(int prefabID, float value) { return SumOver(aPIDList, Slot::SlotName, prefabID, value); } \
    float PerkManager::GetMulAbility##Name(int prefabID, float value) { return ProductOver(aPIDList, Slot::SlotName, prefabID, value); }
// clang-format on

TD_UNIT_QUERY(BuildDur, BuildDur)
TD_UNIT_QUERY(SellDur, SellDur)
TD_UNIT_QUERY(HP, HP)
TD_UNIT_QUERY(SH, SH)
TD_UNIT_QUERY(SHRegen, SHRegen)
TD_UNIT_QUERY(SHStagger, SHStagger)
TD_UNIT_QUERY(DmgMin, DmgMin)
TD_UNIT_QUERY(DmgMax, DmgMax)
TD_UNIT_QUERY(AttackRange, Range)
TD_UNIT_QUERY(AOE, AOE)
TD_UNIT_QUERY(CD, CD)
TD_UNIT_QUERY(Hit, Hit)
TD_UNIT_QUERY(Dodge, Dodge)
TD_UNIT_QUERY(Crit, Crit)
TD_UNIT_QUERY(CritMul, CritMul)
TD_UNIT_QUERY(DmgReduc, DmgReduc)
TD_UNIT_QUERY(CritReduc, CritReduc)
TD_UNIT_QUERY(EffOnHitChance, EffOnHitChance)

TD_ABILITY_QUERY(Cost, Cost)
TD_ABILITY_QUERY(DmgMin, DmgMin)
TD_ABILITY_QUERY(DmgMax, DmgMax)
TD_ABILITY_QUERY(AOE, AOE)
TD_ABILITY_QUERY(CD, CD)
TD_ABILITY_QUERY(Hit, Hit)
TD_ABILITY_QUERY(Crit, Crit)
TD_ABILITY_QUERY(CritMul, CritMul)
TD_ABILITY_QUERY(EffOnHitChance, EffOnHitChance)

#undef TD_UNIT_QUERY
#undef TD_ABILITY_QUERY

float PerkManager::GetModAbilityUseLimit(int prefabID, float value) {
    return SumOver(aPIDList, Slot::UseLimit, prefabID, value);
}

std::vector<float> PerkManager::GetModUnitCost(int prefabID) {
    return ListSumOver(uPIDList, Slot::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulUnitCost(int prefabID) {
    return ListProductOver(uPIDList, Slot::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetModUnitRscGain(int prefabID) {
    return ListSumOver(uPIDList, Slot::RscGain, prefabID);
}
std::vector<float> PerkManager::GetMulUnitRscGain(int prefabID) {
    return ListProductOver(uPIDList, Slot::RscGain, prefabID);
}
std::vector<float> PerkManager::GetModAbilityCostRsc(int prefabID) {
    return ListSumOver(aPIDList, Slot::CostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulAbilityCostRsc(int prefabID) {
    return ListProductOver(aPIDList, Slot::CostRsc, prefabID);
}

// On-hit effect lists come from perk items too; with no perk to resolve, nothing overrides or
// appends.
const std::vector<int>* PerkManager::GetUnitOverrideOnHitEff(int prefabID, const std::vector<int>* list) {
    return list;
}
const std::vector<int>* PerkManager::GetAbilityOverrideOnHitEff(int prefabID, const std::vector<int>* list) {
    return list;
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(int prefabID,
                                                                   std::optional<std::vector<int>> list) {
    return list;
}
std::optional<std::vector<int>> PerkManager::GetAbilityAppendOnHitEff(int prefabID,
                                                                      std::optional<std::vector<int>> list) {
    return list;
}

TD_REGISTER_COMPONENT(PerkManager);

}  // namespace td
