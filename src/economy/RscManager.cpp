/*
 * Keeps a level's resource amounts, one whole number per type, and charges, pays and regenerates
 * them. Static calls that need a manager go through Init, which finds one and sets it up if its
 * Awake has not run yet. Costs and gains must then match the number of types, or nothing changes.
 * Spending, gains and regeneration payouts report the full list through Vorn::OnRscChanged.
 * Carry-over passes through the static cachedList, which CachedRsc fills and a later manager's
 * SetUp reads.
 */
#include "economy/RscManager.h"

#include <cmath>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscDB.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/memory/ScratchList.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "perks/PerkManager.h"

namespace td {

namespace {

// Entries already present keep their values: a short list is padded with fillValue and a long one
// is cut.
template <class T>
void ResizeTo(std::vector<T>& list, std::size_t count, T fillValue) {
    list.resize(count, fillValue);
}

// GetResourceList returns a reference, so its empty answer needs a list that outlives the call.
const std::vector<int>& NoHoldings() {
    static const std::vector<int> none;
    return none;
}

}  // namespace

void RscManager::Fields(engine::FieldList<RscManager>& f) {
    f.Add("carryOver", &RscManager::carryOver);
    f.Add("sellValueMultiplier", &RscManager::sellValueMultiplier);
    f.Add("regenerateRsc", &RscManager::regenerateRsc);
    f.Add("regenModList", &RscManager::regenModList);
    f.Add("regenMulList", &RscManager::regenMulList);
    f.Add("rscList", &RscManager::rscList);
}

void RscManager::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "ECONOMY", "Multiple RscManager in scene! ")) {
        // Makes FixedUpdate skip this manager and Init's search pass over it.
        refused_ = true;
        return;
    }
    // Init may have set this manager up already. A second SetUp would write the carried amounts
    // over later gains and spending, and drop the regeneration fractions.
    if (!setUp_) SetUp();
}

void RscManager::SetUp() {
    setUp_ = true;
    rscItemList = RscDB::GetList();

    const std::size_t count = rscItemList.size();
    // Lists from the scene's data are fitted to the database. Types they lack start with nothing
    // held, no regeneration and a neutral multiplier of 1.
    ResizeTo(rscList, count, 0);
    ResizeTo(regenModList, count, 0.0f);
    ResizeTo(regenMulList, count, 1.0f);
    regenCachedList.assign(count, 0.0f);

    // A stored list of another type count belongs to another set of types: ignore it whole.
    if (carryOver && !cachedList.empty() && cachedList.size() == rscList.size()) {
        // Types that are not carried keep the level's own starting amount.
        for (std::size_t i = 0; i < count; ++i)
            if (rscItemList[i].enableCarry) rscList[i] = cachedList[i];
    }

    instance = this;
}

void RscManager::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void RscManager::FixedUpdate() {
    if (refused_ || !setUp_ || !regenerateRsc) return;
    const float dt = engine::Time::fixedDeltaTime();
    bool paid = false;
    for (std::size_t i = 0; i < regenCachedList.size() && i < rscList.size(); ++i) {
        regenCachedList[i] += GetRegenRate(static_cast<int>(i)) * dt;
        // Exactly 1.0 is not yet a payout; it has to be exceeded.
        if (regenCachedList[i] > 1.0f) {
            const float whole = std::floor(regenCachedList[i]);
            rscList[i] += static_cast<int>(whole);
            regenCachedList[i] -= whole;
            paid = true;
        }
    }
    // One report per step, however many types were paid.
    if (paid) Vorn::OnRscChanged(rscList);
}

// Lets other components use the resources before the manager's own Awake has run. A failed search
// is not remembered, so each call without a manager searches and warns again.
bool RscManager::Init() {
    if (instance) return true;
    for (RscManager* manager : engine::World::FindObjectsOfType<RscManager>()) {
        if (manager->refused_) continue;
        if (!manager->setUp_) manager->SetUp();
        instance = manager;
        return true;
    }
    engine::Log::Warning("ECONOMY: No RscManager in scene!");
    return false;
}

