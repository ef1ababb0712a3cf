#pragma once

#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Ref.h"
#include "waves/GenAttribute.h"

namespace td {

class UnitCreep;

// How one creep type takes part in generated waves: when it may appear, how likely it is drawn,
// and the spacing, stat overrides and rewards of its sub-waves. Level data names the creep by
// `prefab` ({"creep": N}) or by `unitPrefabID` alone, which the generator then looks up.
struct GenItem {
    int unitPrefabID = -1;
    engine::Ref<UnitCreep> prefab;
    bool enabled = true;
    int minWave = 0;   // first wave index it may appear at
    int maxWave = -1;  // last wave index it may appear at; below 1 means no limit
    GenAttribute attOdds;
    GenAttribute attInterval;  // seconds between two creeps of a sub-wave
    bool enableHPOverride = true;
    bool enableSHOverride = true;
    bool enableSpeedOverride = true;
    bool enableRscOverride = true;
    GenAttribute attHP;
    GenAttribute attSH;
    GenAttribute attSpeed;
    std::vector<GenAttribute> attRscGain;  // per resource type; padded with disabled entries

    GenItem() = default;
    // An item for a creep template: its prefabID, no upper wave limit, every override on, default
    // attributes, one disabled reward attribute per resource type.
    explicit GenItem(UnitCreep* creep);

    // Draws GetOdds once, after the cheaper tests have passed.
    bool IsAvailable(int waveIdx) const;
    float GetOdds(int waveIdx) const { return attOdds.GetValue(waveIdx); }
    float GetInterval(int waveIdx) const { return attInterval.GetValue(waveIdx); }
    // -1 (no override) when the override is off.
    float GetHP(int waveIdx) const;
    float GetSH(int waveIdx) const;
    float GetSpeed(int waveIdx) const;
    // One whole, non-negative reward per resource type.
    std::vector<int> GetRscGain(int waveIdx) const;
    // Pads with disabled attributes or cuts from the end to `count` entries.
    void VerifyRsc(int count);

    static void Fields(engine::FieldList<GenItem>& f);
};

}  // namespace td
