/*
 * Splits marked-up text into styled runs in a single left-to-right scan. ParseRichText finds each
 * '<', flushes the plain text before it under the current style, then lets ApplyTag try the tag
 * body. ApplyTag changes the shared Style only when it returns true, so a rejected tag leaves the
 * style untouched and its characters go through as ordinary text.
 */
#include "engine/render/TextRun.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace td::engine {
namespace {

// The unsigned char casts matter because tolower is undefined for negative values, which UTF-8
// bytes can be where char is signed.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes six or eight digits without the '#'. Alpha starts at 1 and stays there for six digits;
// "ff8000" gives 1, 128/255, 0, 1.
std::optional<glm::vec4> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

struct Style {
    std::vector<glm::vec4> colors;  // back() is the current colour
    int boldDepth = 0;
    int italicDepth = 0;
};

// Applies the tag body (text between '<' and '>') to the style; false if it is not a tag we know.
bool ApplyTag(std::string_view body, Style& style) {
    if (EqualsIgnoringCase(body, "b")) {
        ++style.boldDepth;
        return true;
    }
    if (EqualsIgnoringCase(body, "i")) {
        ++style.italicDepth;
        return true;
    }
    if (EqualsIgnoringCase(body, "/b")) {
        if (style.boldDepth == 0) return false;
        --style.boldDepth;
        return true;
    }
    if (EqualsIgnoringCase(body, "/i")) {
        if (style.italicDepth == 0) return false;
        --style.italicDepth;
        return true;
    }
    if (EqualsIgnoringCase(body, "/color")) {
        // The bottom entry is the base colour and must stay, since append reads back() without
        // checking for an empty stack.
        if (style.colors.size() <= 1) return false;
        style.colors.pop_back();
        return true;
    }
    constexpr std::string_view kColorPrefix = "color=#";
    if (body.size() > kColorPrefix.size() &&
        EqualsIgnoringCase(body.substr(0, kColorPrefix.size()), kColorPrefix)) {
        if (const auto color = ParseHexColor(body.substr(kColorPrefix.size()))) {
            style.colors.push_back(*color);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    Style style;
    style.colors.push_back(baseColor);

    const auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const glm::vec4 color = style.colors.back();
        const bool bold = style.boldDepth > 0, italic = style.italicDepth > 0;
        // Compares with the last run so that text split by a kept '<' or by tags that cancel out,
        // as in "a<b></b>b", ends up as one run.
        if (!runs.empty() && runs.back().color == color && runs.back().bold == bold &&
            runs.back().italic == italic) {
            runs.back().text.append(piece);
        } else {
            runs.push_back({std::string(piece), color, bold, italic});
        }
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        // Stopping at another '<' as well lets a stray one pass: in "1 < 2 <b>x" the first '<'
        // stays text and "<b>" is still read on the next turn.
        const std::size_t close = text.find_first_of("<>", open + 1);
        if (close != std::string_view::npos && text[close] == '>' &&
            ApplyTag(text.substr(open + 1, close - open - 1), style)) {
            i = close + 1;
        } else {
            // Not a tag: keep the '<' as text and carry on right after it.
            append(text.substr(open, 1));
            i = open + 1;
        }
    }
    return runs;
}

}  // namespace td::engine
