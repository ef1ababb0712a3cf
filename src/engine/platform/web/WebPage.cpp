#include "engine/platform/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/platform/desktop/Window.h"
#include "engine/render/Screen.h"

namespace td::engine {
namespace {

// clang-format off
EM_JS(void, td_web_resume_audio, (), {
    if (typeof AL !== 'undefined' && AL.contexts) {
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
        }
    }
});
// clang-format on

// clang-format off
EM_JS(char*, td_web_query, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
// clang-format on

}  // namespace

void ResumePageAudio() {
    td_web_resume_audio();
}

glm::ivec2 FitCanvasToPage(Window& window, const char* canvasSelector) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvasSelector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A CSS pixel is a 96th of an inch: the interface sizes itself in them (ScreenClass).
    Screen::SetDpi(static_cast<float>(96.0 * ratio));
    const glm::ivec2 wanted{static_cast<int>(std::lround(cssWidth * ratio)),
                            static_cast<int>(std::lround(cssHeight * ratio))};
    const glm::ivec2 current = window.FramebufferSize();
    if (wanted.x > 0 && wanted.y > 0 && wanted != current) {
        // GLFW's window on the web is the canvas: this sets the drawing buffer and leaves the
        // page's layout (the stylesheet) deciding the size on screen.
        glfwSetWindowSize(window.Handle(), wanted.x, wanted.y);
    }
    return window.FramebufferSize();
}

std::string PageQueryParameter(const std::string& name) {
    char* value = td_web_query(name.c_str());
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

}  // namespace td::engine
