#pragma once

#include "engine/platform/glfw/DesktopRuntime.h"

namespace td::testing {

// A hidden, fixed-size window without vsync or sound, whose input the test scripts.
inline engine::DesktopRuntimeOptions TestRuntimeOptions(int width, int height) {
    engine::DesktopRuntimeOptions options;
    options.window.width = width;
    options.window.height = height;
    options.window.visible = false;
    options.window.resizable = false;
    options.window.vsync = false;
    options.windowInput = false;
    options.audio = false;
    return options;
}

}  // namespace td::testing
