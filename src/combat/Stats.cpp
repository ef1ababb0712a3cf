/*
 * Names the stat block's fields for data files, repairs a level's impossible values and fills a
 * block with neutral ones. Reset and SetNeutralValues work through the kFloatStats table, while
 * VerifyRscList brings the resource lists to the right length through RscManager.
 */
#include "combat/Stats.h"

#include <algorithm>
#include <string>

#include "economy/RscManager.h"
#include "engine/log/Log.h"

namespace td {

namespace {

// An owner of "Cannon level 0" gives "COMBAT: Cannon level 0: " before the text; an empty owner
// leaves out its part.
void Warn(std::string_view owner, const char* text) {
    std::string line = "COMBAT: ";
    if (!owner.empty()) line.append(owner).append(": ");
    engine::Log::Warning(line + text);
}

}  // namespace

void Stats::Fields(engine::FieldList<Stats>& f) {
    f.Add("buildDuration", &Stats::buildDuration);
    f.Add("sellDuration", &Stats::sellDuration);
    f.Add("expToNextUpgrade", &Stats::expToNextUpgrade);
    f.Add("cost", &Stats::cost);
    f.Add("sellValue", &Stats::sellValue);
    f.Add("hp", &Stats::hp);
    f.Add("sh", &Stats::sh);
    f.Add("shRegen", &Stats::shRegen);
    f.Add("shStagger", &Stats::shStagger);
    f.Add("hpRate", &Stats::hpRate);
    f.Add("shRate", &Stats::shRate);
    f.Add("armorType", &Stats::armorType);
    f.Add("damageType", &Stats::damageType);
    f.Add("speed", &Stats::speed);
    f.Add("dodge", &Stats::dodge);
    f.Add("dmgReduc", &Stats::dmgReduc);
    f.Add("critReduc", &Stats::critReduc);
    f.Add("hit", &Stats::hit);
    f.Add("damageMin", &Stats::damageMin);
    f.Add("damageMax", &Stats::damageMax);
    f.Add("attackRange", &Stats::attackRange);
    f.Add("aoeRange", &Stats::aoeRange);
    f.Add("cooldown", &Stats::cooldown);
    f.Add("critChance", &Stats::critChance);
    f.Add("critMultiplier", &Stats::critMultiplier);
    f.Add("effectOnHitChance", &Stats::effectOnHitChance);
    f.Add("effectOnHitID", &Stats::effectOnHitID);
    f.Add("overrideExistingEffect", &Stats::overrideExistingEffect);
    f.Add("effectOnHitIDList", &Stats::effectOnHitIDList);
    f.Add("rscGain", &Stats::rscGain);
}

void Stats::VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit, std::string_view owner) {
    if (checkHP && hp <= 0) {
        Warn(owner, "Unit hp is set as 0. Adjust it to 1 instead");
        hp = 1;
    }
    if (checkCD && cooldown <= 0) {
        Warn(owner, "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead");
        cooldown = 1;
    }
    if (checkHit && hit <= 0) {
        Warn(owner, "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead");
        hit = 1;
    }
    // Negative damage becomes 0 without a warning, and regardless of the three flags.
    damageMin = std::max(damageMin, 0.0f);
    damageMax = std::max(damageMax, 0.0f);
    // Entries added for missing resource types are 0, so they cost and yield nothing.
    VerifyRscList(0);
}

void Stats::ResetAsBaseStat() {
    // Has to come first, since it sets these same stats to 0.
    Reset(false);
    hp = speed = hit = damageMin = damageMax = attackRange = cooldown = 1;
}

// Adding 0 or multiplying by 1 changes nothing, hence the two fill values. The lists are emptied
// first so that each entry is new and takes the fill value; sellValue is left as it is.
void Stats::Reset(bool isMultiplier) {
    cost = {};
    rscGain = {};
    const float value = isMultiplier ? 1.0f : 0.0f;
    SetNeutralValues(value);
    VerifyRscList(value);
}

void Stats::SetNeutralValues(float value) {
    // Ignores the table's two flags, so the build and sale durations are set too. A float outside
    // the table, such as expToNextUpgrade, keeps its value.
    for (const FloatStat& stat : kFloatStats) this->*stat.member = value;
}

void Stats::VerifyRscList(float fillValue) {
    RscManager::MatchRscList(cost, fillValue);
    RscManager::MatchRscList(rscGain, fillValue);
}

}  // namespace td
