#pragma once

#include "engine/ui/TextMetrics.h"

namespace td::engine {

// Font-free measurement for headless runs: every character advances `advanceEm` × size (bold
// 10% more), lines are `lineHeightEm` × size apart. Predictable numbers for tests; real text
// widths need FontTextMetrics.
class FixedTextMetrics final : public TextMetrics {
  public:
    explicit FixedTextMetrics(float advanceEm = 0.5f, float lineHeightEm = 1.2f)
        : advanceEm_(advanceEm), lineHeightEm_(lineHeightEm) {}

    glm::vec2 Measure(std::string_view text, float size, bool richText, float wrapWidth) const override;
    float LineHeight(float size) const override { return lineHeightEm_ * size; }

  private:
    float advanceEm_;
    float lineHeightEm_;
};

}  // namespace td::engine
