#include "engine/ui/FixedTextMetrics.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/TextRun.h"

namespace td::engine {

glm::vec2 FixedTextMetrics::Measure(std::string_view text, float size, bool richText, float wrapWidth) const {
    std::vector<TextRun> runs;
    if (richText)
        runs = ParseRichText(text, glm::vec4(1.0f));
    else
        runs.push_back({std::string(text), glm::vec4(1.0f), false, false});

    // Same breaking rule as the real font: a word that would pass the wrap width moves to a new
    // line with the letters typed so far; the space before it is dropped.
    std::vector<std::vector<float>> lines(1);  // advances of each line's characters
    int lastSpace = -1;
    auto width = [](const std::vector<float>& line) {
        return std::accumulate(line.begin(), line.end(), 0.0f);
    };
    for (const TextRun& run : runs) {
        const float advance = advanceEm_ * size * (run.bold ? 1.1f : 1.0f);
        for (char32_t c : DecodeUtf8(run.text)) {
            if (c == U'\r') continue;
            if (c == U'\n') {
                lines.emplace_back();
                lastSpace = -1;
                continue;
            }
            const bool space = c == U' ' || c == U'\t';
            std::vector<float>& line = lines.back();
            if (wrapWidth > 0.0f && !space && !line.empty() && width(line) + advance > wrapWidth) {
                std::vector<float> carried;
                if (lastSpace >= 0) {
                    carried.assign(line.begin() + lastSpace + 1, line.end());
                    line.resize(static_cast<std::size_t>(lastSpace));
                }
                lines.push_back(std::move(carried));
                lastSpace = -1;
            }
            if (space) lastSpace = static_cast<int>(lines.back().size());
            lines.back().push_back(advance);
        }
    }
    float widest = 0.0f;
    for (const auto& line : lines) widest = std::max(widest, width(line));
    return {widest, static_cast<float>(lines.size()) * LineHeight(size)};
}

}  // namespace td::engine
