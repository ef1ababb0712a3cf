#pragma once

#include <string_view>
#include <vector>

#include "engine/data/Reflection.h"

namespace td {

// The numbers of one level of a unit or of an ability. In an effect the same block holds deltas
// (modifier effect, neutral 0) or factors (multiplier effect, neutral 1) instead of values.
// Resource lists hold one entry per resource type once verified.
struct Stats {
    float buildDuration = 1;  // seconds
    float sellDuration = 1;   // seconds
    float expToNextUpgrade = 10;
    std::vector<float> cost;
    std::vector<float> sellValue;

    float hp = 5;
    float sh = 0;
    float shRegen = 0.5f;  // per second
    float shStagger = 3;   // seconds after a hit before the shield regenerates
    float hpRate = 0;      // per second; negative is damage over time
    float shRate = 0;      // per second

    int armorType = 0;   // position in the damage table's armour list
    int damageType = 0;  // position in the damage table's damage list

    float speed = 3;
    float dodge = 0;
    float dmgReduc = 0;
    float critReduc = 0;  // +infinity: immune to critical hits
    float hit = 1;
    float damageMin = 2;
    float damageMax = 2;
    float attackRange = 2;
    float aoeRange = 0;  // 0: single target
    float cooldown = 1;  // seconds between attacks
    float critChance = 0;
    float critMultiplier = 0;
    float effectOnHitChance = 1;
    int effectOnHitID = -1;  // kept for data compatibility; effectOnHitIDList is what attacks use
    bool overrideExistingEffect = false;
    std::vector<int> effectOnHitIDList;
    std::vector<float> rscGain;

    Stats() = default;
    Stats(const Stats&) = default;
    Stats& operator=(const Stats&) = default;
    // Moves keep the lists' storage (effects move in and out of reused storage every step).
    Stats(Stats&&) noexcept = default;
    Stats& operator=(Stats&&) noexcept = default;
    virtual ~Stats() = default;

    static void Fields(engine::FieldList<Stats>& f);

    // Repairs impossible values of a unit's level block with a warning. `owner` names the unit
    // and level in the warning ("Cannon level 0").
    virtual void VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit, std::string_view owner = {});
    // A neutral block whose core combat values are 1.
    virtual void ResetAsBaseStat();
    // Neutral for a modifier (every combined value 0) or a multiplier (every combined value 1).
    virtual void Reset(bool isMultiplier);

    // cost and rscGain become one entry per resource type, filling new entries with fillValue.
    void VerifyRscList(float fillValue);

    Stats Clone() const { return *this; }

    // The values Reset makes neutral, without touching the resource lists. Used on its own when
    // an effect is read from data, so that the file names only the stats the effect changes.
    void SetNeutralValues(float value);
};

// The float stats of the block, each once, and what leaves some of them out. Effects combine
// every one but the build and sale durations, which belong to an item and not to a state; a unit's
// active effects change every one effects combine but the shield's regeneration and stagger,
// which stay the unit's own. Resource lists, armour and damage types and the on-hit lists are
// combined apart or not at all.
struct FloatStat {
    float Stats::*member;
    bool combinedByEffects;
    bool changedOnUnits;
};
inline constexpr FloatStat kFloatStats[] = {
    {&Stats::buildDuration, false, false},
    {&Stats::sellDuration, false, false},
    {&Stats::hp, true, true},
    {&Stats::sh, true, true},
    {&Stats::shRegen, true, false},
    {&Stats::shStagger, true, false},
    {&Stats::hpRate, true, true},
    {&Stats::shRate, true, true},
    {&Stats::speed, true, true},
    {&Stats::dodge, true, true},
    {&Stats::dmgReduc, true, true},
    {&Stats::critReduc, true, true},
    {&Stats::hit, true, true},
    {&Stats::damageMin, true, true},
    {&Stats::damageMax, true, true},
    {&Stats::attackRange, true, true},
    {&Stats::aoeRange, true, true},
    {&Stats::cooldown, true, true},
    {&Stats::critChance, true, true},
    {&Stats::critMultiplier, true, true},
    {&Stats::effectOnHitChance, true, true},
};

}  // namespace td
