#pragma once

#include "engine/data/Reflection.h"

namespace td {

// How an attack reaches its target, for what the player sees and hears of it (the hub carries it). The first
// four are the travel types of a shoot-object; area pulses and mines hit without one.
enum class _AttackKind { Projectile = 0, Beam = 1, Effect = 2, Lightning = 3, Area = 4, Mine = 5 };

}  // namespace td

TD_ENUM_NAMES(td::_AttackKind, "Projectile", "Beam", "Effect", "Lightning", "Area", "Mine");
