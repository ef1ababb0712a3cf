#include "engine/platform/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>

#include "engine/platform/glfw/Window.h"
#include "engine/render/Screen.h"

namespace td::engine {
namespace {

// clang-format off
EM_JS(void, td_web_resume_audio, (), {
    if (typeof AL !== 'undefined' && AL.contexts) {
        // AL is Emscripten's OpenAL layer; the check above covers a page where it is absent.
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            // Contexts already running are passed over, so input handlers can call this on each
            // event.
            if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
        }
    }
});
// clang-format on

// The parameter's one value; null when it is absent, and when it is given more than once or
// holds a NUL (which C would cut short: "1%00x" would read as "1"), with *refused set to 1.
// clang-format off
EM_JS(char*, td_web_query, (const char* name, int* refused), {
    var values = new URLSearchParams(window.location.search).getAll(UTF8ToString(name));
    HEAP32[refused >> 2] = values.length > 1 || (values.length === 1 && values[0].indexOf(String.fromCharCode(0)) >= 0) ? 1 : 0;
    if (values.length !== 1 || HEAP32[refused >> 2]) return 0;
    var size = lengthBytesUTF8(values[0]) + 1;
    var out = _malloc(size);
    stringToUTF8(values[0], out, size);
    return out;
});
// clang-format on

// What GLFW's window resize does, without its full-screen switching: it asks for full screen when
// the size matches the screen's and leaves full screen on every other resize, which a page may
// only do within a gesture, so each resize logged a warning and a rejected "Permissions check
// failed".
// clang-format off
EM_JS(void, td_web_size_canvas, (int width, int height), {
    Browser.setCanvasSize(width, height);
    if (GLFW.active) {
        GLFW.active.width = width;
        GLFW.active.height = height;
    }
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
        td_web_size_canvas(wanted.x, wanted.y);
    }
    return window.FramebufferSize();
}

std::string PageQueryParameter(const std::string& name, bool* refused) {
    int refusedFlag = 0;
    char* value = td_web_query(name.c_str(), &refusedFlag);
    if (refused) *refused = refusedFlag != 0;
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

}  // namespace td::engine
