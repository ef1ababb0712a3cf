#pragma once

#include <vector>

#include "engine/data/Reflection.h"

namespace td {

class UnitCreep;

// Stat factors for creeps released by another creep, relative to that parent. A negative
// factor leaves the value alone (-1 from the hit point, shield and speed queries).
struct SubUnitOverride {
    float mulHP = 0.5f;
    float mulSH = 0.5f;
    float mulSpd = 0.5f;
    float mulExp = 0.5f;
    float mulRsc = 0.5f;

    float GetHP(const UnitCreep& parent) const;   // parent's full hit points x mulHP
    float GetSH(const UnitCreep& parent) const;   // parent's full shield x mulSH
    float GetSpd(const UnitCreep& parent) const;  // parent's current speed x mulSpd
    // The parent's reward scaled by mulRsc (half to even); `list` unchanged when mulRsc < 0.
    std::vector<int> GetRsc(const UnitCreep& parent, const std::vector<int>& list) const;
    // The same into `out`, reusing its storage.
    void GetRsc(const UnitCreep& parent, const std::vector<int>& list, std::vector<int>& out) const;

    static void Fields(engine::FieldList<SubUnitOverride>& f);
};

}  // namespace td
