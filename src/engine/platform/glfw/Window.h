#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct GLFWwindow;

namespace td::engine {

enum class GraphicsApi {
    OpenGL33,   // desktop: 3.3 core, forward compatible
    OpenGLES30  // the dialect of the web build, for checking shaders on desktop
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Vorn";
    bool vsync = true;
    bool visible = true;
    bool resizable = true;
    int samples = 0;  // multisampling; 0 = off
    GraphicsApi api = GraphicsApi::OpenGL33;
};

// A GLFW window with its GL context current on the calling thread, functions loaded through
// libepoxy. One thread only; GLFW itself is initialised with the first window and terminated
// with the last.
class Window {
  public:
    // Null with `error` set, never a crash: "No display found (...)" when there is no display to
    // open (check NoDisplay()), otherwise the GL context or window failure.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    // True after Open failed because no display server could be reached.
    static bool NoDisplay();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ShouldClose() const;
    // The window has the keyboard focus (the player is on it, not on another program).
    bool Focused() const;
    void RequestClose();
    void PollEvents();
    void SwapBuffers();
    void SetVsync(bool on);

    glm::ivec2 FramebufferSize() const;  // pixels; differs from WindowSize on high-density screens
    glm::ivec2 WindowSize() const;       // screen coordinates, as pointer positions are reported
    GraphicsApi Api() const { return api_; }
    std::string GlVersion() const;  // renderer and version strings of the context
    GLFWwindow* Handle() const { return window_; }

  private:
    Window() = default;
    GLFWwindow* window_ = nullptr;
    GraphicsApi api_ = GraphicsApi::OpenGL33;
};

}  // namespace td::engine
