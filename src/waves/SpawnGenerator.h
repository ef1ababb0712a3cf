#pragma once

#include <optional>

#include "engine/data/Reflection.h"
#include "waves/Wave.h"

namespace td {

// The procedural wave generator of endless mode and of levels that generate their waves on
// start. Its generation attributes and items come with the endless-mode work; until then it has
// no settings and Generate answers that it cannot make a wave, which the spawn manager reports.
struct SpawnGenerator {
    // A new wave whose waveIdx is set, or nothing while no generator is available.
    std::optional<Wave> Generate(int waveIdx);

    static void Fields(engine::FieldList<SpawnGenerator>& f);
};

}  // namespace td
