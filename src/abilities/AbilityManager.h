#pragma once

namespace td {

// The level's ability manager. Abilities, their energy and its regeneration come with the
// abilities work; for now the type holds only the entry point that cleared waves call. No scene
// can hold one yet, so that energy goes nowhere.
class AbilityManager {
  public:
    AbilityManager() = delete;

    // Adds ability energy; without a manager in the level it does nothing.
    static void GainRsc(int value);
};

}  // namespace td
