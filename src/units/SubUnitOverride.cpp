/*
 * Derives the stats and reward of released creeps from their parent. A negative factor is a
 * switch, not a multiplier, while zero is an ordinary factor.
 */
#include "units/SubUnitOverride.h"

#include "economy/RscManager.h"
#include "units/UnitCreep.h"

namespace td {

float SubUnitOverride::GetHP(const UnitCreep& parent) const {
    // Full hit points count, not the remaining ones: 200 at 0.5 gives 100, however wounded the
    // parent is.
    return mulHP < 0 ? -1 : parent.GetFullHP() * mulHP;
}
float SubUnitOverride::GetSH(const UnitCreep& parent) const {
    return mulSH < 0 ? -1 : parent.GetFullSH() * mulSH;
}
float SubUnitOverride::GetSpd(const UnitCreep& parent) const {
    return mulSpd < 0 ? -1 : parent.GetSpeed() * mulSpd;
}

std::vector<int> SubUnitOverride::GetRsc(const UnitCreep& parent, const std::vector<int>& list) const {
    std::vector<int> out;
    GetRsc(parent, list, out);
    return out;
}

void SubUnitOverride::GetRsc(const UnitCreep& parent, const std::vector<int>& list,
                             std::vector<int>& out) const {
    if (mulRsc < 0) {
        out = list;
        return;
    }
    // Copied first because the multiplier works in place; a reward of {10, 5} at 0.5 becomes {5,
    // 2}.
    out = parent.rscGainOnDestroyed;
    RscManager::ApplyMultiplier(out, mulRsc);
}

void SubUnitOverride::Fields(engine::FieldList<SubUnitOverride>& f) {
    f.Add("mulHP", &SubUnitOverride::mulHP);
    f.Add("mulSH", &SubUnitOverride::mulSH);
    f.Add("mulSpd", &SubUnitOverride::mulSpd);
    f.Add("mulExp", &SubUnitOverride::mulExp);
    f.Add("mulRsc", &SubUnitOverride::mulRsc);
}

}  // namespace td
