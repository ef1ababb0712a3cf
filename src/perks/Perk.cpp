/*
 * Decides whether a perk can be bought, prices it and carries out what buying it does.
 * UpdateStatus works out the availability, and Purchase pays, marks the perk and, inside a level,
 * runs ApplyInLevel. Some kinds change the life, resource, tower or ability managers at once. The
 * Modify kinds instead register their prefabID with PerkManager and fill callback slots, which
 * later answer stat queries through CheckID. Loading first sets the effect to neutral amounts, so
 * stats left out of the data change nothing.
 */
#include "perks/Perk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"

namespace td {

namespace {

// Toward zero (2.9 -> 2, -2.9 -> -2); out-of-range values saturate and NaN gives 0, so bad data
// cannot reach undefined behaviour.
int TruncateToInt(float value) {
    // NaN must go before the clamp: it compares false with both limits, would pass through
    // unchanged, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    // The limits are doubles because a float cannot hold 2147483647. It would round up to
    // 2147483648, and a value clamped to that would still overflow the cast.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(static_cast<double>(value)), lo, hi));
}

// The gains a resource-gain perk changes: every gain, or those of one reason.
_GainType GainReasonOf(_PerkType type) {
    switch (type) {
        case _PerkType::RscGainCreepDestroyed:
            return _GainType::CreepKilled;
        case _PerkType::RscGainWaveCleared:
            return _GainType::WaveCleared;
        case _PerkType::RscGainResourceTower:
            return _GainType::RscTower;
        default:
            return _GainType::Generic;
    }
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The set-up slots answer from the perk's fields at the time of the query.
template <float Stats::*field>
float ModStat(const Perk& perk, int id) {
    // An item the perk does not target gets 0, which leaves a sum unchanged. MulStat returns 1 for
    // the same reason, as its values are multiplied.
    return perk.CheckID(id) ? perk.effect.stats.*field : 0.0f;
}
template <float Stats::*field>
float MulStat(const Perk& perk, int id) {
    return perk.CheckID(id) ? perk.effect.stats.*field : 1.0f;
}
template <std::vector<float> Stats::*field>
const std::vector<float>* ListStat(const Perk& perk, int id) {
    // The pointer leads into the perk's own stats, so it is good only while the perk lives and the
    // list is not replaced. Null means the perk contributes nothing for this id.
    return perk.CheckID(id) ? &(perk.effect.stats.*field) : nullptr;
}
float ModUseLimit(const Perk& perk, int id) {
    return perk.CheckID(id) ? perk.gain : 0.0f;
}
float ModCost(const Perk& perk, int id) {
    // In Modifier mode costMul is an amount to add, despite its name. MulCost returns the same
    // field as a factor.
    return perk.CheckID(id) ? perk.costMul : 0.0f;
}
float MulCost(const Perk& perk, int id) {
    return perk.CheckID(id) ? perk.costMul : 1.0f;
}
const std::vector<int>* OverrideOnHit(const Perk& perk, int id) {
    const Stats& stats = perk.effect.stats;
    // The override flag splits this slot from AppendOnHit: for a given perk at most one of the two
    // returns a list. An empty ID list gives null in both, so a set flag alone does not wipe out
    // existing on-hit effects.
    if (!stats.overrideExistingEffect || stats.effectOnHitIDList.empty() || !perk.CheckID(id)) return nullptr;
    return &stats.effectOnHitIDList;
}
const std::vector<int>* AppendOnHit(const Perk& perk, int id) {
    const Stats& stats = perk.effect.stats;
    if (stats.overrideExistingEffect || stats.effectOnHitIDList.empty() || !perk.CheckID(id)) return nullptr;
    return &stats.effectOnHitIDList;
}
// A perk-cost perk scales the price of the perks it targets, in currency and in every resource.
float PerkCostMul(const Perk& perk, int id) {
    return perk.CheckID(id) ? perk.costMul : 1.0f;
}
std::vector<float> PerkCostList(const Perk& perk, int id) {
    if (!perk.CheckID(id)) return {};
    // The single factor is repeated once per entry of defaultRsclistMul: with three entries and
    // costMul 0.5 the result is {0.5, 0.5, 0.5}. An untargeted perk gets an empty list instead of
    // a list of ones.
    return std::vector<float>(PerkManager::defaultRsclistMul.size(), perk.costMul);
}

}  // namespace

// These names are the keys used in the data. The callbacks are left out because they are function
// pointers, which the purchase in a level installs.
void Perk::Fields(engine::FieldList<Perk>& f) {
    f.Include<TDItem>();
    f.Add("type", &Perk::type);
    f.Add("groupID", &Perk::groupID);
    f.Add("hideInInspector", &Perk::hideInInspector);
    f.Add("autoUnlockOnLevel", &Perk::autoUnlockOnLevel);
    f.Add("autoUnlockOnWave", &Perk::autoUnlockOnWave);
    f.Add("cost", &Perk::cost);
    f.Add("costRsc", &Perk::costRsc);
    f.Add("minLevel", &Perk::minLevel);
    f.Add("minWave", &Perk::minWave);
    f.Add("minPerkCount", &Perk::minPerkCount);
    f.Add("prereq", &Perk::prereq);
    f.Add("repeatable", &Perk::repeatable);
    f.Add("effType", &Perk::effType);
    f.Add("newTowerPID", &Perk::newTowerPID);
    f.Add("newAbilityPID", &Perk::newAbilityPID);
    f.Add("replaceTowerPID", &Perk::replaceTowerPID);
    f.Add("replaceAbilityPID", &Perk::replaceAbilityPID);
    f.Add("applyToAll", &Perk::applyToAll);
    f.Add("towerPIDList", &Perk::towerPIDList);
    f.Add("abilityPIDList", &Perk::abilityPIDList);
    f.Add("perkPIDList", &Perk::perkPIDList);
    f.Add("effectPIDList", &Perk::effectPIDList);
    f.Add("effect", &Perk::effect);
    f.Add("costMul", &Perk::costMul);
    f.Add("gain", &Perk::gain);
    f.Add("gainList", &Perk::gainList);
    f.Add("status", &Perk::status);
    f.Add("purchasedCount", &Perk::purchasedCount);
}

// The copy starts unbought whatever the state of its source. Resetting the callbacks matters as
// much as the status: otherwise a copy of a bought perk would keep contributing to stat queries
// before it is bought itself.
Perk Perk::Clone() const {
    Perk copy = *this;
    TDItem::Clone(*this, copy);
    copy.effect = effect.Clone();
    copy.status = _Status::Ready;
    copy.purchasedCount = 0;
    copy.callbacks = PerkCallbacks{};
    return copy;
}

_Status Perk::UpdateStatus() {
    // Purchased is final here. Without this return, the reset to Ready below would put a bought
    // perk back on sale.
    if (status == _Status::Purchased) return status;
    // Each failing test overwrites the result of the one before. With minLevel 5 at highest level
    // 3 and minWave 10 at wave number 4, the status is first InsufficientLvl and ends as
    // InsufficientWave.
    status = _Status::Ready;
    if (minLevel > 0 && GameControl::GetHighestLevelID() < minLevel) status = _Status::InsufficientLvl;
    // The wave number is the wave index + 1: 0 before the first wave, 1 in a scene without a
    // spawner (whose index counts as 0).
    if (minWave > 0 && PerkManager::GetCurrentWaveIndex() + 1 < minWave) status = _Status::InsufficientWave;
    // Both 0 and a negative value let the perk through, since the purchased count does not fall
    // below 0.
    if (minPerkCount >= 0 && PerkManager::GetPurchasedPerkCount() < minPerkCount)
        status = _Status::InsufficientPP;
    // This must come before the test for emptiness. It strikes the met prerequisites from the
    // perk's own list, so whatever remains is still to be bought.
    VerifyPrereq();
    if (!prereq.empty()) status = _Status::PrereqNoMet;
    return status;
}

void Perk::VerifyPrereq() {
    PerkManager::VerifyPerkPrereq(prereq);
}

// Call UpdateStatus first if the state may have changed, because the text follows the stored
// status and the prerequisites left in the list. Ready and Purchased both give an empty string.
std::string Perk::GetDespUnavailable() const {
    switch (status) {
        case _Status::PrereqNoMet: {
            std::string text = "require ";
            for (std::size_t i = 0; i < prereq.size(); ++i) {
                if (i > 0) text += ", ";
                // A prerequisite unknown to the database is still named by its number, so the text
                // can read "require Long Range, perk 12".
                if (const Perk* required = PerkDB::GetItem(PerkDB::GetPrefabIndex(prereq[i]))) {
                    text += required->name;
                } else {
                    engine::Log::Warning("PERKS: perk '" + name + "' requires perk " +
                                         std::to_string(prereq[i]) +
                                         ", which the perk database does not hold");
                    text += "perk " + std::to_string(prereq[i]);
                }
            }
            return text;
        }
        case _Status::InsufficientPP:
            return "available after " + std::to_string(minPerkCount) + " perks has been purchased";
        case _Status::InsufficientWave:
            return "available after wave " + std::to_string(minWave);
        case _Status::InsufficientLvl:
            return "available in later game";
        default:
            return "";
    }
}

// The same PerkManager switch selects the purse here and in Purchase, so the funds tested are the
// ones spent.
bool Perk::HasSufficientRsc() const {
    if (PerkManager::UseRscManagerForCost()) return RscManager::HasSufficientRsc(GetPurchaseCostRsc());
    return PerkManager::HasSufficientRsc(static_cast<float>(GetPurchaseCost()));
}

int Perk::GetPurchaseCost() const {
    // A price halfway between two whole numbers goes to the even one: cost 5 at factor 0.5 is 2.5
    // and becomes 2, while cost 7 gives 3.5 and becomes 4.
    return engine::RoundHalfEven(static_cast<double>(cost) * PerkManager::GetPerkCostMul(prefabID, 1.0f));
}

std::vector<float> Perk::GetPurchaseCostRsc() const {
    // The multiplier works in place, so it is applied to a copy. Scaling costRsc itself would
    // compound the change with every price query.
    std::vector<float> price = costRsc;
    RscManager::ApplyMultiplier(price, PerkManager::GetPerkCost(prefabID));
    return price;
}

// With useRsc false the perk is granted free but otherwise treated the same. Nothing here checks
// for an earlier purchase: a second call in the same level would pay again and repeat one-time
// effects such as GainLife.
_Status Perk::Purchase(bool useRsc) {
    if (useRsc) {
        if (PerkManager::UseRscManagerForCost())
            RscManager::SpendRsc(GetPurchaseCostRsc());
        else
            PerkManager::SpendRsc(GetPurchaseCost());
    }
    status = _Status::Purchased;
    // Outside a level (a perk menu) the perk is only marked; the next level buys it again.
    if (PerkManager::InGameScene()) ApplyInLevel();
    return status;
}

// The switch has two sorts of cases. One-time kinds pass their amounts straight to a manager, and
// the Modify kinds hand over only their prefabID, leaving the amounts in the perk for its slots to
// report.
void Perk::ApplyInLevel() {
    const bool mul = IsMultiplier();
    switch (type) {
        case _PerkType::NewTower:
            TowerManager::AddBuildable(newTowerPID, replaceTowerPID);
            break;
        case _PerkType::NewAbility:
            AbilityManager::AddAbility(newAbilityPID, replaceAbilityPID);
            break;
        case _PerkType::ModifyTower:
            PerkManager::AddUnitPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyAbility:
            PerkManager::AddAbilityPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyEffect:
            PerkManager::AddEffectPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyPerkCost:
            PerkManager::AddPerkPerkID(prefabID);
            SetupPerkCostCallback();
            break;
        case _PerkType::GainLife:
            // The fraction is dropped here, while the wave-cleared kinds below round: a gain of
            // 2.9 gives 2 lives here but adds 3 there.
            GameControl::GainLife(TruncateToInt(gain));
            break;
        case _PerkType::LifeCap:
            GameControl::ModifyLifeCap(TruncateToInt(gain));
            break;
        case _PerkType::LifeRegen:
            if (mul)
                GameControl::ModifyLifeRegenMultiplier(gain);
            else
                GameControl::ModifyLifeRegen(gain);
            break;
        case _PerkType::LifeGainWaveCleared:
            // The totals are shared by all perks, so factors compound and amounts add up: gains of
            // 1.5 and 2 scale the life gain by 3 together, whereas modifiers of 1 and 2 add 3.
            if (mul)
                PerkManager::lifeGainOnWaveClearedMul *= gain;
            else
                PerkManager::lifeGainOnWaveClearedMod += engine::RoundHalfEven(gain);
            break;
        case _PerkType::GainRsc:
            // A copy: the gain runs through the perk gain modifiers in place.
            RscManager::GainRsc(std::vector<float>(gainList), _GainType::Generic);
            break;
        case _PerkType::RscRegen:
            if (mul)
                RscManager::ModifyRegenMulRate(gainList);
            else
                RscManager::ModifyRegenModRate(gainList);
            break;
        case _PerkType::RscGain:
        case _PerkType::RscGainCreepDestroyed:
        case _PerkType::RscGainWaveCleared:
        case _PerkType::RscGainResourceTower: {
            const _GainType reason = GainReasonOf(type);
            // Both the single gain and the per-resource gainList are passed on under the same
            // reason. In modifier mode only the single number is truncated, so a gain of 0.8 adds
            // 0 while 0.8 in gainList goes through as it is.
            if (mul) {
                PerkManager::AddGainMul(reason, gain);
                PerkManager::AddGainMulList(reason, gainList);
            } else {
                PerkManager::AddGainMod(reason, TruncateToInt(gain));
                PerkManager::AddGainModList(reason, gainList);
            }
            break;
        }
        case _PerkType::AbilityRscCap:
            // The factor is made whole first: 1.4 leaves the cap as it is, 1.6 doubles it.
            if (mul)
                AbilityManager::MultiplyRscCap(static_cast<float>(engine::RoundHalfEven(gain)));
            else
                AbilityManager::ModifyRscCap(engine::RoundHalfEven(gain));
            break;
        case _PerkType::AbilityRscRegen:
            // Regeneration is a rate, so gain keeps its fraction here, unlike in the cap case
            // above.
            if (mul)
                AbilityManager::ModifyRscRegenMultiplier(gain);
            else
                AbilityManager::ModifyRscRegen(gain);
            break;
        case _PerkType::AbilityRscGainWaveCleared:
            if (mul)
                PerkManager::abRscGainOnWaveClearedMul *= gain;
            else
                PerkManager::abRscGainOnWaveClearedMod += engine::RoundHalfEven(gain);
            break;
    }
}

// Only the slots of the perk's own mode are filled. The others keep the neutral functions they
// have had since Clone, so a Modifier perk still answers 1 to every GetMul query and a caller can
// ask both sets without testing the mode.
void Perk::SetupCallback() {
    PerkCallbacks& c = callbacks;
    if (effType == _EffType::Modifier) {
        // The use limit can only be changed by an added amount, so the multiplier branch has no
        // matching slot.
        c.GetModUseLimit = ModUseLimit;
        c.GetModCost = ModCost;
        c.GetModCostRsc = ListStat<&Stats::cost>;
        c.GetModBuildDur = ModStat<&Stats::buildDuration>;
        c.GetModSellDur = ModStat<&Stats::sellDuration>;
        c.GetModHP = ModStat<&Stats::hp>;
        c.GetModSH = ModStat<&Stats::sh>;
        c.GetModSHRegen = ModStat<&Stats::shRegen>;
        c.GetModSHStagger = ModStat<&Stats::shStagger>;
        c.GetModDmgMin = ModStat<&Stats::damageMin>;
        c.GetModDmgMax = ModStat<&Stats::damageMax>;
        c.GetModRange = ModStat<&Stats::attackRange>;
        c.GetModAOE = ModStat<&Stats::aoeRange>;
        c.GetModCD = ModStat<&Stats::cooldown>;
        c.GetModHit = ModStat<&Stats::hit>;
        c.GetModDodge = ModStat<&Stats::dodge>;
        c.GetModCrit = ModStat<&Stats::critChance>;
        c.GetModCritMul = ModStat<&Stats::critMultiplier>;
        c.GetModDmgReduc = ModStat<&Stats::dmgReduc>;
        c.GetModCritReduc = ModStat<&Stats::critReduc>;
        c.GetModEffOnHitChance = ModStat<&Stats::effectOnHitChance>;
        c.GetModRscGain = ListStat<&Stats::rscGain>;
    } else {
        c.GetMulCost = MulCost;
        // List stats use the same function in both modes, since null already stands for no change.
        // Whether the entries are amounts or factors follows from the slot they are read through.
        c.GetMulCostRsc = ListStat<&Stats::cost>;
        c.GetMulBuildDur = MulStat<&Stats::buildDuration>;
        c.GetMulSellDur = MulStat<&Stats::sellDuration>;
        c.GetMulHP = MulStat<&Stats::hp>;
        c.GetMulSH = MulStat<&Stats::sh>;
        c.GetMulSHRegen = MulStat<&Stats::shRegen>;
        c.GetMulSHStagger = MulStat<&Stats::shStagger>;
        c.GetMulDmgMin = MulStat<&Stats::damageMin>;
        c.GetMulDmgMax = MulStat<&Stats::damageMax>;
        c.GetMulRange = MulStat<&Stats::attackRange>;
        c.GetMulAOE = MulStat<&Stats::aoeRange>;
        c.GetMulCD = MulStat<&Stats::cooldown>;
        c.GetMulHit = MulStat<&Stats::hit>;
        c.GetMulDodge = MulStat<&Stats::dodge>;
        c.GetMulCrit = MulStat<&Stats::critChance>;
        c.GetMulCritMul = MulStat<&Stats::critMultiplier>;
        c.GetMulDmgReduc = MulStat<&Stats::dmgReduc>;
        c.GetMulCritReduc = MulStat<&Stats::critReduc>;
        c.GetMulEffOnHitChance = MulStat<&Stats::effectOnHitChance>;
        c.GetMulRscGain = ListStat<&Stats::rscGain>;
    }
    // On-hit effects are lists of IDs, with nothing to add or multiply, so these two slots are set
    // in either mode.
    c.GetOverrideOnHitEff = OverrideOnHit;
    c.GetAppendOnHitEff = AppendOnHit;
}

// Both slots report costMul as a factor whatever effType says: GetCostMul for the currency price,
// GetCost for the price in resources.
void Perk::SetupPerkCostCallback() {
    callbacks.GetCostMul = PerkCostMul;
    callbacks.GetCost = PerkCostList;
}

bool Perk::CheckID(int id) const {
    // This answers before the kind is looked at, so a tower perk with applyToAll also accepts an
    // ability's id. Callers must therefore ask only perks of the kind that fits the id.
    if (applyToAll) return true;
    // Each kind looks only in its own list, because the same number may stand for a tower in one
    // and an ability in another. Kinds without targets match nothing.
    switch (type) {
        case _PerkType::ModifyTower:
            return Contains(towerPIDList, id);
        case _PerkType::ModifyAbility:
            return Contains(abilityPIDList, id);
        case _PerkType::ModifyEffect:
            return Contains(effectPIDList, id);
        case _PerkType::ModifyPerkCost:
            return Contains(perkPIDList, id);
        default:
            return false;
    }
}

bool Perk::UseStats() const {
    return type == _PerkType::ModifyTower || type == _PerkType::ModifyAbility ||
           type == _PerkType::ModifyEffect;
}
bool Perk::UseGainList() const {
    // The range tests here and below depend on the numeric order of _PerkType: 10 to 15 use the
    // list. A new kind placed inside a range would be counted in, and renumbering would also
    // change the meaning of stored data.
    return type >= _PerkType::GainRsc && type <= _PerkType::RscGainResourceTower;
}
bool Perk::IsRscGain() const {
    return type >= _PerkType::RscGain && type <= _PerkType::RscGainResourceTower;
}
bool Perk::UseGainValue() const {
    // Kinds 6 to 18 use the single gain, except 10 and 11, which take their amounts only from
    // gainList. Kinds 12 to 15 use both.
    return type >= _PerkType::GainLife && type <= _PerkType::AbilityRscGainWaveCleared &&
           type != _PerkType::GainRsc && type != _PerkType::RscRegen;
}
bool Perk::SupportModNMul() const {
    return type != _PerkType::NewTower && type != _PerkType::NewAbility && type != _PerkType::GainLife &&
           type != _PerkType::GainRsc;
}

}  // namespace td

namespace td::engine {

void FieldTraits<Perk>::Load(Perk& value, const Json& json, LoadContext& context) {
    if (json.is_object()) {
        // The mode is needed ahead of the full load because it decides what neutral means. When
        // the key is absent, the mode already in value applies, which is Multiplier for a new
        // perk.
        if (auto it = json.find("effType"); it != json.end()) {
            // A bad value is reported by the full load below; this read only picks the neutral.
            LoadContext scratch;
            FieldTraits<_EffType>::Load(value.effType, *it, scratch);
        }
        // The effect's own loader keeps this mode unless the file names another.
        value.effect.effType = value.effType;
        // This has to precede LoadRecord, which then overwrites what the file lists. For a
        // Modifier perk that names only attackRange, hp stays 0 and adds nothing; a leftover 1
        // would add a point.
        value.effect.stats.SetNeutralValues(value.IsMultiplier() ? 1.0f : 0.0f);
        value.effect.duration = value.IsMultiplier() ? 1.0f : 0.0f;
    }
    LoadRecord(value, json, context);
}

void FieldTraits<Perk>::Remap(Perk& value, const RefRemap& remap) {
    FieldOp op{FieldOp::Kind::Remap};
    op.remap = &remap;
    ApplyFields(&value, op);
}

Json FieldTraits<Perk>::Dump(const Perk& value) {
    Json out = Json::object();
    FieldOp op{FieldOp::Kind::Dump};
    op.output = &out;
    // ApplyFields takes a mutable pointer because loading and remapping share it, hence the cast.
    // The operation holds only a pointer to out, which receives the fields.
    ApplyFields(const_cast<Perk*>(&value), op);
    return out;
}

}  // namespace td::engine
