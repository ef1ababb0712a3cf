/*
 * Answers the layout's size questions about a label by measuring its text through the current
 * TextMetrics and keeping the last answers. preferredWidth asks for an unwrapped measure and
 * preferredHeight for one at WrapWidth; both go through Measure, which reuses a result while its
 * inputs are unchanged.
 */
#include "engine/ui/Text.h"

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/TextRun.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"

namespace td::engine {

void Text::Fields(FieldList<Text>& f) {
    f.Add("text", &Text::text);
    f.Add("fontSize", &Text::fontSize);
    f.Add("alignment", &Text::alignment);
    f.Add("richText", &Text::richText);
    f.Add("horizontalOverflow", &Text::horizontalOverflow);
}
TD_REGISTER_COMPONENT(Text);

std::string Text::GetParsedText() const {
    if (!richText) return text;
    std::string out;
    for (const TextRun& run : ParseRichText(text, color)) out += run.text;
    return out;
}

float Text::WrapWidth() const {
    if (horizontalOverflow != HorizontalOverflow::Wrap) return 0.0f;
    const RectTransform* rt = rectTransform();
    // A rectangle without width also yields 0, which Measure takes as no wrapping, so such a label
    // is measured with its lines whole.
    return rt ? std::max(rt->rect().width(), 0.0f) : 0.0f;
}

glm::vec2 Text::Measure(float wrap) const {
    // Unwrapped and wrapped queries have a slot each, so asking for width and then height does not
    // overwrite the other's result.
    Measured& m = wrap > 0.0f ? wrapped_ : unwrapped_;
    const float size = static_cast<float>(fontSize);
    // The install count is compared too, because new metrics can give another size for the same
    // text.
    if (m.installs != TextMetrics::Installs() || m.size != size || m.wrap != wrap || m.richText != richText ||
        m.text != text) {
        m.installs = TextMetrics::Installs();
        m.text = text;
        m.size = size;
        m.wrap = wrap;
        m.richText = richText;
        m.result = TextMetrics::Current().Measure(text, size, richText, wrap);
    }
    return m.result;
}

float Text::preferredWidth() const {
    return Measure(0.0f).x;
}

float Text::preferredHeight() const {
    return Measure(WrapWidth()).y;
}

void Text::Awake() {
    Graphic::Awake();
    if (fontSize <= 0)
        Log::Warning("UI: Text on '" + gameObject()->name + "' has fontSize " + std::to_string(fontSize) +
                     "; it is not drawn");
}

}  // namespace td::engine
