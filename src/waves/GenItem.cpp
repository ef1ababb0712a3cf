/*
 * Turns one creep type's settings into values for a given wave. IsAvailable decides whether the
 * type enters the draw, and the getters then supply its stats and rewards. The values are random
 * draws, so a caller that needs one twice must keep it.
 */
#include "waves/GenItem.h"

#include <algorithm>

#include "economy/RscManager.h"
#include "units/UnitCreep.h"

namespace td {

void GenItem::Fields(engine::FieldList<GenItem>& f) {
    f.Add("unitPrefabID", &GenItem::unitPrefabID);
    f.Add("prefab", &GenItem::prefab);
    f.Add("enabled", &GenItem::enabled);
    f.Add("minWave", &GenItem::minWave);
    f.Add("maxWave", &GenItem::maxWave);
    f.Add("attOdds", &GenItem::attOdds);
    f.Add("attInterval", &GenItem::attInterval);
    f.Add("enableHPOverride", &GenItem::enableHPOverride);
    f.Add("enableSHOverride", &GenItem::enableSHOverride);
    f.Add("enableSpeedOverride", &GenItem::enableSpeedOverride);
    f.Add("enableRscOverride", &GenItem::enableRscOverride);
    f.Add("attHP", &GenItem::attHP);
    f.Add("attSH", &GenItem::attSH);
    f.Add("attSpeed", &GenItem::attSpeed);
    f.Add("attRscGain", &GenItem::attRscGain);
}

GenItem::GenItem(UnitCreep* creep) : prefab(creep) {
    if (creep) unitPrefabID = creep->prefabID;
    VerifyRsc(RscManager::GetResourceCount());
}

// The odds drawn here are only tested, not returned; with a spread, a later GetOdds can give
// another number.
bool GenItem::IsAvailable(int waveIdx) const {
    return enabled && prefab && minWave <= waveIdx && (maxWave < 1 || waveIdx <= maxWave) &&
           GetOdds(waveIdx) > 0;
}

// With the override off no random number is drawn, so switching it changes the draws that follow.
float GenItem::GetHP(int waveIdx) const {
    return enableHPOverride ? attHP.GetValue(waveIdx) : -1;
}
float GenItem::GetSH(int waveIdx) const {
    return enableSHOverride ? attSH.GetValue(waveIdx) : -1;
}
float GenItem::GetSpeed(int waveIdx) const {
    return enableSpeedOverride ? attSpeed.GetValue(waveIdx) : -1;
}

std::vector<int> GenItem::GetRscGain(int waveIdx) const {
    std::vector<int> gain;
    gain.reserve(attRscGain.size());
    // A falling line can go below zero; a reward of -2 becomes 0.
    for (const GenAttribute& attribute : attRscGain)
        gain.push_back(std::max(0, attribute.GetValueInt(waveIdx)));
    return gain;
}

void GenItem::VerifyRsc(int count) {
    // A negative count becomes 0 here, since the cast would make it enormous.
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (attRscGain.size() > wanted) attRscGain.resize(wanted);
    while (attRscGain.size() < wanted) attRscGain.emplace_back(true);
}

}  // namespace td
