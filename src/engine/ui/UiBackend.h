#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/PointerState.h"
#include "engine/ui/TextMetrics.h"

namespace td::engine {

// What the interface needs from the platform: the screen size, this frame's pointers and text
// measurement. The window backend sets them at start-up (and the screen size on every resize);
// tests set them directly. Without a backend the screen is 1366 × 768, there are no pointers
// and text is measured by FixedTextMetrics.
class UiBackend {
public:
    static constexpr glm::vec2 kDefaultScreenSize{1366.0f, 768.0f};

    // Framebuffer pixels. Sizes below one pixel are raised to one.
    static void SetScreenSize(glm::vec2 pixels);
    static glm::vec2 ScreenSize() { return screenSize_; }

    // Called once per frame by the event system; appends every pointer that exists this frame
    // (the mouse, and one entry per finger touching the screen).
    using PointerSource = std::function<void(std::vector<PointerState>&)>;
    static void SetPointerSource(PointerSource source) { pointerSource_ = std::move(source); }
    static void ReadPointers(std::vector<PointerState>& out);

    // Not owned; null goes back to the fixed headless metrics.
    static void SetTextMetrics(const TextMetrics* metrics) { metrics_ = metrics; }
    static const TextMetrics& Metrics();

    // Back to the headless defaults (tests, shutdown).
    static void Reset();

private:
    static inline glm::vec2 screenSize_ = kDefaultScreenSize;
    static inline PointerSource pointerSource_;
    static inline const TextMetrics* metrics_ = nullptr;
};

}  // namespace td::engine