int RscManager::GetResourceCount() {
    if (Init()) return static_cast<int>(instance->rscList.size());
    // The number of types comes from the database, so it can be answered without a manager.
    return RscDB::GetCount();
}

const std::vector<int>& RscManager::GetResourceList() {
    return Init() ? instance->rscList : NoHoldings();
}

std::vector<int>& RscManager::GetCachedList() {
    return cachedList;
}

float RscManager::GetSellMultiplier() {
    return Init() ? instance->sellValueMultiplier : 1.0f;
}

// Reads the item list that SetUp fills and does not call Init, so before any setup the name is
// empty.
std::string RscManager::GetRscName(int idx) {
    if (idx < 0 || idx >= static_cast<int>(rscItemList.size())) return "";
    return rscItemList[idx].name;
}

std::string RscManager::GetRscIcon(int idx) {
    if (idx < 0 || idx >= static_cast<int>(rscItemList.size())) return "";
    return rscItemList[idx].icon;
}

float RscManager::GetRegenRate(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(regenModList.size()) ||
        idx >= static_cast<int>(regenMulList.size()))
        return 0.0f;
    // Units per second: a rate of 2 with a multiplier of 1.5 gives 3, while a rate of 0 stays 0
    // whatever the multiplier.
    return regenModList[idx] * regenMulList[idx];
}

bool RscManager::VerifyRscList(int count) {
    if (!Init()) return false;
    if (count == static_cast<int>(instance->rscList.size())) return true;
    engine::Log::Warning("ECONOMY: resource list count doesn't match! ");
    return false;
}

bool RscManager::HasSufficientRsc(const std::vector<int>& list) {
    return HasSufficientRsc(IntToFloatList(list));
}

bool RscManager::HasSufficientRsc(const std::vector<float>& list) {
    if (!VerifyRscList(static_cast<int>(list.size()))) return false;
    const std::vector<int>& held = instance->rscList;
    // Compared with the cost before rounding, so a cost of 2.5 is refused when 2 are held,
    // although spending it would deduct 2.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<float>(held[i]) < list[i]) return false;
    return true;
}

bool RscManager::SpendRsc(const std::vector<int>& list) {
    return SpendRsc(IntToFloatList(list));
}

bool RscManager::SpendRsc(const std::vector<float>& list) {
    if (!VerifyRscList(static_cast<int>(list.size()))) return false;
    // Every type is checked before the first deduction, so a refused cost takes nothing at all.
    if (!HasSufficientRsc(list)) return false;
    std::vector<int>& held = instance->rscList;
    // Halves round to the even number: a cost of 2.5 takes 2 and one of 3.5 takes 4.
    for (std::size_t i = 0; i < list.size(); ++i) held[i] -= engine::RoundHalfEven(list[i]);
    Vorn::OnRscChanged(held);
    return true;
}

void RscManager::GainRsc(const std::vector<int>& list, _GainType type) {
    // Every kill pays: converted in a reused list.
    engine::ScratchList<float> amounts;
    // The caller's list stays as it was; perk changes apply to this copy.
    amounts->assign(list.begin(), list.end());
    GainRsc(*amounts, type);
}

// Accepts temporaries. Inside, list is a named variable and so an lvalue, which selects the
// overload below rather than this one again.
void RscManager::GainRsc(std::vector<float>&& list, _GainType type) {
    GainRsc(list, type);
}

void RscManager::GainRsc(std::vector<float>& list, _GainType type) {
    // Cleared before the check, so a refused gain leaves lastGain empty instead of showing the
    // previous one.
    lastGain.clear();
    if (!VerifyRscList(static_cast<int>(list.size()))) return;
    // Perks work on the fractional amounts; rounding comes after, so lastGain holds exactly what
    // was added to the holdings.
    PerkManager::ApplyGain(list, type);
    std::vector<int>& held = instance->rscList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        lastGain.push_back(engine::RoundHalfEven(list[i]));
        held[i] += lastGain.back();
    }
    Vorn::OnRscChanged(held);
}

