/*
 * Computes a wave number from a straight line in the wave index, scales it by a random factor and
 * then applies the limits that are set.
 */
#include "waves/GenAttribute.h"

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/random/Random.h"

namespace td {

void GenAttribute::Fields(engine::FieldList<GenAttribute>& f) {
    f.Add("startValue", &GenAttribute::startValue);
    f.Add("incrementRate", &GenAttribute::incrementRate);
    f.Add("deviation", &GenAttribute::deviation);
    f.Add("limitMin", &GenAttribute::limitMin);
    f.Add("limitMax", &GenAttribute::limitMax);
}

// With start 10, increment 2 and deviation 0.1, wave 5 gives 20 times 0.9 to 1.1, so 18 to 22.
float GenAttribute::GetValue(int waveIdx) const {
    float value = (startValue + incrementRate * static_cast<float>(waveIdx)) *
                  (1 + engine::Random::Range(-deviation, deviation));
    // If limitMax is below limitMin, limitMin wins; std::clamp needs ordered bounds.
    if (limitMin >= 0 && limitMax >= 0)
        value = std::clamp(value, limitMin, std::max(limitMin, limitMax));
    else if (limitMin >= 0)
        value = std::max(limitMin, value);
    else if (limitMax >= 0)
        value = std::min(limitMax, value);
    return value;
}

int GenAttribute::GetValueInt(int waveIdx) const {
    return engine::RoundHalfEven(GetValue(waveIdx));
}

}  // namespace td
