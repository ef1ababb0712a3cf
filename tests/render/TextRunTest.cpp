/*
 * Checks ParseRichText, which splits a marked-up string into runs of one style, starting from a
 * base colour. Each ParseCase pairs an input with the full list of runs it must give, and a single
 * parameterised test compares the two. Taken together the table sets the grammar: bold, italic and
 * colour tags nest and ignore case, and whatever is not a well-formed tag stays in the text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/TextRun.h"

namespace td::engine {

// googletest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to sit in TextRun's own namespace, outside the unnamed one.
void PrintTo(const TextRun& run, std::ostream* out) {
    *out << "{\"" << run.text << "\" rgba(" << run.color.x << "," << run.color.y << "," << run.color.z << ","
         << run.color.w << ")" << (run.bold ? " bold" : "") << (run.italic ? " italic" : "") << "}";
}

namespace {

const glm::vec4 kBase{0.9f, 0.9f, 0.8f, 1.0f};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

TextRun Plain(std::string text) {
    return {std::move(text), kBase, false, false};
}
TextRun Styled(std::string text, glm::vec4 color, bool bold, bool italic) {
    return {std::move(text), color, bold, italic};
}

struct ParseCase {
    // Becomes part of the test's name, so it must be unique and use only letters and digits.
    std::string name;
    std::string input;
    std::vector<TextRun> expected;
};

class RichTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, ProducesStyledRuns) {
    EXPECT_EQ(ParseRichText(GetParam().input, kBase), GetParam().expected) << GetParam().input;
}

// Hex 80 is 128, hence an alpha of 128/255. Neighbouring pieces of equal style merge, so an empty
// tag pair yields one run "ab". A mismatched close is kept as text and leaves the open tag in
// force.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParse,
    testing::Values(
        ParseCase{"PlainText", "Wave 3", {Plain("Wave 3")}}, ParseCase{"Empty", "", {}},
        ParseCase{"ColourWithAlpha",
                  "<color=#ff000080>-5</color> life",
                  {Styled("-5", {1, 0, 0, 128.0f / 255.0f}, false, false), Plain(" life")}},
        ParseCase{
            "ColourWithoutAlphaIsOpaque", "<color=#0000FF>x</color>", {Styled("x", kBlue, false, false)}},
        ParseCase{"BoldThenItalic",
                  "<B>b</B><I>i</I>",
                  {Styled("b", kBase, true, false), Styled("i", kBase, false, true)}},
        ParseCase{"LowercaseNested",
                  "<b><i>bi</i>b</b>",
                  {Styled("bi", kBase, true, true), Styled("b", kBase, true, false)}},
        ParseCase{"NestedColoursRestoreOuter",
                  "<color=#ff0000>r<color=#0000ff>b</color>r</color>",
                  {Styled("r", kRed, false, false), Styled("b", kBlue, false, false),
                   Styled("r", kRed, false, false)}},
        ParseCase{"StyleInsideColour", "<color=#ff0000><B>x</B></color>", {Styled("x", kRed, true, false)}},
        ParseCase{"UnclosedTagsRunToTheEnd", "a<B>b", {Plain("a"), Styled("b", kBase, true, false)}},
        ParseCase{"EmptyTagsLeaveNoRun", "a<B></B>b", {Plain("ab")}},
        ParseCase{"FiveHexDigitsIsText", "<color=#12345>x", {Plain("<color=#12345>x")}},
        ParseCase{"BadHexIsText", "<color=#gg0000>x</color>", {Plain("<color=#gg0000>x</color>")}},
        ParseCase{"NamedColourIsText", "<color=red>x", {Plain("<color=red>x")}},
        ParseCase{"UnknownTagIsText", "<u>x</u>", {Plain("<u>x</u>")}},
        ParseCase{"StrayCloseIsText", "</B>x", {Plain("</B>x")}},
        ParseCase{"MismatchedCloseIsText", "<B>a</I>", {Styled("a</I>", kBase, true, false)}},
        ParseCase{"ComparisonSigns", "a < b > c", {Plain("a < b > c")}},
        ParseCase{"DoubleOpen", "<<B>x</B>", {Plain("<"), Styled("x", kBase, true, false)}},
        ParseCase{"UnterminatedTag", "cost <B", {Plain("cost <B")}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace td::engine
