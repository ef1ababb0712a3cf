#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "combat/Effect.h"
#include "combat/Stats.h"
#include "economy/TDItem.h"
#include "economy/VisualObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/Reflection.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class Transform;
}

// Which units an ability hits.
enum class _TargetType { Hostile = 0, Friendly = 1, All = 2 };
// Default: the manager applies the ability's attack to its targets. Custom: activation only pays,
// starts the cooldown and shows the activation effect; what it does is someone else's business.
enum class _EffectType { Default = 0, Custom = 1 };

}  // namespace td

TD_ENUM_NAMES(td::_TargetType, "Hostile", "Friendly", "All");
TD_ENUM_NAMES(td::_EffectType, "Default", "Custom");

namespace td {

// A player power: a price (ability energy, or ordinary resources when the manager says so), a
// cooldown, an optional use limit and a target rule. Templates live in the ability database; the
// ability manager works on copies made with Clone, whose instanceID is their position in the
// manager's list.
//
// Derived numbers are (stat + the perk manager's modifier for prefabID) x its multiplier;
// abilities carry no effects of their own.
struct Ability : TDItem {
    // The answer of IsReady. Nested because perks have a readiness enumeration of the same name.
    enum class _Status { Ready = 0, OnCooldown = 1, InsufficientRsc = 2, UseLimitReached = 3 };

    bool requireTargetSelection = true;  // the player picks a point or unit first
    bool requireUnitAsTarget = false;    // that pick must be a unit, not a terrain point
    _TargetType targetType = _TargetType::Hostile;
    int useLimit = -1;  // uses per level before perks; 0 or less means unlimited
    int useCount = 0;
    float currentCD = 0;  // seconds of cooldown left
    float cost = 10;      // price in ability energy
    _EffectType effectType = _EffectType::Default;
    float effectDelay = 0;  // seconds of game time between activation and the hits
    Stats stats;
    // The ability's own marker while its target is chosen; the manager's when unset.
    engine::Ref<engine::Transform> tgtSelectIndicator;
    VisualObject effectOnActivate;  // shown at the activation point
    VisualObject effectOnTarget;    // shown at each unit hit
    engine::AudioClipRef soundOnActivate;
    bool hideInInspector = false;  // not in a level's default list

    static void Fields(engine::FieldList<Ability>& f);

    // The text the interface shows for a refused ability; empty for Ready.
    static std::string_view GetStatusMessage(_Status status);

    // A working copy of this template. The cooldown starts over; the marker is shared until Init
    // gives the copy its own.
    Ability Clone() const;
    // Makes the copy ready for a level: its list position as instanceID, no uses, no cooldown,
    // repaired stats, and its own hidden marker (child of abManagerT) when it picks a target.
    void Init(int ID, engine::Transform* abManagerT);

    bool CanTargetAll() const { return targetType == _TargetType::All; }
    bool MustTargetHostile() const { return targetType == _TargetType::Hostile; }
    bool MustTargetFriendly() const { return targetType == _TargetType::Friendly; }

    // In order: cooldown, use limit, then the price against the ability manager's energy or the
    // resource manager's holdings.
    _Status IsReady() const;
    bool UseLimitReached() const;
    bool OnCooldown() const { return currentCD > 0; }
    float GetCDRatio() const;
    void IterateCooldown();

    int GetUseLimit() const;
    // "uses left/limit" (2/3), or "" without a limit.
    std::string GetUseLimitText() const;

    int GetCost() const;
    float GetModCost() const;
    float GetMulCost() const;
    // One entry per resource type: stats.cost with the perk manager's list modifier and multiplier.
    std::vector<float> GetCostRsc() const;
    int GetDamageType() const { return stats.damageType; }
    // Fresh effect copies, changed by the bought effect perks, that the ability's attack carries
    // when its effect roll succeeds.
    std::vector<Effect> GetEffectOnHit() const;

    float GetCooldown() const;
    float GetModCD() const;
    float GetMulCD() const;
    float GetDamageMin() const;
    float GetModDmgMin() const;
    float GetMulDmgMin() const;
    float GetDamageMax() const;
    float GetModDmgMax() const;
    float GetMulDmgMax() const;
    float GetAOERange() const;
    float GetModAOE() const;
    float GetMulAOE() const;
    float GetHit() const;
    float GetModHit() const;
    float GetMulHit() const;
    float GetCrit() const;
    float GetModCrit() const;
    float GetMulCrit() const;
    float GetCritMultiplier() const;
    float GetModCritMul() const;
    float GetMulCritMul() const;
    float GetEffectOnHitChance() const;
    float GetModEffOnHitChance() const;
    float GetMulEffOnHitChance() const;

    // One use: counts it, starts the cooldown, pays, shows the activation effect and plays the
    // sound, then (Default effect type) has the ability manager hit the targets after
    // effectDelay. Readiness is the caller's check; Activate itself never refuses.
    void Activate(const glm::vec3& pos);

  private:
    // The marker was copied for this ability by Init (and is destroyed with it when replaced).
    bool ownsIndicator_ = false;
    friend class AbilityManager;
};

}  // namespace td

TD_ENUM_NAMES(td::Ability::_Status, "Ready", "OnCooldown", "InsufficientRsc", "UseLimitReached");
