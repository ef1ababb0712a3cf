#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiAlignment.h"

namespace td::engine {

// A label. `fontSize` is in canvas units (it scales with the canvas). With richText the tags
// <color=#rrggbb> / <color=#rrggbbaa>, <B> and <I> style parts of the text and are not shown;
// a malformed tag is shown as typed. Wrap breaks lines at the rectangle's width; Overflow keeps
// each line whole (lines always break at '\n'). The block is placed in its rectangle by
// `alignment`. Labels do not catch the pointer unless raycastTarget is set.
class Text final : public ComponentT<Text, Graphic> {
  public:
    enum class HorizontalOverflow { Wrap, Overflow };

    Text() {
        color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f);
        raycastTarget = false;
    }
    static void Fields(FieldList<Text>& f);

    std::string text;
    int fontSize = 14;
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool richText = true;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;

    // What the player reads: the text without its tags (the text itself without richText).
    std::string GetParsedText() const;
    // Size the text needs, in canvas units, measured by the backend's TextMetrics: the width
    // of the longest line, and the height of all lines when wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    // Wrap width in own units (0 = no wrapping).
    float WrapWidth() const;

    void Awake() override;

  private:
    // The last measure at no wrap and at a wrap width, with what it was of: the layout asks every
    // frame and the text rarely changes.
    struct Measured {
        unsigned installs = ~0u;
        std::string text;
        float size = 0.0f;
        float wrap = 0.0f;
        bool richText = false;
        glm::vec2 result{0.0f};
    };
    glm::vec2 Measure(float wrap) const;
    mutable Measured unwrapped_, wrapped_;
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::Text::HorizontalOverflow, "Wrap", "Overflow");
