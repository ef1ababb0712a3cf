/*
 * Names the sub-wave's settings for the reflection system. Every field of the struct is listed, so
 * one added there needs a line here to be included.
 */
#include "waves/SubWave.h"

#include "navigation/Path.h"
#include "units/UnitCreep.h"

namespace td {

void SubWave::Fields(engine::FieldList<SubWave>& f) {
    f.Add("prefab", &SubWave::prefab);
    f.Add("delay", &SubWave::delay);
    f.Add("spawnCount", &SubWave::spawnCount);
    f.Add("spacing", &SubWave::spacing);
    f.Add("path", &SubWave::path);
    f.Add("HP", &SubWave::HP);
    f.Add("SH", &SubWave::SH);
    f.Add("speed", &SubWave::speed);
    f.Add("overrideRscGain", &SubWave::overrideRscGain);
    f.Add("rscGain", &SubWave::rscGain);
}

}  // namespace td
