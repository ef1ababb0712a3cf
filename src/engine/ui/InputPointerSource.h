#pragma once

#include <vector>

#include "engine/ui/PointerState.h"

namespace td::engine {

// The interface's pointers taken from the engine's Input: the mouse with its primary button,
// then one pointer per touching finger. Install makes it UiBackend's pointer source; the window
// and browser backends feed Input, so the interface follows whatever drives Input (a scripted
// replay included).
class InputPointerSource {
  public:
    static void Install();
    static void Read(std::vector<PointerState>& out);
};

}  // namespace td::engine
