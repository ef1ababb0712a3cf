#pragma once

#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Ref.h"

namespace td {

class UnitCreep;
class Path;

// One stream of creeps inside a wave: spawnCount copies of one template, spacing seconds apart,
// starting delay seconds after the wave starts.
struct SubWave {
    engine::Ref<UnitCreep> prefab;  // a creep template; unset = the sub-wave releases nothing
    float delay = 0;                // seconds of game time after the wave starts
    int spawnCount = 1;
    float spacing = 1;  // seconds between two creeps
    // Unset = a random start path, chosen once when the sub-wave starts and kept from then on.
    engine::Ref<Path> path;
    // Overrides of the template's hit points, shield and speed; values <= 0 keep the template's.
    float HP = -1;
    float SH = -1;
    float speed = -1;
    bool overrideRscGain = false;
    std::vector<int> rscGain;  // one entry per resource type

    static void Fields(engine::FieldList<SubWave>& f);
};

}  // namespace td
