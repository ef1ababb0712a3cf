/*
 * Carries an ability from setup through its readiness check to its use. Init clears the counters,
 * IsReady weighs cooldown, uses and funds, and Activate pays and fires without checking again, so
 * a caller must ask IsReady first. Activate sets currentCD and IterateCooldown runs it down, while
 * useCount only climbs until the next Init. Costs, limits and combat figures go through getters
 * that apply PerkManager's changes on each call, leaving the base values untouched.
 */
#include "abilities/Ability.h"

#include <optional>

#include "abilities/AbilityManager.h"
#include "audio/AudioManager.h"
#include "combat/EffectDB.h"
#include "economy/RscManager.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "perks/PerkManager.h"

namespace td {

// Clone copies members by hand, so a new field that copies should carry has to be added in both
// places.
void Ability::Fields(engine::FieldList<Ability>& f) {
    f.Include<TDItem>();
    f.Add("requireTargetSelection", &Ability::requireTargetSelection);
    f.Add("requireUnitAsTarget", &Ability::requireUnitAsTarget);
    f.Add("targetType", &Ability::targetType);
    f.Add("useLimit", &Ability::useLimit);
    f.Add("useCount", &Ability::useCount);
    f.Add("currentCD", &Ability::currentCD);
    f.Add("cost", &Ability::cost);
    f.Add("effectType", &Ability::effectType);
    f.Add("effectDelay", &Ability::effectDelay);
    f.Add("stats", &Ability::stats);
    f.Add("tgtSelectIndicator", &Ability::tgtSelectIndicator);
    f.Add("effectOnActivate", &Ability::effectOnActivate);
    f.Add("effectOnTarget", &Ability::effectOnTarget);
    f.Add("soundOnActivate", &Ability::soundOnActivate);
    f.Add("hideInInspector", &Ability::hideInInspector);
}

std::string_view Ability::GetStatusMessage(_Status status) {
    switch (status) {
        case _Status::Ready:
            return "";
        case _Status::OnCooldown:
            return "Ability is on cooldown";
        case _Status::InsufficientRsc:
            return "Insufficient resource";
        case _Status::UseLimitReached:
            return "Use limit exceeded";
    }
    return "";
}

// currentCD and ownsIndicator_ are not carried over: the copy starts with a new Ability's values
// and doesn't claim a marker it never made. Stats and the two visual effects are duplicated
// through their own Clone.
Ability Ability::Clone() const {
    Ability copy;
    TDItem::Clone(*this, copy);
    copy.hideInInspector = hideInInspector;
    copy.requireTargetSelection = requireTargetSelection;
    copy.requireUnitAsTarget = requireUnitAsTarget;
    copy.targetType = targetType;
    copy.useLimit = useLimit;
    copy.useCount = useCount;
    copy.cost = cost;
    copy.effectType = effectType;
    copy.effectDelay = effectDelay;
    copy.soundOnActivate = soundOnActivate;
    copy.stats = stats.Clone();
    copy.tgtSelectIndicator = tgtSelectIndicator;
    copy.effectOnActivate = effectOnActivate.Clone();
    copy.effectOnTarget = effectOnTarget.Clone();
    return copy;
}

void Ability::Init(int ID, engine::Transform* abManagerT) {
    instanceID = ID;
    useCount = 0;
    currentCD = 0;
    stats.VerifyBaseStats(false, false, true, "Ability '" + name + "'");
    // An ability initialised twice (added by a perk before the level's own start) keeps the
    // marker it already has.
    if (requireTargetSelection && !ownsIndicator_) {
        // The reference is switched from the source marker to a hidden copy under abManagerT. The
        // ownership flag is set only once a copy exists, so after a failed attempt a later Init
        // tries again.
        if (engine::Transform* marker = tgtSelectIndicator.get()) {
            engine::GameObject* copy = engine::World::Instantiate(marker->gameObject(), marker->position(),
                                                                  marker->rotation(), abManagerT);
            if (copy) {
                copy->SetActive(false);
                tgtSelectIndicator = copy->transform();
                ownsIndicator_ = true;
            }
        }
    }
}

// The order decides which reason the player sees: an ability that is both cooling down and too
// expensive reports the cooldown.
Ability::_Status Ability::IsReady() const {
    if (currentCD > 0) return _Status::OnCooldown;
    if (UseLimitReached()) return _Status::UseLimitReached;
    // The cost is either a list of resources or one number held by AbilityManager. Activate picks
    // the same branch, so what is checked here is what gets spent.
    if (AbilityManager::UseRscManagerForCost()) {
        if (!RscManager::HasSufficientRsc(GetCostRsc())) return _Status::InsufficientRsc;
    } else if (!AbilityManager::HasSufficientRsc(static_cast<float>(GetCost()))) {
        return _Status::InsufficientRsc;
    }
    return _Status::Ready;
}

bool Ability::UseLimitReached() const {
    // A base limit of zero or less means unlimited, and a perk's extra uses don't change that. A
    // limit of 3 with 2 extra refuses the sixth use.
    return useLimit > 0 && useCount >= GetUseLimit();
}

float Ability::GetCDRatio() const {
    const float full = GetCooldown();
    // Without a cooldown the ability counts as fully recharged, which also avoids dividing by
    // zero. Otherwise 2.5 s left of 10 gives 0.75.
    if (full <= 0) return 1;
    return 1 - currentCD / full;
}

void Ability::IterateCooldown() {
    // Takes off one fixed step per call. The last step may land just below zero, where the
    // countdown stops; IsReady accepts zero and below.
    if (currentCD >= 0) currentCD -= engine::Time::fixedDeltaTime();
}

int Ability::GetUseLimit() const {
    return engine::RoundHalfEven(static_cast<double>(useLimit) +
                                 PerkManager::GetModAbilityUseLimit(prefabID, 0));
}

std::string Ability::GetUseLimitText() const {
    if (useLimit <= 0) return "";
    const int limit = GetUseLimit();
    // Shows uses left over the limit: 2 used of 5 reads 3/5.
    return std::to_string(limit - useCount) + "/" + std::to_string(limit);
}

int Ability::GetCost() const {
    // The addition comes before the multiplier: a cost of 10 with +2 and a factor of 0.5 is 6.
    return engine::RoundHalfEven((cost + GetModCost()) * GetMulCost());
}
float Ability::GetModCost() const {
    return PerkManager::GetModAbilityCost(prefabID, 0);
}
float Ability::GetMulCost() const {
    return PerkManager::GetMulAbilityCost(prefabID, 1);
}

std::vector<float> Ability::GetCostRsc() const {
    // Works on a copy, so the perk changes don't build up in the base cost from call to call.
    std::vector<float> list = stats.cost;
    RscManager::ApplyModifier(list, PerkManager::GetModAbilityCostRsc(prefabID));
    RscManager::ApplyMultiplier(list, PerkManager::GetMulAbilityCostRsc(prefabID));
    return list;
}

std::vector<Effect> Ability::GetEffectOnHit() const {
    std::vector<int> ids;
    // An override replaces the ability's own list and also shuts out appended effects, which are
    // looked up only in the other branch. Ids that EffectDB doesn't know are dropped.
    if (const std::vector<int>* override = PerkManager::GetAbilityOverrideOnHitEff(prefabID, nullptr)) {
        ids = *override;
    } else {
        ids = stats.effectOnHitIDList;
        if (std::optional<std::vector<int>> appended =
                PerkManager::GetAbilityAppendOnHitEff(prefabID, std::nullopt))
            ids.insert(ids.end(), appended->begin(), appended->end());
    }
    std::vector<Effect> effects;
    effects.reserve(ids.size());
    for (int id : ids)
        if (const Effect* effect = EffectDB::GetPrefab(id)) effects.push_back(effect->ModifyWithPerk());
    return effects;
}

// clang-format off
#define TD_ABILITY_STAT(Getter, Field, Name)                                                          \
    float Ability::Getter() const { return (stats.Field + GetMod##Name()) * GetMul##Name(); }          \
    float Ability::GetMod##Name() const { return PerkManager::GetModAbility##Name(prefabID, 0); }      \
    float Ability::GetMul##Name() const { return PerkManager::GetMulAbility##Name(prefabID, 1); }
// clang-format on

TD_ABILITY_STAT(GetCooldown, cooldown, CD)
TD_ABILITY_STAT(GetDamageMin, damageMin, DmgMin)
TD_ABILITY_STAT(GetDamageMax, damageMax, DmgMax)
TD_ABILITY_STAT(GetAOERange, aoeRange, AOE)
TD_ABILITY_STAT(GetHit, hit, Hit)
TD_ABILITY_STAT(GetCrit, critChance, Crit)
TD_ABILITY_STAT(GetCritMultiplier, critMultiplier, CritMul)
TD_ABILITY_STAT(GetEffectOnHitChance, effectOnHitChance, EffOnHitChance)

#undef TD_ABILITY_STAT

void Ability::Activate(const glm::vec3& pos) {
    useCount += 1;
    // The cooldown is fixed at this moment's value, so a perk gained later leaves the running
    // countdown as it is.
    currentCD = GetCooldown();

    if (AbilityManager::UseRscManagerForCost())
        RscManager::SpendRsc(GetCostRsc());
    else
        AbilityManager::SpendRsc(GetCost());

    effectOnActivate.Spawn(pos, glm::quat(1, 0, 0, 0));
    AudioManager::PlaySound(soundOnActivate, glm::vec3(0.0f));

    // A custom ability has by now used up a charge, paid, and played its effect and sound, but
    // starts no hits here.
    if (effectType == _EffectType::Custom) return;
    if (AbilityManager* manager = AbilityManager::GetInstance()) manager->StartHits(*this, pos);
}

}  // namespace td