// Fits the list to the database's type count, so no manager is needed. The caller's own list is
// changed and returned for chaining.
std::vector<int>& RscManager::MatchRscList(std::vector<int>& list, int fillValue) {
    ResizeTo(list, static_cast<std::size_t>(RscDB::GetCount()), fillValue);
    return list;
}

std::vector<float>& RscManager::MatchRscList(std::vector<float>& list, float fillValue) {
    ResizeTo(list, static_cast<std::size_t>(RscDB::GetCount()), fillValue);
    return list;
}

std::vector<float> RscManager::IntToFloatList(const std::vector<int>& list) {
    return std::vector<float>(list.begin(), list.end());
}

// Each modifier loses its fraction toward zero before it is added: 1.9 adds 1 and -1.9 takes 1. A
// modifier list of another length leaves the amounts unchanged.
std::vector<int>& RscManager::ApplyModifier(std::vector<int>& list, const std::vector<float>& mod) {
    if (mod.size() != list.size()) return list;
    for (std::size_t i = 0; i < list.size(); ++i) list[i] += static_cast<int>(std::trunc(mod[i]));
    return list;
}

std::vector<float>& RscManager::ApplyModifier(std::vector<float>& list, const std::vector<float>& mod) {
    if (mod.size() != list.size()) return list;
    for (std::size_t i = 0; i < list.size(); ++i) list[i] += mod[i];
    return list;
}

std::vector<int>& RscManager::ApplyMultiplier(std::vector<int>& list, float mul) {
    // Unlike the modifiers, products round to nearest with halves to even: 5 times 0.5 becomes 2,
    // and 7 times 0.5 becomes 4.
    for (int& entry : list) entry = engine::RoundHalfEven(static_cast<double>(entry) * mul);
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, const std::vector<float>& mul) {
    if (mul.size() != list.size()) return list;
    for (std::size_t i = 0; i < list.size(); ++i) list[i] *= mul[i];
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, float mul) {
    for (float& entry : list) entry *= mul;
    return list;
}

namespace {

void AddToRates(std::vector<float>& rates, const std::vector<float>& list, const char* what) {
    // A short list is refused whole, so no type is changed alone. Entries beyond the known types
    // are ignored.
    if (list.size() < rates.size()) {
        engine::Log::Warning(std::string("ECONOMY: ") + what + " list has " + std::to_string(list.size()) +
                             " entries for " + std::to_string(rates.size()) + " resource types; ignored");
        return;
    }
    for (std::size_t i = 0; i < rates.size(); ++i) rates[i] += list[i];
}

}  // namespace

void RscManager::ModifyRegenModRate(const std::vector<float>& list) {
    if (Init()) AddToRates(instance->regenModList, list, "regeneration rate");
}

// Multiplier changes add up and do not compound: two changes of 0.25 on a base of 1 give 1.5.
void RscManager::ModifyRegenMulRate(const std::vector<float>& list) {
    if (Init()) AddToRates(instance->regenMulList, list, "regeneration multiplier");
}

void RscManager::CachedRsc() {
    if (!Init() || !instance->carryOver) return;
    const std::vector<int>& held = instance->rscList;
    // The stored list keeps one entry per type, since SetUp compares its length. The -1 marks a
    // type that is not carried, and SetUp's own enableCarry test keeps it out of the holdings.
    std::vector<int> carried(held.size(), -1);
    for (std::size_t i = 0; i < held.size() && i < rscItemList.size(); ++i)
        if (rscItemList[i].enableCarry) carried[i] = held[i];
    cachedList = std::move(carried);
}

TD_REGISTER_COMPONENT(RscManager);

// These statics outlive any single manager, so they are emptied here; clearing cachedList also
// means no amounts carry over past a reset.
TD_PROCESS_RESET(ResetRscManagerState) {
    RscManager::instance.reset();
    RscManager::cachedList.clear();
    RscManager::rscItemList.clear();
    RscManager::lastGain.clear();
}

}  // namespace td
