/*
 * Collects the reset functions that TD_PROCESS_RESET registers during static initialisation, and
 * runs them after the engine's own reset.
 */
#include "core/ProcessState.h"

#include <vector>

#include "engine/Engine.h"

namespace td {
namespace {
std::vector<ProcessState::Reset>& Resets() {
    // Local to the function, so it is constructed on first use, however early another file's
    // initialiser registers.
    static std::vector<ProcessState::Reset> resets;
    return resets;
}
}  // namespace

void ProcessState::AddReset(Reset reset) {
    Resets().push_back(reset);
}

void ProcessState::ResetAll() {
    engine::Engine::ResetAll();
    for (Reset reset : Resets()) reset();
}

}  // namespace td
