#pragma once

#include <functional>

namespace td {

// Every process-wide value of the game (carried resources, perk cache, highest level, the event
// hub's subscribers, loaded databases) registers how to forget itself here, so that tests can
// start each case as a fresh run of the program.
class ProcessState {
  public:
    using Reset = void (*)();
    static void AddReset(Reset reset);
    // Resets the engine (objects, templates, clocks, scenes) and every registered value.
    static void ResetAll();
};

inline void ResetProcessState() {
    ProcessState::ResetAll();
}

}  // namespace td

// Place in a .cpp at namespace scope: TD_PROCESS_RESET(SomeName) { statics = {}; }
#define TD_PROCESS_RESET(Name)                                                                  \
    static void Name();                                                                         \
    static const bool td_reset_registered_##Name = (::td::ProcessState::AddReset(&Name), true); \
    static void Name()
