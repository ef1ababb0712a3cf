/*
 * Runs the perks of one level: it copies the templates, sells or grants the copies, and answers
 * what the bought ones add to or multiply into units, abilities, effects, perk costs and resource
 * gains. Awake builds the list and takes over carried progress; Start resets the modifiers and
 * then applies the perks already bought. Purchases go through _PurchasePerk, and the Add...PerkID
 * functions collect the ids of bought perks in one list per target kind, which the stat queries
 * walk. Those id lists, the modifiers and the carry-over cache are shared static state, so
 * ClearLevelState must empty the level's part between levels while the cache survives until
 * ClearCache.
 */
#include "perks/PerkManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "combat/Effect.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "perks/PerkDB.h"

namespace td {

namespace {

// A gain list may be longer than the modifier lists only through a caller's fault; such entries
// get no bonus rather than reading past the end.
template <class T>
T EntryOr(const std::vector<T>& list, std::size_t idx, T neutral) {
    return idx < list.size() ? list[idx] : neutral;
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// Lists just the settings of the level. perkList and sharesCache_ are absent because Awake works
// them out at run time.
void PerkManager::Fields(engine::FieldList<PerkManager>& f) {
    f.Add("inGameScene", &PerkManager::inGameScene);
    f.Add("carryOver", &PerkManager::carryOver);
    f.Add("useRscManagerForCost", &PerkManager::useRscManagerForCost);
    f.Add("rsc", &PerkManager::rsc);
    f.Add("unavailablePrefabIDList", &PerkManager::unavailablePrefabIDList);
    f.Add("purchasedPrefabIDList", &PerkManager::purchasedPrefabIDList);
}

void PerkManager::Awake() {
    // A second manager that fails to claim the instance leaves here before touching the shared id
    // lists, which belong to the first one. Start repeats the test for the same reason.
    if (!engine::ClaimSingleton(instance, *this, "PERKS", "Multiple PerkManager in scene!")) return;
    UnitQueriesChanged();
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();

    // With carry-over, the cached balance and ids replace the level's own settings. If the cache
    // holds 7 and perks 2 and 5, the level starts with exactly these, whatever rsc it was given;
    // Start then applies the two perks again.
    if (carryOver && cached) {
        rsc = cachedRsc;
        // The level's own pre-set list gives way to the carried one.
        purchasedPrefabIDList = cachedPurchasedIDList;
        // From now on AddToBoughtList also writes new ids into the cached list.
        sharesCache_ = true;
    }

    perkList.clear();
    for (const Perk& perk : PerkDB::GetList()) {
        // Unavailable perks are left out, so a position in perkList differs from the position in
        // the database. Of templates A, B, C with B unavailable, A gets instanceID 0 and C gets 1.
        // PurchasePerk and GetPerkFromList expect this position; GetPerk expects the prefabID.
        if (Contains(unavailablePrefabIDList, perk.prefabID)) continue;
        perkList.push_back(perk.Clone());
        perkList.back().instanceID = static_cast<int>(perkList.size()) - 1;
    }
}

// Runs once every component of the level exists: the modifiers are rebuilt for this level's
// resource types, then every perk already bought (carried over or pre-set) is applied again
// without charge, and perks due at wave 0 are granted.
void PerkManager::Start() {
    if (instance.get() != this) return;
    // Must come before any perk is applied: it empties pPIDList and sets the gain modifiers to
    // neutral, which would wipe out what the purchases below add.
    ResetModifiers(RscManager::GetResourceCount());
    // The loop tests against a copy because _PurchasePerk can write to the member list while the
    // loop runs.
    const std::vector<int> bought = purchasedPrefabIDList;
    for (std::size_t i = 0; i < perkList.size(); ++i)
        if (Contains(bought, perkList[i].prefabID)) _PurchasePerk(static_cast<int>(i), false);
    WaveCleared(0);
}

void PerkManager::OnDestroy() {
    // The modifiers describe this level only: a following level without a perk manager must not
    // inherit them.
    if (instance.get() == this) ClearLevelState();
}

// Sizes the per-resource lists to the number of resource types and makes them neutral: 0 for what
// is added, 1 for what is multiplied. A negative count is treated as 0. Of the four id lists only
// pPIDList is emptied here; Awake and ClearLevelState empty the other three.
void PerkManager::ResetModifiers(int rscCount) {
    const std::size_t count = rscCount > 0 ? static_cast<std::size_t>(rscCount) : 0;
    defaultRsclistMod.assign(count, 0.0f);
    defaultRsclistMul.assign(count, 1.0f);
    for (GainModifier& row : gainModifiers) {
        row.mod = 0;
        row.modList.assign(count, 0);
        row.mul = 1.0f;
        row.mulList.assign(count, 1.0f);
    }
    pPIDList.clear();
    lifeGainOnWaveClearedMod = abRscGainOnWaveClearedMod = 0;
    lifeGainOnWaveClearedMul = abRscGainOnWaveClearedMul = 1.0f;
}

// Leaves the cache alone, since carried progress has to outlive the level. With a count of 0 the
// modifier lists become empty, and readers then fall back to the neutral value through EntryOr.
void PerkManager::ClearLevelState() {
    UnitQueriesChanged();
    instance.reset();
    ResetModifiers(0);
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
}

void PerkManager::ClearCache() {
    cached = false;
    cachedPurchasedIDList.clear();
    cachedRsc = 0;
}

// A process reset goes further than the end of a level: it also forgets carried progress and
// detaches waveIndexReader.
TD_PROCESS_RESET(ResetPerkManagerState) {
    PerkManager::ClearLevelState();
    PerkManager::ClearCache();
    PerkManager::waveIndexReader = nullptr;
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
// No floor is applied, so the balance can go below zero; checking for enough is up to the caller.
// As in GainRsc, listeners hear of the new balance only when the value is not zero.
void PerkManager::SpendRsc(int value) {
    if (!instance) return;
    instance->rsc -= value;
    if (value != 0) Vorn::OnPerkRscChanged(instance->rsc);
}
bool PerkManager::HasSufficientRsc(float value) {
    return instance && value <= static_cast<float>(instance->rsc);
}

// The empty static list gives the returned reference something to refer to when there is no
// manager.
const std::vector<int>& PerkManager::GetPurchasedPrefabIDList() {
    static const std::vector<int> none;
    return instance ? instance->purchasedPrefabIDList : none;
}
int PerkManager::GetPurchasedPerkCount() {
    return static_cast<int>(GetPurchasedPrefabIDList().size());
}
std::span<Perk> PerkManager::GetPerkList() {
    if (!instance) return {};
    return instance->perkList;
}
// The pointer leads into perkList itself, so changes through it reach the working copy. It must
// not be kept beyond the manager.
Perk* PerkManager::GetPerkFromList(int idx) {
    PerkManager* manager = instance.get();
    if (!manager || idx < 0 || idx >= static_cast<int>(manager->perkList.size())) return nullptr;
    return &manager->perkList[idx];
}
Perk* PerkManager::GetPerk(int prefabID) {
    PerkManager* manager = instance.get();
    if (!manager) return nullptr;
    for (Perk& perk : manager->perkList)
        if (perk.prefabID == prefabID) return &perk;
    return nullptr;
}

bool PerkManager::PurchasePerk(int idx) {
    return instance && instance->_PurchasePerk(idx, true);
}

// With useRsc false the perk is granted: neither the check for an earlier purchase nor the one for
// the balance is made, and no sound is played. Callers that grant must therefore rule out repeats
// themselves, as WaveCleared does with IsPurchased.
bool PerkManager::_PurchasePerk(int idx, bool useRsc) {
    Perk* perk = idx >= 0 && idx < static_cast<int>(perkList.size()) ? &perkList[idx] : nullptr;
    if (!perk) {
        engine::Log::Warning("PERKS: no perk at position " + std::to_string(idx) + " of the level's " +
                             std::to_string(perkList.size()));
        return false;
    }
    // A perk is bought once: a second charge would take the price for nothing.
    if (useRsc && perk->IsPurchased()) {
        GameControl::InvalidAction("Perk already purchased");
        return false;
    }
    if (useRsc && !perk->HasSufficientRsc()) {
        GameControl::InvalidAction("Insufficient Resource");
        return false;
    }
    perk->Purchase(useRsc);
    // Comes after Purchase, so that unit answers stored while the purchase was running are dropped
    // as well.
    UnitQueriesChanged();
    AddToBoughtList(perk->prefabID);
    if (useRsc) AudioManager::OnPerkPurchased();
    return true;
}

// Each list is tested separately, because an id may already stand in one and not in the other. The
// perks that Start applies again are already listed and so are not added twice.
void PerkManager::AddToBoughtList(int prefabID) {
    if (!Contains(purchasedPrefabIDList, prefabID)) purchasedPrefabIDList.push_back(prefabID);
    if (sharesCache_ && !Contains(cachedPurchasedIDList, prefabID)) cachedPurchasedIDList.push_back(prefabID);
}

// The test is "at or below", so a perk whose wave was skipped is still caught up: one with
// autoUnlockOnWave 3 is granted when waveIdx is 3, or at 5 if that is the next call. A value of 0
// or less means the perk is not unlocked by waves.
void PerkManager::WaveCleared(int waveIdx) {
    PerkManager* manager = instance.get();
    if (!manager) return;
    for (std::size_t i = 0; i < manager->perkList.size(); ++i) {
        const Perk& perk = manager->perkList[i];
        if (!perk.IsPurchased() && perk.autoUnlockOnWave > 0 && perk.autoUnlockOnWave <= waveIdx)
            manager->_PurchasePerk(static_cast<int>(i), false);
    }
}

void PerkManager::CachedProgress() {
    PerkManager* manager = instance.get();
    if (!manager || !manager->carryOver) return;
    cachedRsc = manager->rsc;
    // Ids are only added, not removed. A perk bought in an earlier level but unavailable in this
    // one is not in perkList, and would be lost if the cached list were rebuilt from here.
    for (const Perk& perk : manager->perkList)
        if (perk.IsPurchased() && !Contains(cachedPurchasedIDList, perk.prefabID))
            cachedPurchasedIDList.push_back(perk.prefabID);
    cached = true;
}

std::vector<int>& PerkManager::VerifyPerkPrereq(std::vector<int>& prereq) {
    return instance ? instance->_VerifyPerkPrereq(prereq) : prereq;
}

// Edits the caller's list in place and leaves the ids still to be bought: {2, 5, 7} with 2 and 7
// bought becomes {5}, and an empty result means all are met. The test uses the id list rather than
// perkList, so a carried perk counts even when this level does not offer it.
std::vector<int>& PerkManager::_VerifyPerkPrereq(std::vector<int>& prereq) const {
    std::erase_if(prereq, [this](int id) { return Contains(purchasedPrefabIDList, id); });
    return prereq;
}

// Unit answers are kept by UnitQuery, so a change to uPIDList has to be announced. The ability,
// effect and perk lists below are walked afresh on each query and need no such call.
void PerkManager::AddUnitPerkID(int id) {
    UnitQueriesChanged();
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

// Combines the list into the row of that type. Under Generic it lands in the row read by
// GetGlobalRscGainMod and so reaches gains of the other types too.
void PerkManager::AddGainModList(_GainType type, const std::vector<float>& list) {
    RscManager::ApplyModifier(GainModifierOf(type).modList, list);
}
void PerkManager::AddGainMulList(_GainType type, const std::vector<float>& list) {
    RscManager::ApplyMultiplier(GainModifierOf(type).mulList, list);
}

// A negative idx asks for the part common to all resource types alone. With mod 2 and modList {0,
// 3}, idx 1 gives 5 and idx -1 gives 2.
float PerkManager::GetGlobalRscGainMod(int idx) {
    const GainModifier& every = GainModifierOf(_GainType::Generic);
    const int listMod = idx >= 0 ? EntryOr(every.modList, static_cast<std::size_t>(idx), 0) : 0;
    return static_cast<float>(every.mod + listMod);
}
float PerkManager::GetGlobalRscGainMul(int idx) {
    const GainModifier& every = GainModifierOf(_GainType::Generic);
    const float listMul = idx >= 0 ? EntryOr(every.mulList, static_cast<std::size_t>(idx), 1.0f) : 1.0f;
    return every.mul * listMul;
}

// Changes the list in place: first everything is added, then everything is multiplied. A gain of
// 10 with global mod 2, reason mod 3, reason mul 1.5 and global mul 2 becomes (10 + 5) * 1.5 * 2 =
// 45. An entry beyond the per-resource lists still gets the mod and mul of the rows; only its
// per-resource part is neutral.
std::vector<float>& PerkManager::ApplyGain(std::vector<float>& list, _GainType type) {
    if (!IsEnabled()) return list;
    // The Generic row is already the global part; as a reason of its own it adds nothing more.
    static const GainModifier kNoReason;
    const GainModifier& reason = type == _GainType::Generic ? kNoReason : GainModifierOf(type);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] += GetGlobalRscGainMod(static_cast<int>(i)) + reason.mod + EntryOr(reason.modList, i, 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] *= reason.mul * EntryOr(reason.mulList, i, 1.0f) * GetGlobalRscGainMul(static_cast<int>(i));
    return list;
}

// Here the multiplier comes first and the flat bonus is not multiplied, the reverse of ApplyGain:
// a gain of 4 with mul 1.5 and mod 2 gives 6 + 2 = 8.
int PerkManager::GetLifeGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(static_cast<double>(lifeGainOnWaveClearedMul) * gain) +
           lifeGainOnWaveClearedMod;
}
int PerkManager::GetAbRscGainOnWaveCleared(int gain) {
    return engine::RoundHalfEven(static_cast<double>(abRscGainOnWaveClearedMul) * gain) +
           abRscGainOnWaveClearedMod;
}

// Each registered id resolves to its working copy; a copy's slot answers neutrally for items it
// does not target and for the other mode, so the walk combines exactly the bought perks that
// target prefabID. No list is allocated for the number-valued walks: they run on every read of a
// derived stat.
float PerkManager::SumOver(const std::vector<int>& ids, ValueSlot slot, int prefabID, float value) {
    // An id that is not in this level's perkList is passed over. An id registered twice counts
    // twice, since the walk does not look for duplicates.
    for (int id : ids)
        if (const Perk* perk = GetPerk(id)) value += (perk->*slot)(prefabID);
    return value;
}
float PerkManager::ProductOver(const std::vector<int>& ids, ValueSlot slot, int prefabID, float value) {
    for (int id : ids)
        if (const Perk* perk = GetPerk(id)) value *= (perk->*slot)(prefabID);
    return value;
}
// A missing list, or one of another length than the resource types, is skipped.
std::vector<float> PerkManager::ListSumOver(const std::vector<int>& ids, ListSlot slot, int prefabID) {
    std::vector<float> result;
    ListSumOver(ids, slot, prefabID, result);
    return result;
}
std::vector<float> PerkManager::ListProductOver(const std::vector<int>& ids, ListSlot slot, int prefabID) {
    std::vector<float> result;
    ListProductOver(ids, slot, prefabID, result);
    return result;
}
void PerkManager::ListSumOver(const std::vector<int>& ids, ListSlot slot, int prefabID,
                              std::vector<float>& out) {
    // The assignment discards what the caller left in out and gives it one entry per resource
    // type. That length matters, as lists of another length are skipped.
    out = defaultRsclistMod;
    for (int id : ids)
        if (const Perk* perk = GetPerk(id))
            if (const std::vector<float>* list = (perk->*slot)(prefabID))
                RscManager::ApplyModifier(out, *list);
}
void PerkManager::ListProductOver(const std::vector<int>& ids, ListSlot slot, int prefabID,
                                  std::vector<float>& out) {
    out = defaultRsclistMul;
    for (int id : ids)
        if (const Perk* perk = GetPerk(id))
            if (const std::vector<float>* list = (perk->*slot)(prefabID))
                RscManager::ApplyMultiplier(out, *list);
}

float PerkManager::GetPerkCostMul(int prefabID, float value) {
    return ProductOver(pPIDList, &Perk::GetCostMul, prefabID, value);
}
// Gives one factor per resource type, not a price; with no perk bought that affects costs, each
// factor is 1.
std::vector<float> PerkManager::GetPerkCost(int prefabID) {
    std::vector<float> result = defaultRsclistMul;
    for (int id : pPIDList)
        if (const Perk* perk = GetPerk(id)) RscManager::ApplyMultiplier(result, perk->GetCost(prefabID));
    return result;
}

// Keeps each answer for the current frame, per prefabID and query number, because derived stats
// ask again and again. A kept answer is found by query alone, so a number must always come with
// the same slot and the same product flag.
float PerkManager::UnitQuery(int query, ValueSlot slot, bool product, int prefabID, float value) {
    // Only the neutral start is kept (a start of -0 adds differently from 0).
    const bool neutral = product ? value == 1.0f : (value == 0.0f && !std::signbit(value));
    constexpr int kKeptPrefabIDs = 4096;
    // Other starting values, and ids outside 0 to 4095, are worked out directly. The upper limit
    // also bounds unitQueryAnswers_, which grows to the highest id asked for.
    if (!neutral || !instance || prefabID < 0 || prefabID >= kKeptPrefabIDs)
        return product ? ProductOver(uPIDList, slot, prefabID, value)
                       : SumOver(uPIDList, slot, prefabID, value);
    if (unitQueryAnswers_.size() <= static_cast<std::size_t>(prefabID))
        unitQueryAnswers_.resize(prefabID + 1);
    UnitQueryAnswers& answers = unitQueryAnswers_[prefabID];
    const std::int64_t frame = engine::Time::frameCount();
    // A new frame or a new generation makes all answers of this prefabID stale at once. Clearing
    // the known bits is enough, as a value is not read unless its bit is set.
    if (answers.generation != unitQueryGeneration_ || answers.frame != frame) {
        answers.generation = unitQueryGeneration_;
        answers.frame = frame;
        answers.known = 0;
    }
    // One bit per query in a 64-bit mask. The macro below numbers sums 2 * Index and products 2 *
    // Index + 1, so HP with index 2 uses bits 4 and 5, and the highest index, 17, uses 34 and 35.
    // A new query needs an index of its own, no higher than 31.
    const std::uint64_t bit = std::uint64_t{1} << query;
    if (!(answers.known & bit)) {
        answers.values[query] =
            product ? ProductOver(uPIDList, slot, prefabID, value) : SumOver(uPIDList, slot, prefabID, value);
        answers.known |= bit;
    }
    return answers.values[query];
}

// clang-format off
#define TD_UNIT_QUERY(Name, SlotName, Index) \
    float PerkManager::GetModUnit##Name(int prefabID, float value) { return UnitQuery(2 * Index, &Perk::GetMod##SlotName, false, prefabID, value); } \
    float PerkManager::GetMulUnit##Name(int prefabID, float value) { return UnitQuery(2 * Index + 1, &Perk::GetMul##SlotName, true, prefabID, value); }
// Ability queries take no index because their answers are not kept: each call walks aPIDList.
#define TD_ABILITY_QUERY(Name, SlotName) \
    float PerkManager::GetModAbility##Name(int prefabID, float value) { return SumOver(aPIDList, &Perk::GetMod##SlotName, prefabID, value); } \
    float PerkManager::GetMulAbility##Name(int prefabID, float value) { return ProductOver(aPIDList, &Perk::GetMul##SlotName, prefabID, value); }
// clang-format on

TD_UNIT_QUERY(BuildDur, BuildDur, 0)
TD_UNIT_QUERY(SellDur, SellDur, 1)
TD_UNIT_QUERY(HP, HP, 2)
TD_UNIT_QUERY(SH, SH, 3)
TD_UNIT_QUERY(SHRegen, SHRegen, 4)
TD_UNIT_QUERY(SHStagger, SHStagger, 5)
TD_UNIT_QUERY(DmgMin, DmgMin, 6)
TD_UNIT_QUERY(DmgMax, DmgMax, 7)
TD_UNIT_QUERY(AttackRange, Range, 8)
TD_UNIT_QUERY(AOE, AOE, 9)
TD_UNIT_QUERY(CD, CD, 10)
TD_UNIT_QUERY(Hit, Hit, 11)
TD_UNIT_QUERY(Dodge, Dodge, 12)
TD_UNIT_QUERY(Crit, Crit, 13)
TD_UNIT_QUERY(CritMul, CritMul, 14)
TD_UNIT_QUERY(DmgReduc, DmgReduc, 15)
TD_UNIT_QUERY(CritReduc, CritReduc, 16)
TD_UNIT_QUERY(EffOnHitChance, EffOnHitChance, 17)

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
    // Written out by hand because the macro would also define a multiplying twin.
    return SumOver(aPIDList, &Perk::GetModUseLimit, prefabID, value);
}

std::vector<float> PerkManager::GetModUnitCost(int prefabID) {
    return ListSumOver(uPIDList, &Perk::GetModCostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulUnitCost(int prefabID) {
    return ListProductOver(uPIDList, &Perk::GetMulCostRsc, prefabID);
}
std::vector<float> PerkManager::GetModUnitRscGain(int prefabID) {
    return ListSumOver(uPIDList, &Perk::GetModRscGain, prefabID);
}
std::vector<float> PerkManager::GetMulUnitRscGain(int prefabID) {
    return ListProductOver(uPIDList, &Perk::GetMulRscGain, prefabID);
}
// These two forms fill a list the caller owns, so a caller that asks often can reuse its storage
// instead of receiving a new vector each time.
void PerkManager::GetModUnitRscGain(int prefabID, std::vector<float>& out) {
    ListSumOver(uPIDList, &Perk::GetModRscGain, prefabID, out);
}
void PerkManager::GetMulUnitRscGain(int prefabID, std::vector<float>& out) {
    ListProductOver(uPIDList, &Perk::GetMulRscGain, prefabID, out);
}
std::vector<float> PerkManager::GetModAbilityCostRsc(int prefabID) {
    return ListSumOver(aPIDList, &Perk::GetModCostRsc, prefabID);
}
std::vector<float> PerkManager::GetMulAbilityCostRsc(int prefabID) {
    return ListProductOver(aPIDList, &Perk::GetMulCostRsc, prefabID);
}

// The last perk that overrides wins; appended lists join in order of purchase.
const std::vector<int>* PerkManager::OverrideOver(const std::vector<int>& ids, int prefabID,
                                                  const std::vector<int>* list) {
    // The starting list is returned when no perk overrides. Only a null pointer means "no
    // override", so an empty list from a perk still replaces the earlier one. Nothing is copied:
    // the result points to the caller's list or to the one the perk handed out.
    for (int id : ids)
        if (const Perk* perk = GetPerk(id))
            if (const std::vector<int>* own = perk->GetOverrideOnHitEff(prefabID)) list = own;
    return list;
}
std::optional<std::vector<int>> PerkManager::AppendOver(const std::vector<int>& ids, int prefabID,
                                                        std::optional<std::vector<int>> list) {
    // An absent list stays absent when no perk appends, which callers can tell from an empty one.
    // Starting from {1}, perks appending {2, 3} and then {3, 5} give {1, 2, 3, 3, 5}; duplicates
    // stay.
    for (int id : ids) {
        const Perk* perk = GetPerk(id);
        const std::vector<int>* own = perk ? perk->GetAppendOnHitEff(prefabID) : nullptr;
        if (!own) continue;
        if (!list)
            list = *own;
        else
            list->insert(list->end(), own->begin(), own->end());
    }
    return list;
}

const std::vector<int>* PerkManager::GetUnitOverrideOnHitEff(int prefabID, const std::vector<int>* list) {
    return OverrideOver(uPIDList, prefabID, list);
}
const std::vector<int>* PerkManager::GetAbilityOverrideOnHitEff(int prefabID, const std::vector<int>* list) {
    return OverrideOver(aPIDList, prefabID, list);
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(int prefabID,
                                                                   std::optional<std::vector<int>> list) {
    return AppendOver(uPIDList, prefabID, std::move(list));
}
std::optional<std::vector<int>> PerkManager::GetAbilityAppendOnHitEff(int prefabID,
                                                                      std::optional<std::vector<int>> list) {
    return AppendOver(aPIDList, prefabID, std::move(list));
}

Effect& PerkManager::ModifyEffect(Effect& eff) {
    if (ePIDList.empty()) return eff;
    // Only the combined numbers of the two sums are read: kept between calls and copied over
    // from neutral ones, so that modifying the effect of every hit allocates nothing.
    static const Effect neutralMod = [] {
        Effect e;
        e.SetAsModifier(true);
        return e;
    }();
    static const Effect neutralMul = [] {
        Effect e;
        e.SetAsMultiplier(true);
        return e;
    }();
    static Effect effMod, effMul;
    // Both sums are static and still hold the result of the previous call, so they must be reset
    // before the loop. Sharing them also means that one call has to finish before another begins.
    effMod = neutralMod;
    effMul = neutralMul;
    for (int id : ePIDList) {
        const Perk* perk = GetPerk(id);
        if (!perk || !perk->CheckID(eff.prefabID)) continue;
        // Stun is gathered in effMod even from a multiplying perk, whose other numbers go into
        // effMul.
        effMod.stun |= perk->effect.stun;
        if (perk->IsMultiplier())
            effMul.ApplyMultiplier(perk->effect);
        else
            effMod.ApplyModifier(perk->effect);
    }
    // The modifier goes in before the multiplier, the same order as in ApplyGain; swapping the two
    // lines would leave the added amounts unmultiplied.
    eff.ApplyModifier(effMod);
    eff.ApplyMultiplier(effMul);
    return eff;
}

TD_REGISTER_COMPONENT(PerkManager);

}  // namespace td
