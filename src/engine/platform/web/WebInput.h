#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "engine/input/InputBackend.h"
#include "engine/input/KeyCode.h"

namespace td::engine {

// The browser's own events on the game's canvas, fed to Input: touches (each finger by the
// browser's identifier), mouse buttons and pointer, wheel and keys (by KeyboardEvent.code, the
// key's place on a US layout). Positions are canvas pixels (CSS pixels times the device pixel
// ratio) from the bottom-left. Touches are taken with preventDefault, so the browser neither
// scrolls nor zooms the page nor sends the mouse events it would make up from them: a tap
// reaches the game once, as a touch. Every touch and click also resumes the page's audio, which
// browsers keep silent until the player has touched the page.
//
// One at a time; it takes the canvas's listeners until destroyed.
class WebInput final : public InputBackend {
  public:
    // `canvasSelector` is a CSS selector of the canvas, "#canvas" in our page.
    explicit WebInput(const char* canvasSelector = "#canvas");
    ~WebInput() override;
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    void Poll() override {}  // the browser calls in between frames; nothing to pump
    bool touchSupported() const override;

    // KeyboardEvent.code ("KeyA", "Digit1", "ArrowLeft" ...) to KeyCode; None for others.
    static KeyCode KeyFromCode(std::string_view code);
    // A position in CSS pixels from the canvas's top-left to canvas pixels from its bottom-left.
    static glm::vec2 ToCanvasPixels(glm::vec2 css, glm::vec2 cssSize, glm::ivec2 canvasSize);

    glm::vec2 CanvasPixels(double cssX, double cssY) const;

  private:
    const char* canvas_;
};

}  // namespace td::engine
