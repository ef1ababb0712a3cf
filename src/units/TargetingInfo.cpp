/*
 * Builds a target from a unit; pos does not follow later movement.
 */
#include "units/TargetingInfo.h"

#include "units/Unit.h"

namespace td {

TargetingInfo::TargetingInfo(Unit* u) : valid(true), tgtUnit(u) {
    if (u) pos = u->GetPos();
}

}  // namespace td
