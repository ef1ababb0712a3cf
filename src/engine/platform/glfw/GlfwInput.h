#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"

namespace td::engine {

class Window;

// Keyboard, mouse and wheel of a GLFW window, fed to Input. Poll (at the start of each frame)
// pumps GLFW's events; its callbacks translate them into InputEvents: keys by their US-layout
// meaning, mouse buttons 0 left, 1 right, 2 middle, and the pointer in framebuffer pixels with
// the origin at the bottom-left. Losing focus releases everything held, so no key sticks while
// another window has the keyboard. A pointer that leaves the window is put outside the view
// (kPointerOutside), so nothing goes on acting on the last place it was seen in the window (the
// map scrolling from its edge, a button staying hovered). Desktop windows have no touches.
//
// One per window; it takes the window's user pointer and callbacks until destroyed. The window
// must outlive it.
class GlfwInput final : public InputBackend {
  public:
    explicit GlfwInput(Window& window);
    ~GlfwInput() override;
    GlfwInput(const GlfwInput&) = delete;
    GlfwInput& operator=(const GlfwInput&) = delete;

    void Poll() override;
    bool touchSupported() const override { return false; }

    // GLFW_KEY_* to KeyCode; None for keys the game does not name.
    static KeyCode KeyFromGlfw(int glfwKey);
    // A cursor position (screen coordinates from the top-left, as GLFW reports it) in
    // framebuffer pixels from the bottom-left.
    static glm::vec2 ToFramebufferPixels(glm::dvec2 cursor, glm::ivec2 windowSize,
                                         glm::ivec2 framebufferSize);

    // What GLFW's callbacks call; GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT as `action`.
    void OnKey(int glfwKey, int action);
    void OnMouseButton(int glfwButton, int action);
    void OnCursor(glm::dvec2 cursor);
    void OnScroll(glm::dvec2 offset);
    void OnFocus(bool focused);
    void OnCursorEnter(bool entered);

    // Where the pointer is while it is outside the window: left of and below the view.
    static constexpr glm::vec2 kPointerOutside{-1.0f, -1.0f};

  private:
    static constexpr int kButtons = 8;
    Window& window_;
    std::vector<KeyCode> heldKeys_;
    std::array<bool, kButtons> heldButtons_{};
};

}  // namespace td::engine
