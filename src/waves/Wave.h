#pragma once

#include <vector>

#include "engine/data/Reflection.h"
#include "waves/SubWave.h"

namespace td {

// A group of sub-waves started together. The spawn manager counts its creeps in play and pays
// the clearing rewards once, when the wave has finished spawning and its last creep left play.
struct Wave {
    int waveIdx = -1;  // zero-based; set by the spawn manager from the wave's list position
    std::vector<SubWave> subWaveList{SubWave{}};
    float timeToNextWave = 5;  // seconds of countdown after this wave

    int activeUnitCount = 0;  // creeps of this wave alive in play
    bool spawned = false;     // every sub-wave has finished releasing
    bool cleared = false;     // rewards have been paid
    bool clean = true;        // no creep of the wave has reached its destination

    std::vector<float> rscGainOnCleared;  // one entry per resource type
    int perkRscGainOnCleared = 0;
    int abilityRscGainOnCleared = 0;
    int lifeGainOnCleared = 0;

    Wave() = default;
    explicit Wave(int idx) : waveIdx(idx) {}

    // Marks the wave cleared and pays its rewards: life, resources, perk currency, ability
    // energy, then tells the perk manager which wave number was cleared.
    void Cleared();

    static void Fields(engine::FieldList<Wave>& f);
};

}  // namespace td
