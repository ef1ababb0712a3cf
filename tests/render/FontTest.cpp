/*
 * Checks the engine's Font against numbers read from the same DejaVu files by a separate
 * stb_truetype reader, so that an error in the engine's metrics cannot hide in the expected
 * values. The FontTest cases share one font baked at kBakeSize and go from plain measuring through
 * line layout, wrapping and rich text to the quads and atlas pixels. Several of them lay out the
 * same text twice and compare the results, which tests a rule without fixed coordinates. The
 * remaining tests load fonts of their own to check failures and the bold fallback, or call
 * DecodeUtf8 directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Font.h"

// A private copy of stb_truetype reads the font file independently of the engine's Font.
// Third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace td::engine {
namespace {

// Pixel size of the glyphs in the shared atlas. The atlas test lays out its text at this same
// size, where one layout unit equals one texel.
constexpr float kBakeSize = 32.0f;

// Reference metrics straight from the font file.
class ReferenceFace {
  public:
    // An empty or unreadable file is caught before stb_truetype sees the data. InitFont keeps a
    // pointer into bytes_ instead of copying it, so the bytes must stay unchanged as long as info_
    // is used, and a copy of this object would still point into the original's buffer.
    explicit ReferenceFace(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        valid_ = !bytes_.empty() &&
                 stbtt_InitFont(&info_, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0));
    }
    bool valid() const { return valid_; }
    // Adds whole font units and scales once at the end, so no rounding builds up per glyph.
    // Kerning is left out, which means the engine's widths must be plain sums of advances too.
    float Width(const std::u32string& codepoints, float size) const {
        int units = 0;
        for (char32_t c : codepoints) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, static_cast<int>(c), &advance, &bearing);
            units += advance;
        }
        return static_cast<float>(units) * stbtt_ScaleForMappingEmToPixels(&info_, size);
    }
    // Descent is negative in the font's tables, so subtracting it adds the part below the
    // baseline: ascent 1900, descent -480 and gap 0 would give 2380 units.
    float LineHeight(float size) const {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        return static_cast<float>(ascent - descent + gap) * stbtt_ScaleForMappingEmToPixels(&info_, size);
    }

  private:
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo info_{};
    bool valid_ = false;
};

class FontTest : public testing::Test {
  protected:
    // The font is baked once for the suite because the tests only read it. The raw pointer owns it
    // from release() until TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        std::string error;
        font_ = Font::LoadDefault(kBakeSize, error).release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    // Runs before each test, so no test body dereferences a null font when loading failed.
    void SetUp() override { ASSERT_NE(font_, nullptr) << "DejaVu Sans is needed: install fonts-dejavu-core"; }

    // The face is read from disk on first use and then kept for the whole run; returning a
    // reference avoids copying it.
    static const ReferenceFace& Regular() {
        static const ReferenceFace face(std::string(TD_FONT_DIR) + "/DejaVuSans.ttf");
        return face;
    }
    static const ReferenceFace& Bold() {
        static const ReferenceFace face(std::string(TD_FONT_DIR) + "/DejaVuSans-Bold.ttf");
        return face;
    }

    // Static because the suite-wide setup has no test object to store it in, and a new object is
    // made for each test.
    static Font* font_;
};
Font* FontTest::font_ = nullptr;

struct MeasureCase {
    std::string text;           // UTF-8
    std::u32string codepoints;  // what the reference measures
};

TEST_F(FontTest, MeasuredWidthIsTheSumOfAdvances) {
    ASSERT_TRUE(Regular().valid());
    // The euro case is split into two literals because a hex escape takes every hex digit that
    // follows: written as one, \xAC5 would be read as a single number too large for a char. The
    // stray \xE9 in the case above it can stand alone since the string ends there.
    const std::vector<MeasureCase> cases{
        {"Hello, World", U"Hello, World"},
        {"Wave 12/40  +150", U"Wave 12/40  +150"},
        {"caf\xC3\xA9 \xC2\xBD", U"caf\u00E9 \u00BD"},  // Latin-1 through UTF-8
        {"caf\xE9", U"caf\u00E9"},                      // a stray Latin-1 byte
        {"\xE2\x82\xAC"
         "5",
         U"?5"},  // outside the atlas: '?'
    };
    for (const MeasureCase& c : cases) {
        // One size below the bake size, one half of it and one above it, so that scaling is
        // checked in both directions.
        for (float size : {12.0f, 16.0f, 40.0f}) {
            const glm::vec2 measured = font_->MeasureText(c.text, size);
            EXPECT_NEAR(measured.x, Regular().Width(c.codepoints, size), 1e-3f) << c.text << " at " << size;
            EXPECT_NEAR(measured.y, Regular().LineHeight(size), 1e-3f) << c.text << " at " << size;
        }
    }
}

TEST_F(FontTest, MeasureScalesLinearlyWithSize) {
    const glm::vec2 small = font_->MeasureText("Build Tower", 14.0f);
    const glm::vec2 large = font_->MeasureText("Build Tower", 28.0f);
    EXPECT_GT(small.x, 0.0f);
    EXPECT_NEAR(large.x, 2.0f * small.x, 1e-3f);
    EXPECT_NEAR(large.y, 2.0f * small.y, 1e-3f);
}

TEST_F(FontTest, MeasureTakesTheWidestLineAndCountsLines) {
    // The final newline opens a third, empty line, so the height is three lines although two have
    // text. Empty text has no width but still counts as one line high.
    const glm::vec2 measured = font_->MeasureText("ab\ncdefg\n", 20.0f);
    EXPECT_NEAR(measured.x, font_->MeasureText("cdefg", 20.0f).x, 1e-4f);
    EXPECT_NEAR(measured.y, 3.0f * font_->LineHeight(20.0f), 1e-4f);
    EXPECT_EQ(font_->MeasureText("", 20.0f).x, 0.0f);
    EXPECT_NEAR(font_->MeasureText("", 20.0f).y, font_->LineHeight(20.0f), 1e-4f);
}

TEST_F(FontTest, AlignmentShiftsEachLineAroundTheAnchor) {
    TextLayoutOptions options;
    options.size = 24.0f;
    const std::string text = "Lives\nGold 250";
    const TextLayout left = font_->Layout(text, options);
    ASSERT_EQ(left.lineCount, 2);
    // Each line is measured alone because alignment moves a line by its own width, not by that of
    // the widest line.
    const float lineWidths[2] = {font_->MeasureText("Lives", 24.0f).x,
                                 font_->MeasureText("Gold 250", 24.0f).x};
    // Quads come in text order, so quads 0 to 4 belong to the first line and the rest to the
    // second.
    const std::size_t firstLineQuads = 5;  // "Lives": every glyph is visible

    for (auto [alignment, fraction] :
         {std::pair{TextAlignment::Center, 0.5f}, std::pair{TextAlignment::Right, 1.0f}}) {
        options.alignment = alignment;
        const TextLayout aligned = font_->Layout(text, options);
        ASSERT_EQ(aligned.quads.size(), left.quads.size());
        EXPECT_EQ(aligned.size, left.size);
        for (std::size_t q = 0; q < left.quads.size(); ++q) {
            const float shift = -fraction * lineWidths[q < firstLineQuads ? 0 : 1];
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(aligned.quads[q].corners[c].x, left.quads[q].corners[c].x + shift, 1e-3f);
                EXPECT_NEAR(aligned.quads[q].corners[c].y, left.quads[q].corners[c].y, 1e-3f);
            }
        }
    }
}

TEST_F(FontTest, LineBreakMovesDownByOneLineHeight) {
    TextLayoutOptions options;
    options.size = 30.0f;
    const TextLayout layout = font_->Layout("A\nA", options);
    ASSERT_EQ(layout.quads.size(), 2u);
    EXPECT_NEAR(layout.size.y, 2.0f * font_->LineHeight(30.0f), 1e-4f);
    // The y axis points up in a layout, so the second line has smaller y values. The same letter
    // on both lines makes every corner comparable.
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(layout.quads[1].corners[c].x, layout.quads[0].corners[c].x, 1e-4f);
        EXPECT_NEAR(layout.quads[1].corners[c].y, layout.quads[0].corners[c].y - layout.lineHeight, 1e-4f);
    }
    // The first line hangs below the anchor: the cap of 'A' is under y = 0, the baseline at -ascent.
    EXPECT_LE(layout.quads[0].corners[2].y, 0.0f);
    // The letter stands on the baseline, so its bottom corner should be near -ascent; the
    // tolerance of 2 leaves room for a box slightly larger than the outline.
    EXPECT_NEAR(layout.quads[0].corners[0].y, -layout.ascent, 2.0f);
}

TEST_F(FontTest, WrapWidthBreaksAtTheLastSpaceThatFits) {
    TextLayoutOptions options;
    options.size = 16.0f;
    // The extra half unit keeps rounding from pushing "to" onto the next line, and is far too
    // narrow to let "level" in, so the break has one possible place.
    options.wrapWidth = font_->MeasureText("Upgrade to", 16.0f).x + 0.5f;
    const TextLayout layout = font_->Layout("Upgrade to level two", options);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_NEAR(layout.size.x, font_->MeasureText("Upgrade to", 16.0f).x, 1e-3f);
    // The dropped space leaves "level two" as wide as measured alone.
    options.wrapWidth = 0.0f;
    options.alignment = TextAlignment::Left;
    const TextLayout unwrapped = font_->Layout("Upgrade to level two", options);
    EXPECT_EQ(unwrapped.lineCount, 1);
    // The count matches although one space was dropped at the break, because a space makes no
    // quad; a lost or doubled letter would show here.
    EXPECT_EQ(unwrapped.quads.size(), layout.quads.size());
}

TEST_F(FontTest, RichTextUsesBoldAdvancesColoursAndShearsItalics) {
    ASSERT_TRUE(font_->HasBold());
    ASSERT_TRUE(Bold().valid());
    TextLayoutOptions options;
    options.size = 20.0f;
    options.richText = true;
    options.color = {1, 1, 1, 1};

    // The upper-case tag must work as well. The width is compared with the separate bold file and
    // must also exceed the regular width, so bold drawn with regular advances fails.
    const TextLayout bold = font_->Layout("<B>Boss</B>", options);
    EXPECT_NEAR(bold.size.x, Bold().Width(U"Boss", 20.0f), 1e-3f);
    EXPECT_GT(bold.size.x, font_->MeasureText("Boss", 20.0f).x);

    const TextLayout mixed = font_->Layout("<color=#ff000080>H</color><I>H</I>", options);
    ASSERT_EQ(mixed.quads.size(), 2u);
    // The last two hex digits are alpha: 80 is 128, which gives 128 / 255, about 0.5. The second
    // letter follows the closing tag and must be back to the white of the options.
    EXPECT_EQ(mixed.quads[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(mixed.quads[1].color, glm::vec4(1.0f));
    const GlyphQuad& upright = mixed.quads[0];
    const GlyphQuad& italic = mixed.quads[1];
    EXPECT_FLOAT_EQ(upright.corners[3].x, upright.corners[0].x);
    // Corner 0 is bottom left and corner 3 top left, so the top moves right in proportion to the
    // glyph's height. With a shear of 0.2, a glyph 15 high would lean by 3.
    const float height = italic.corners[3].y - italic.corners[0].y;
    EXPECT_NEAR(italic.corners[3].x - italic.corners[0].x, options.italicShear * height, 1e-3f);
    // Shear leans the glyph; it does not change the advance.
    EXPECT_NEAR(mixed.size.x, 2.0f * font_->MeasureText("H", 20.0f).x, 1e-3f);
}

TEST_F(FontTest, PlainLayoutShowsTagsAsText) {
    // Rich text is left at its default, and the tag characters must then be laid out and measured
    // like other letters.
    TextLayoutOptions options;
    options.size = 16.0f;
    const TextLayout layout = font_->Layout("<B>x</B>", options);
    EXPECT_NEAR(layout.size.x, font_->MeasureText("<B>x</B>", 16.0f).x, 1e-4f);
}

TEST_F(FontTest, GlyphQuadsSampleInkFromTheAtlas) {
    ASSERT_GT(font_->AtlasWidth(), 0);
    ASSERT_EQ(font_->AtlasPixels().size(),
              static_cast<std::size_t>(font_->AtlasWidth()) * static_cast<std::size_t>(font_->AtlasHeight()));
    TextLayoutOptions options;
    options.size = kBakeSize;
    const TextLayout layout = font_->Layout("M", options);
    ASSERT_EQ(layout.quads.size(), 1u);
    const GlyphQuad& quad = layout.quads[0];
    // At the bake size a quad covers exactly its atlas rectangle.
    EXPECT_NEAR(quad.corners[1].x - quad.corners[0].x, (quad.uvs[1].x - quad.uvs[0].x) * font_->AtlasWidth(),
                1e-3f);
    // The v coordinate grows downwards through the atlas while layout y grows upwards, so the
    // bottom corner has the larger v and the order of the subtraction is reversed.
    EXPECT_NEAR(quad.corners[3].y - quad.corners[0].y, (quad.uvs[0].y - quad.uvs[3].y) * font_->AtlasHeight(),
                1e-3f);

    // Corner 3 is the top left and so holds the smallest u and v; corner 1 is the bottom right and
    // holds the largest. Together they give the glyph's pixel box in the atlas.
    const int x0 = static_cast<int>(quad.uvs[3].x * font_->AtlasWidth());
    const int y0 = static_cast<int>(quad.uvs[3].y * font_->AtlasHeight());
    const int x1 = static_cast<int>(quad.uvs[1].x * font_->AtlasWidth());
    const int y1 = static_cast<int>(quad.uvs[1].y * font_->AtlasHeight());
    int inked = 0, total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++total;
            // A texel counts as ink when its coverage byte is above half. The cast to size_t comes
            // before the multiplication, so the index is not computed in int.
            inked += font_->AtlasPixels()[static_cast<std::size_t>(y) * font_->AtlasWidth() + x] > 128;
        }
    }
    // An 'M' fills a good part of its box, but not all of it.
    EXPECT_GT(inked, total / 5);
    EXPECT_LT(inked, total);

    // The middle texel of the box is compared between the two forms of the atlas: the coverage
    // byte must come back as alpha, divided by 255.
    const TextureData rgba = font_->AtlasAsRgba();
    EXPECT_EQ(rgba.GetPixel(x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2).w,
              font_->AtlasPixels()[static_cast<std::size_t>(y0 + (y1 - y0) / 2) * font_->AtlasWidth() + x0 +
                                   (x1 - x0) / 2] /
                  255.0f);
}

// A null result must come with a message in each of three cases: no such file, a file that is no
// font, and a good font with size 0. The first two messages have to name the file. The error text
// is cleared in between, so an old message cannot satisfy a later check.
TEST(FontLoad, MissingOrBrokenFileIsReportedByName) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/Nothing.ttf", "", 32.0f, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/Nothing.ttf"), std::string::npos) << error;

    const std::string junk = std::string(TD_BINARY_DIR) + "/not-a-font.ttf";
    std::ofstream(junk) << "this is not a font file at all";
    error.clear();
    EXPECT_EQ(Font::Load(junk, "", 32.0f, error), nullptr);
    EXPECT_NE(error.find("not-a-font.ttf"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(Font::Load(std::string(TD_FONT_DIR) + "/DejaVuSans.ttf", "", 0.0f, error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A missing bold file is no failure: the font loads, reports that it has no bold face, and answers
// requests for bold with the regular advances.
TEST(FontLoad, MissingBoldFaceFallsBackToRegular) {
    std::string error;
    const auto font =
        Font::Load(std::string(TD_FONT_DIR) + "/DejaVuSans.ttf", "/nonexistent/Bold.ttf", 24.0f, error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_FALSE(font->HasBold());
    EXPECT_EQ(font->Advance(U'W', 24.0f, Font::Face::Bold), font->Advance(U'W', 24.0f, Font::Face::Regular));
}

// The first text holds sequences of one, two, three and four bytes. In the second, E9 announces a
// three-byte sequence, but neither the letter t nor the end of the text continues it, so the byte
// is read alone as U+00E9 and decoding resumes at the next byte.
TEST(Utf8, DecodesValidSequencesAndReadsStrayBytesAsLatin1) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              std::u32string(U"A\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(DecodeUtf8("\xE9t\xE9"), std::u32string(U"\u00E9t\u00E9"));
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), std::u32string(U"\u00C0\u0080"));  // overlong NUL
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), std::u32string(U"\u00E2\u0082"));  // cut short
}

}  // namespace
}  // namespace td::engine
