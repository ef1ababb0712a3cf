#pragma once

#include "engine/ui/TextMetrics.h"

namespace td::engine {

class Font;

// Measurement with the real font, exactly as Font::Layout will place the glyphs. The font
// must outlive this object.
class FontTextMetrics final : public TextMetrics {
  public:
    explicit FontTextMetrics(const Font& font) : font_(font) {}

    glm::vec2 Measure(std::string_view text, float size, bool richText, float wrapWidth) const override;
    float LineHeight(float size) const override;

  private:
    const Font& font_;
};

}  // namespace td::engine
