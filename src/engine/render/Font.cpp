/*
 * Bakes a regular and an optional bold TrueType face into one coverage atlas with stb_truetype,
 * then turns UTF-8 text into coloured, textured quads. Load reads the faces and repeats PackFaces
 * on growing atlases until all glyphs fit; after that the font is only read. Layout takes its runs
 * through BreakIntoLines, which places glyphs by outline advances, and then scales each baked box
 * by size / bakeSize. Packing and drawing share one slot order, so GlyphIndex and PackFaces must
 * change together.
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/TextRun.h"

namespace td::engine {
namespace {

// Baked ranges: printable ASCII, then the printable half of Latin-1.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;
constexpr int kGlyphCount = kAsciiCount + kLatinCount;
constexpr char32_t kReplacement = U'?';
constexpr int kMaxAtlasSize = 4096;

// Slot of a character in FaceData::glyphs: ASCII fills 0..94 and Latin-1 fills 95..190. 'A' (65)
// gives 33 and U+00E9 (233) gives 95 + 233 - 160 = 168. Everything else, control characters
// included, gives -1.
int GlyphIndex(char32_t codepoint) {
    if (codepoint >= kAsciiFirst && codepoint < static_cast<char32_t>(kAsciiFirst + kAsciiCount)) {
        return static_cast<int>(codepoint) - kAsciiFirst;
    }
    if (codepoint >= kLatinFirst && codepoint < static_cast<char32_t>(kLatinFirst + kLatinCount)) {
        return kAsciiCount + static_cast<int>(codepoint) - kLatinFirst;
    }
    return -1;
}

// An empty file still counts as read; LoadFace turns it down by its size.
bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

// The bytes must stay unchanged as long as the face lives: metric queries read them through info
// long after loading.
struct Font::FaceData {
    std::vector<unsigned char> fileBytes;  // stbtt_fontinfo points into these
    stbtt_fontinfo info{};
    std::array<stbtt_packedchar, kGlyphCount> glyphs{};
    float unitsPerEm = 1.0f;                   // 1 / scale for a 1 px em
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    // Pixels per font unit. With 2048 units per em, size 16 gives 16 / 2048 = 0.0078125.
    float Scale(float size) const { return size / unitsPerEm; }

    // Never -1, because '?' itself is a baked character (slot 31), so callers index glyphs without
    // a check.
    int Lookup(char32_t codepoint) const {
        const int index = GlyphIndex(codepoint);
        return index >= 0 ? index : GlyphIndex(kReplacement);
    }

    // stb is asked by codepoint, not by slot, so the '?' replacement is repeated here. Without it
    // a character drawn as '?' would be spaced by some other glyph's width.
    float Advance(char32_t codepoint, float size) const {
        const int index = Lookup(codepoint);
        const char32_t mapped = index == GlyphIndex(codepoint) ? codepoint : kReplacement;
        int advance = 0, leftBearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(mapped), &advance, &leftBearing);
        return static_cast<float>(advance) * Scale(size);
    }
};

namespace {

std::unique_ptr<Font::FaceData> LoadFace(const std::string& path, std::string& error) {
    auto face = std::make_unique<Font::FaceData>();
    if (!ReadFile(path, face->fileBytes)) {
        error = "RENDER: Cannot read font file " + path;
        return nullptr;
    }
    // stb is given no length, so a file shorter than the 12-byte font header is turned away before
    // it is parsed. Index 0 is the first font in the file, the same one PackFaces bakes.
    const int offset =
        face->fileBytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(face->fileBytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, face->fileBytes.data(), offset)) {
        error = "RENDER: Not a TrueType font: " + path;
        return nullptr;
    }
    face->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
}

// One attempt at a given atlas size; false means something did not fit. The atlas is cleared first
// and the glyph boxes are written anew, so a failed attempt leaves nothing that a later, larger
// one depends on.
bool PackFaces(std::vector<Font::FaceData*>& faces, float bakeSize, int width, int height,
               std::vector<std::uint8_t>& atlas) {
    atlas.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    stbtt_pack_context context;
    // Two pixels of padding keep bilinear filtering from bleeding neighbours into a glyph.
    if (!stbtt_PackBegin(&context, atlas.data(), width, height, 0, 2, nullptr)) return false;
    bool packed = true;
    for (Font::FaceData* face : faces) {
        stbtt_pack_range ranges[2]{};
        // STBTT_POINT_SIZE makes stb map the em to bakeSize pixels, as Scale does. A plain size
        // would mean the height from ascent to descent, and the glyph boxes would no longer match
        // the advances.
        ranges[0].font_size = STBTT_POINT_SIZE(bakeSize);
        ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
        ranges[0].num_chars = kAsciiCount;
        ranges[0].chardata_for_range = face->glyphs.data();
        ranges[1].font_size = STBTT_POINT_SIZE(bakeSize);
        ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
        ranges[1].num_chars = kLatinCount;
        ranges[1].chardata_for_range = face->glyphs.data() + kAsciiCount;
        // After a failure the remaining faces are skipped, but stbtt_PackEnd below must still run
        // to free the context's memory.
        packed = packed && stbtt_PackFontRanges(&context, face->fileBytes.data(), 0, ranges, 2) != 0;
    }
    stbtt_PackEnd(&context);
    return packed;
}

// The first folder that holds the file wins; an empty string means none does. With the error code,
// a folder that cannot be read counts as a miss instead of throwing.
std::string FindFontFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) return path.string();
    }
    return {};
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath, float bakeSize,
                                 std::string& error) {
    // Written as a negated range so that NaN is refused too.
    if (!(bakeSize >= 4.0f && bakeSize <= 256.0f)) {
        error = "RENDER: Bake size must be between 4 and 256 pixels";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->bakeSize_ = bakeSize;
    font->faces_[0] = LoadFace(regularPath, error);
    if (!font->faces_[0]) return nullptr;
    if (!boldPath.empty()) {
        // Kept apart from `error`, so a successful Load does not hand back the bold face's
        // message.
        std::string boldError;
        // A missing bold face is not fatal: bold text falls back to the regular face.
        font->faces_[1] = LoadFace(boldPath, boldError);
    }

    std::vector<FaceData*> faces{font->faces_[0].get()};
    if (font->faces_[1]) faces.push_back(font->faces_[1].get());
    // Doubles one side at a time: 512x512, 1024x512, 1024x1024 and so on to 4096x4096. The height
    // never passes the width, so checking the width alone ends the loop.
    for (int width = 512, height = 512;; height < width ? height *= 2 : width *= 2) {
        if (width > kMaxAtlasSize) {
            error = "RENDER: Glyphs of " + regularPath + " do not fit a " + std::to_string(kMaxAtlasSize) +
                    " pixel atlas at size " + std::to_string(bakeSize);
            return nullptr;
        }
        if (PackFaces(faces, bakeSize, width, height, font->atlas_)) {
            font->atlasWidth_ = width;
            font->atlasHeight_ = height;
            break;
        }
    }
    return font;
}

std::unique_ptr<Font> Font::LoadDefault(float bakeSize, std::string& error) {
    const std::vector<std::string> folders{TD_FONT_DIR, "/usr/share/fonts/truetype/dejavu"};
    const std::string regular = FindFontFile(folders, "DejaVuSans.ttf");
    if (regular.empty()) {
        error = "RENDER: DejaVuSans.ttf not found in " + folders[0] + " or " + folders[1] +
                " (install fonts-dejavu-core)";
        return nullptr;
    }
    // Prefer the bold face that sits beside the regular one so both come from one release.
    std::string bold =
        FindFontFile({std::filesystem::path(regular).parent_path().string()}, "DejaVuSans-Bold.ttf");
    // May still be empty, which Load takes as having no bold face.
    if (bold.empty()) bold = FindFontFile(folders, "DejaVuSans-Bold.ttf");
    return Load(regular, bold, bakeSize, error);
}

bool Font::HasBold() const {
    return faces_[1] != nullptr;
}

// faces_[0] is set in every font that Load returns, so the fallback needs no check.
const Font::FaceData& Font::FaceFor(Face face) const {
    return face == Face::Bold && faces_[1] ? *faces_[1] : *faces_[0];
}

TextureData Font::AtlasAsRgba() const {
    TextureData texture(atlasWidth_, atlasHeight_, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    // Only alpha is written. Texels without coverage stay white, so filtering at a glyph's edge
    // blends the alpha without darkening the colour.
    for (std::size_t i = 0; i < atlas_.size(); ++i) texture.pixels[i * 4 + 3] = atlas_[i];
    return texture;
}

float Font::Advance(char32_t codepoint, float size, Face face) const {
    return FaceFor(face).Advance(codepoint, size);
}

// Vertical metrics come from the regular face alone, so bold runs share its baseline and line
// spacing.
float Font::Ascent(float size) const {
    return static_cast<float>(faces_[0]->ascent) * faces_[0]->Scale(size);
}

float Font::Descent(float size) const {
    return static_cast<float>(faces_[0]->descent) * faces_[0]->Scale(size);
}

float Font::LineHeight(float size) const {
    const FaceData& face = *faces_[0];
    // The descent is negative, so subtracting it adds to the height: 1600 - (-400) + 48 = 2048
    // units, which at 2048 units per em is exactly `size`.
    return static_cast<float>(face.ascent - face.descent + face.lineGap) * face.Scale(size);
}

// Treats tabs and '\r' as BreakIntoLines does, so plain text laid out without wrapping has this
// same size. The last line has no '\n' after it and is counted in the return.
glm::vec2 Font::MeasureText(std::string_view text, float size) const {
    float widest = 0.0f, line = 0.0f;
    int lines = 1;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
        } else if (c != U'\r') {
            line += Advance(c == U'\t' ? U' ' : c, size);
        }
    }
    return {std::max(widest, line), static_cast<float>(lines) * LineHeight(size)};
}

namespace {

struct Glyph {
    char32_t codepoint;
    Font::Face face;
    bool italic;
    glm::vec4 color;
    float advance;
};

// The runs' glyphs in lines, broken at '\n' and, with a wrap width, at the last space that fits;
// each line's width beside it.
struct Lines {
    // Starts with one empty line, so back() is valid from the start and empty text is one line of
    // width 0. The two vectors must grow together.
    std::vector<std::vector<Glyph>> glyphs{1};
    std::vector<float> widths{0.0f};
};
Lines BreakIntoLines(const Font& font, const std::vector<TextRun>& runs, const TextLayoutOptions& options) {
    Lines lines;
    int lastSpace = -1;  // index in the current line
    for (const TextRun& run : runs) {
        const Font::Face face = run.bold ? Font::Face::Bold : Font::Face::Regular;
        for (char32_t c : DecodeUtf8(run.text)) {
            if (c == U'\r') continue;
            if (c == U'\n') {
                lines.glyphs.emplace_back();
                lines.widths.push_back(0.0f);
                lastSpace = -1;
                continue;
            }
            if (c == U'\t') c = U' ';
            const Glyph glyph{c, face, run.italic, run.color, font.Advance(c, options.size, face)};
            std::vector<Glyph>& line = lines.glyphs.back();
            // Spaces never cause a break and may hang past the wrap width. A line's first glyph is
            // accepted however wide it is, so no empty line is made for it.
            if (options.wrapWidth > 0.0f && c != U' ' && !line.empty() &&
                lines.widths.back() + glyph.advance > options.wrapWidth) {
                // Move the word being typed onto a new line; the space it followed is dropped.
                std::vector<Glyph> carried;
                // With advances of 10 and a wrap width of 50, "ab cdef" overflows at 'e':
                // lastSpace is 2, the line is cut to "ab" (20), and "cd" (20) is carried to the
                // next line, where 'e' follows. The copy must come before the cut. Without a space
                // nothing is carried and the word splits at this glyph.
                if (lastSpace >= 0) {
                    carried.assign(line.begin() + lastSpace + 1, line.end());
                    line.resize(static_cast<std::size_t>(lastSpace));
                }
                float lineWidth = 0.0f;
                for (const Glyph& g : line) lineWidth += g.advance;
                lines.widths.back() = lineWidth;
                float carriedWidth = 0.0f;
                for (const Glyph& g : carried) carriedWidth += g.advance;
                lines.glyphs.push_back(std::move(carried));
                lines.widths.push_back(carriedWidth);
                lastSpace = -1;
            }
            // Adding a line above may have moved the vectors and left `line` dangling, so the
            // current line is fetched again.
            if (c == U' ') lastSpace = static_cast<int>(lines.glyphs.back().size());
            lines.glyphs.back().push_back(glyph);
            lines.widths.back() += glyph.advance;
        }
    }
    return lines;
}

}  // namespace

TextLayout Font::Layout(std::string_view text, const TextLayoutOptions& options) const {
    const float size = options.size;
    std::vector<TextRun> runs;
    if (options.richText) {
        runs = ParseRichText(text, options.color);
    } else {
        // Without rich text the whole string is a single run, and any tags in it are drawn as
        // written.
        runs.push_back({std::string(text), options.color, false, false});
    }
    const Lines broken = BreakIntoLines(*this, runs, options);
    const std::vector<std::vector<Glyph>>& lines = broken.glyphs;
    const std::vector<float>& widths = broken.widths;

    TextLayout layout;
    layout.lineCount = static_cast<int>(lines.size());
    layout.lineHeight = LineHeight(size);
    layout.ascent = Ascent(size);
    layout.size = {*std::max_element(widths.begin(), widths.end()), layout.lineCount * layout.lineHeight};

    // Baked boxes are in pixels at the bake size: baked at 64 and drawn at 16, they shrink by
    // 0.25.
    const float texelScale = size / bakeSize_;
    const glm::vec2 atlasSize(static_cast<float>(atlasWidth_), static_cast<float>(atlasHeight_));
    for (std::size_t l = 0; l < lines.size(); ++l) {
        float x = 0.0f;
        if (options.alignment == TextAlignment::Center) x = -0.5f * widths[l];
        if (options.alignment == TextAlignment::Right) x = -widths[l];
        // y points up and the block's top is at 0. An ascent of 15 and a line height of 19 put the
        // baselines at -15, -34 and so on.
        const float baseline = -layout.ascent - static_cast<float>(l) * layout.lineHeight;
        for (const Glyph& glyph : lines[l]) {
            const FaceData& face = FaceFor(glyph.face);
            const stbtt_packedchar& baked =
                face.glyphs[static_cast<std::size_t>(face.Lookup(glyph.codepoint))];
            // Glyphs without ink, such as the space, get no quad but still move the pen.
            if (baked.x1 > baked.x0 && baked.y1 > baked.y0) {
                // Baked offsets are y-down from the pen on the baseline.
                const float left = x + baked.xoff * texelScale, right = x + baked.xoff2 * texelScale;
                // A yoff of -48 at scale 0.25 puts the top 12 above the baseline.
                const float top = baseline - baked.yoff * texelScale;
                const float bottom = baseline - baked.yoff2 * texelScale;
                // Slants about the baseline: a shear of 0.2 moves a point 12 above it right by 2.4
                // and points below it left. The advance does not change.
                const float shear = glyph.italic ? options.italicShear : 0.0f;
                GlyphQuad quad;
                quad.corners = {glm::vec2(left + shear * (bottom - baseline), bottom),
                                glm::vec2(right + shear * (bottom - baseline), bottom),
                                glm::vec2(right + shear * (top - baseline), top),
                                glm::vec2(left + shear * (top - baseline), top)};
                const glm::vec2 uvMin = glm::vec2(baked.x0, baked.y0) / atlasSize;
                const glm::vec2 uvMax = glm::vec2(baked.x1, baked.y1) / atlasSize;
                // Corners run bottom-left, bottom-right, top-right, top-left. Atlas rows run
                // downwards, so the bottom corners take the larger v.
                quad.uvs = {glm::vec2(uvMin.x, uvMax.y), uvMax, glm::vec2(uvMax.x, uvMin.y), uvMin};
                quad.color = glyph.color;
                layout.quads.push_back(quad);
            }
            x += glyph.advance;
        }
    }
    return layout;
}

// Each step consumes at least one byte and adds one character, so the output never outgrows the
// reserved size.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t codepoint = 0;
        if (byte < 0x80) {
            length = 1;
            codepoint = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            codepoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            codepoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            codepoint = byte & 0x07;
        }
        // A length of 0 marks a byte that cannot start a sequence; the second test catches one cut
        // off by the end of the text, before the loop reads its bytes.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        // Reject overlong encodings so every character has exactly one spelling.
        if (valid && ((length == 2 && codepoint < 0x80) || (length == 3 && codepoint < 0x800) ||
                      (length == 4 && (codepoint < 0x10000 || codepoint > 0x10FFFF)))) {
            valid = false;
        }
        if (valid) {
            out.push_back(codepoint);
            i += static_cast<std::size_t>(length);
        } else {
            // Only the lead byte is consumed, so decoding resumes at the very next one: C3 41
            // becomes U+00C3 and then 'A'.
            out.push_back(byte);
            ++i;
        }
    }
    return out;
}

}  // namespace td::engine
