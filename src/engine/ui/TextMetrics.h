#pragma once

#include <glm/vec2.hpp>
#include <string_view>

namespace td::engine {

// Measures interface text for layout and alignment. The window backend installs one built on
// its font (FontTextMetrics) with SetCurrent; headless runs fall back to FixedTextMetrics.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;

    // Size of the laid-out block at `size` (em size in the same units as the result): the widest
    // line and the line count times the line height. With `richText` the <color>, <B> and <I>
    // tags take no room. A positive `wrapWidth` breaks lines at the last space that fits;
    // '\n' always breaks.
    virtual glm::vec2 Measure(std::string_view text, float size, bool richText, float wrapWidth) const = 0;
    virtual float LineHeight(float size) const = 0;

    // The metrics interface text is measured with. Not owned: the caller keeps `metrics` alive
    // while installed; null goes back to the headless fallback.
    static void SetCurrent(const TextMetrics* metrics) {
        current_ = metrics;
        ++installs_;
    }
    static const TextMetrics& Current();
    // Counts SetCurrent calls: a measure kept from before another install is out of date.
    static unsigned Installs() { return installs_; }

  private:
    static inline const TextMetrics* current_ = nullptr;
    static inline unsigned installs_ = 0;
};

}  // namespace td::engine
