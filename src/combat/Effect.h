#pragma once

#include <concepts>
#include <vector>

#include "combat/Stats.h"
#include "economy/TDItem.h"
#include "engine/data/Reflection.h"

namespace td {

class Unit;
struct Ability;

enum class _SrcType { Tower = 0, Ability = 1, Creep = 2, Perk = 3, None = 4 };
enum class _EffType { Modifier = 0, Multiplier = 1 };

// A timed buff or debuff. Templates live in the effect database and are never changed; what a
// unit holds is always a copy. `stats` is read as deltas (Modifier) or factors (Multiplier).
struct Effect : TDItem {
    int ID = 0;  // source-instance key (a unit stamps its level here)
    _SrcType srcType = _SrcType::None;
    int srcPrefabID = 0;
    bool stackable = false;
    float duration = 1;        // seconds once applied
    float durationRemain = 1;  // seconds left on the unit
    _EffType effType = _EffType::Multiplier;
    bool stun = false;
    Stats stats;

    static void Fields(engine::FieldList<Effect>& f);

    bool IsMultiplier() const { return effType == _EffType::Multiplier; }
    void SetAsModifier(bool reset);
    void SetAsMultiplier(bool reset);
    // Neutral for its kind: no stun, neutral stats, and a duration that is neutral too (0 for a
    // modifier, 1 for a multiplier) so the effect can serve as an accumulator.
    void Reset();

    // Stamps the source. A unit stamps its level as id; the source kind follows the unit's kind
    // and stays as it was for a unit that is neither tower nor creep.
    void SetType(int id, const Unit& unit);
    template <class A>
    requires std::same_as<A, Ability>
    void SetType(int id, const A& ability) {
        ID = id;
        srcType = _SrcType::Ability;
        srcPrefabID = ability.prefabID;
    }

    // Same source: same ID, source kind and source prefabID. The effects' own prefabIDs are not
    // compared, so two different effects from the same kind of source at one level are similar.
    static bool FromSimilarSource(const Effect& eff1, const Effect& eff2);
    bool FromTower() const { return srcType == _SrcType::Tower; }
    bool FromCreep() const { return srcType == _SrcType::Creep; }

    // A copy changed by the bought perks that target this effect.
    Effect ModifyWithPerk() const;

    // Combine another effect into this one (the perk manager's changes to effect templates).
    void ApplyModifier(const Effect& effMod);
    void ApplyMultiplier(const Effect& effMul);

    // A copy whose durationRemain starts afresh; it is set when the copy is applied to a unit.
    Effect Clone() const;
};

// Storage for effect copies. Every hit, aura and buff copies effects (their names, descriptions
// and resource lists live on the heap), so copies are made in the storage of effects that have
// run out, and lists of copies reuse the storage of lists that are done with: a warm step then
// allocates nothing. One thread, like the world.
class EffectPool {
  public:
    // A copy of `source` in recycled storage.
    static Effect Copy(const Effect& source);
    // Keeps the storage of an effect that is done with.
    static void Recycle(Effect&& effect);
    // Recycles every effect of the list; the list is left empty, its own storage kept.
    static void Recycle(std::vector<Effect>& list);
    // An empty list with recycled storage, and the way back for a list that is done with.
    static std::vector<Effect> TakeList();
    static void RecycleList(std::vector<Effect>&& list);
};

}  // namespace td

TD_ENUM_NAMES(td::_SrcType, "Tower", "Ability", "Creep", "Perk", "None");
TD_ENUM_NAMES(td::_EffType, "Modifier", "Multiplier");

namespace td::engine {

// An effect read from data starts from neutral stats of its kind (effType is read first), so a
// file lists only the stats the effect changes: a slow says "speed": 0.6 and nothing else.
template <>
struct FieldTraits<Effect> {
    static void Load(Effect& value, const Json& json, LoadContext& context);
    static void Remap(Effect& value, const RefRemap& remap);
    static Json Dump(const Effect& value);
};

}  // namespace td::engine
