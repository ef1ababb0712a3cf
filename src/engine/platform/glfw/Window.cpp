/*
 * Opens a GLFW window with a GL or GL ES context, checks the context's version and wraps the
 * handle. Open starts GLFW if no window exists, sets the hints, creates the window, makes its
 * context current and only then asks epoxy what it got. The globals are shared by all windows
 * without a lock: openWindows decides when GLFW starts and stops, and lastGlfwError carries text
 * from GLFW's error callback to the next failure message.
 */
#include "engine/platform/glfw/Window.h"

#include <epoxy/gl.h>
// epoxy provides the GL declarations; GLFW must not include its own.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace td::engine {
namespace {

// Windows whose handle was created and not yet destroyed.
int openWindows = 0;
bool noDisplay = false;
std::string lastGlfwError;

void OnGlfwError(int code, const char* description) {
    // Copied into a string because GLFW only promises the description until the next error or the
    // callback's return.
    lastGlfwError = description ? description : "unknown error";
    (void)code;
}

// Clears the text as it hands it over, so a later failure does not repeat an old reason.
std::string TakeGlfwError() {
    std::string error = lastGlfwError.empty() ? "no details" : lastGlfwError;
    lastGlfwError.clear();
    return error;
}

}  // namespace

bool Window::NoDisplay() {
    return noDisplay;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    noDisplay = false;
    // GLFW allows this before glfwInit, and it has to come first for the reason of a failed init
    // to be caught.
    glfwSetErrorCallback(OnGlfwError);
    if (openWindows == 0 && !glfwInit()) {
        noDisplay = true;
        error = "No display found (" + TakeGlfwError() + ")";
        return nullptr;
    }

    // Hints persist from window to window. Without the reset, an ES window opened after a core one
    // would inherit the profile hint, which the ES branch does not set.
    glfwDefaultWindowHints();
    if (options.api == GraphicsApi::OpenGL33) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    }
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);

    GLFWwindow* handle =
        glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!handle) {
        const char* api = options.api == GraphicsApi::OpenGL33 ? "OpenGL 3.3 core" : "OpenGL ES 3.0";
        error = std::string("Could not open a window with an ") + api + " context (" + TakeGlfwError() + ")";
        // Undoes the glfwInit above, but only when no other window still needs GLFW.
        if (openWindows == 0) glfwTerminate();
        return nullptr;
    }
    // Counted before the version check, because failing there runs the destructor, which counts
    // down again.
    ++openWindows;
    std::unique_ptr<Window> window(new Window());
    window->window_ = handle;
    window->api_ = options.api;
    // Needed before the swap interval and the version query, which both act on the current
    // context.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(options.vsync ? 1 : 0);

    // epoxy resolves functions lazily; check the context really is what the shaders expect.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if ((options.api == GraphicsApi::OpenGL33 && (!desktop || version < 33)) ||
        (options.api == GraphicsApi::OpenGLES30 && (desktop || version < 30))) {
        // Read now, while the context is alive; returning destroys the window.
        error = "The GL context is too old: " + window->GlVersion();
        return nullptr;
    }
    return window;
}

Window::~Window() {
    if (!window_) return;
    glfwDestroyWindow(window_);
    if (--openWindows == 0) glfwTerminate();
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(window_) != 0;
}
void Window::RequestClose() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}
bool Window::Focused() const {
    return glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0;
}

void Window::PollEvents() {
    glfwPollEvents();
}
void Window::SwapBuffers() {
    glfwSwapBuffers(window_);
}

void Window::SetVsync(bool on) {
    // The interval belongs to the current context, so this window's is made current and stays so
    // afterwards.
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(on ? 1 : 0);
}

glm::ivec2 Window::FramebufferSize() const {
    glm::ivec2 size{0};
    glfwGetFramebufferSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 size{0};
    glfwGetWindowSize(window_, &size.x, &size.y);
    return size;
}

std::string Window::GlVersion() const {
    // glGetString gives null when no context is current; a question mark stands in.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace td::engine
