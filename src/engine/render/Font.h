#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/TextureData.h"

namespace td::engine {

// TrueType font (regular + optional bold face) with its glyphs baked into one 8-bit atlas.
// Covers ASCII and Latin-1 (U+0020..U+007E, U+00A0..U+00FF); other characters draw as '?'.
// Text is UTF-8; a byte that is not valid UTF-8 is read as the Latin-1 character of that value.
// Sizes are em sizes in pixels. Metrics come from the font outlines, not the baked bitmaps,
// so measuring at any size is exact; only drawing far above the bake size looks soft.
// Advances do not include kerning.
class Font {
  public:
    enum class Face { Regular, Bold };

    // Reads the files and bakes the atlas. boldPath may be empty or missing: bold text then uses
    // the regular face. Returns null and sets `error` (naming the file) on failure.
    static std::unique_ptr<Font> Load(const std::string& regularPath, const std::string& boldPath,
                                      float bakeSize, std::string& error);
    // DejaVu Sans from the build's font folder, else from the system's font folder.
    static std::unique_ptr<Font> LoadDefault(float bakeSize, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float BakeSize() const { return bakeSize_; }
    bool HasBold() const;

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    // Coverage 0..255, atlasWidth * atlasHeight bytes, row 0 first (v = 0).
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }
    // White RGBA with the coverage in alpha, so text shares the textured-quad path of images.
    TextureData AtlasAsRgba() const;

    float Advance(char32_t codepoint, float size, Face face = Face::Regular) const;
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;

    // Plain text (no tags): width of the widest line, height = line count * line height.
    // Lines break at '\n'; the empty string is one empty line.
    glm::vec2 MeasureText(std::string_view text, float size) const;

    TextLayout Layout(std::string_view text, const TextLayoutOptions& options) const;

    struct FaceData;  // stb_truetype state of one face; defined in Font.cpp

  private:
    Font();
    const FaceData& FaceFor(Face face) const;

    float bakeSize_ = 0.0f;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<std::uint8_t> atlas_;
    std::array<std::unique_ptr<FaceData>, 2> faces_;
};

// Decodes UTF-8 as Font reads it (invalid bytes become Latin-1 characters).
std::u32string DecodeUtf8(std::string_view text);

}  // namespace td::engine
