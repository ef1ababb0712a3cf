#pragma once

namespace td {

// Why resources are gained: selects the perk gain modifiers that apply.
enum class _GainType { Generic = 0, CreepKilled = 1, WaveCleared = 2, RscTower = 3 };
inline constexpr int kGainTypeCount = 4;

}  // namespace td
