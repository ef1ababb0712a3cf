#pragma once

#include "engine/data/Reflection.h"

namespace td {

// One number of a generated wave as a function of the wave index: a straight line with a
// relative random spread and optional limits, so waves grow harder as the index rises.
struct GenAttribute {
    float startValue = 1;     // at wave index 0
    float incrementRate = 1;  // added per wave index
    float deviation = 0;      // relative spread: 0.1 = +-10 %
    float limitMin = -1;      // negative: no lower limit
    float limitMax = -1;      // negative: no upper limit

    GenAttribute() = default;
    // A disabled attribute always yields 0.
    explicit GenAttribute(bool disabled) {
        if (disabled) Disable();
    }
    void Disable() { startValue = incrementRate = deviation = 0; }

    // One draw from the shared generator per call, also without spread.
    float GetValue(int waveIdx) const;
    // GetValue rounded half to even.
    int GetValueInt(int waveIdx) const;

    static void Fields(engine::FieldList<GenAttribute>& f);
};

}  // namespace td
