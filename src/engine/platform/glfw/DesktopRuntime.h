#pragma once

#include <memory>
#include <string>

#include "engine/platform/glfw/Window.h"
#include "engine/render/TextureData.h"

namespace td::engine {

class Font;
class FontTextMetrics;
class GLRenderer;
class GlfwInput;
class SceneRenderer;

struct DesktopRuntimeOptions {
    WindowOptions window;
    // Feed Input from the window's keyboard and mouse; off leaves Input's backend as it is (a
    // scripted replay in tests).
    bool windowInput = true;
    bool audio = true;
    const char* audioDevice = nullptr;  // null: the system's default
    float fontBakeSize = 32.0f;
};

// The game on a desktop: a window with its GL renderer drawing the running scene every
// Engine::Tick (SceneRenderer on a render hook) at the GraphicsQuality level (the saved choice
// once Open has read it), the window's input feeding Input (and through it the interface),
// OpenAL sound (silent when no device opens), and interface text measured and drawn with the
// DejaVu font.
//
// Engine::ResetAll takes the hooks, the input and sound backends and the text metrics away;
// Reinstall puts them back (tests that reset between scenes).
//
// One at a time. Destroying it takes every piece out again, leaving the headless services.
class DesktopRuntime {
  public:
    // Null with `error` when the window or the renderer cannot be made; Window::NoDisplay() then
    // tells whether there was no display at all. A missing font only loses interface text (and
    // says so in the log).
    static std::unique_ptr<DesktopRuntime> Open(const DesktopRuntimeOptions& options, std::string& error);
    ~DesktopRuntime();
    DesktopRuntime(const DesktopRuntime&) = delete;
    DesktopRuntime& operator=(const DesktopRuntime&) = delete;

    // One frame: sizes Screen and the interface to the framebuffer, then Engine::Tick(seconds),
    // whose render hook draws the scene. Call Present afterwards to show it.
    void Frame(double realDeltaSeconds);
    void Present();
    // The picture of the last frame (before Present), rows bottom first.
    TextureData Screenshot() const;
    // Screen size from the framebuffer (Frame does this first).
    void SyncScreenSize();
    // The scene renderer's hook, the window's input, sound and text metrics, as Open installed them.
    void Reinstall();

    Window& window() const { return *window_; }
    GLRenderer& renderer() const { return *renderer_; }
    SceneRenderer& sceneRenderer() const { return *scene_; }
    const Font* font() const { return font_.get(); }
    bool hasAudioDevice() const { return audioDevice_; }

  private:
    DesktopRuntime() = default;

    std::unique_ptr<Window> window_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<FontTextMetrics> metrics_;
    std::unique_ptr<SceneRenderer> scene_;
    DesktopRuntimeOptions options_;
    bool installedInput_ = false;
    bool installedAudio_ = false;
    bool audioDevice_ = false;
};

}  // namespace td::engine
