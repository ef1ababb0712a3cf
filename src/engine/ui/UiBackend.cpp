/*
 * Holds the platform's inputs as static state shared by the whole program, with headless defaults
 * standing in for whatever is not installed.
 */
#include "engine/ui/UiBackend.h"

#include <algorithm>

#include "engine/ui/FixedTextMetrics.h"

namespace td::engine {

void UiBackend::SetScreenSize(glm::vec2 pixels) {
    // NaN fails every comparison, so it is caught here too.
    screenSize_ = {pixels.x >= 1.0f ? pixels.x : 1.0f, pixels.y >= 1.0f ? pixels.y : 1.0f};
}

void UiBackend::ReadPointers(std::vector<PointerState>& out) {
    // Calling an empty std::function would throw; without a source `out` is left as it was.
    if (pointerSource_) pointerSource_(out);
}

const TextMetrics& UiBackend::Metrics() {
    static const FixedTextMetrics fallback;
    return metrics_ ? *metrics_ : fallback;
}

void UiBackend::Reset() {
    screenSize_ = kDefaultScreenSize;
    pointerSource_ = nullptr;
    metrics_ = nullptr;
}

}  // namespace td::engine
