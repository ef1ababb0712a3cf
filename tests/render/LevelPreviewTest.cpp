/*
 * Paints previews of game levels and judges them by their pixels: whether the palette colours of
 * ground, roads and platforms cover enough of the picture, and whether a bad scene file yields the
 * placeholder. Near compares one pixel with a colour and CountNear adds up the matches over a
 * picture. The log, the data root and TextureLibrary are process-wide, so a test that counts log
 * entries has to start from an empty log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/render/TextureLibrary.h"
#include "frontend/LevelPreview.h"

#ifdef TD_HAS_WINDOW
#include "engine/platform/png/Screenshot.h"
#endif

namespace td::test {
namespace {

using engine::TextureData;

// Alpha is ignored and each colour channel has to differ by less than the tolerance. With 0.05, a
// green of 0.53 accepts 0.49 but rejects 0.59.
bool Near(glm::vec4 pixel, glm::vec3 color, float tolerance = 0.05f) {
    return glm::all(glm::lessThan(glm::abs(glm::vec3(pixel) - color), glm::vec3(tolerance)));
}

int CountNear(const TextureData& image, glm::vec3 color) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) count += Near(image.GetPixel(x, y), color);
    return count;
}

using LevelPreviewTest = ProcessTest;

TEST_F(LevelPreviewTest, EachShippedLevelIsPaintedFromItsFileWithItsGroundRoadsAndPlatforms) {
    // Colours of each level's own palette (lit from above, tops keep their colour).
    struct Case {
        const char* scene;
        glm::vec3 ground, road, platform;
    };
    const Case cases[] = {
        {"Demo_Linear", {0.35f, 0.53f, 0.26f}, {0.68f, 0.58f, 0.42f}, {0.62f, 0.61f, 0.58f}},
        {"Demo_LinearLoop", {0.5f, 0.56f, 0.3f}, {0.6f, 0.46f, 0.34f}, {0.66f, 0.62f, 0.6f}},
        {"Demo_BranchingPath", {0.74f, 0.61f, 0.43f}, {0.6f, 0.42f, 0.3f}, {0.72f, 0.64f, 0.5f}},
        {"Demo_Platform", {0.84f, 0.87f, 0.91f}, {0.56f, 0.6f, 0.66f}, {0.5f, 0.54f, 0.6f}},
    };
    // Equal pixel buffers collapse into one element, so the set reaches the number of cases only
    // if no two pictures are identical.
    std::set<std::vector<std::uint8_t>> pictures;
#ifdef TD_HAS_WINDOW
    TextureData sheet(LevelPreview::kWidth * 2, LevelPreview::kHeight * 2);
#endif
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.scene);
        LevelPreview::Layout layout;
        std::string error;
        // The file is read and laid out here apart from Paint, because these calls give an error
        // text to print, while Paint answers a bad file with the placeholder.
        const auto file = engine::Resources::ReadJson(std::string("scenes/") + c.scene, &error);
        ASSERT_TRUE(file) << error;
        ASSERT_TRUE(LevelPreview::ReadLayout(*file, layout, error)) << error;
        EXPECT_TRUE(layout.fromCamera) << "seen as the level's camera sees it";

        const TextureData image = LevelPreview::Paint(c.scene);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(engine::Log::Entries().empty()) << engine::Log::Entries().front().text;
        ASSERT_EQ(image.width, LevelPreview::kWidth);
        ASSERT_EQ(image.height, LevelPreview::kHeight);
        pictures.insert(image.pixels);
        // The limits are fractions of the area, so they hold for another preview size too. A
        // picture of 120 by 75 has 9000 pixels and would need more than 1500 of ground, 45 of road
        // and 90 of platform.
        const int area = image.width * image.height;
        EXPECT_GT(CountNear(image, c.ground), area / 6) << "the ground";
        EXPECT_GT(CountNear(image, c.road), area / 200) << "the roads";
        EXPECT_GT(CountNear(image, c.platform), area / 100) << "the build platforms";
#ifdef TD_HAS_WINDOW
        // Copies the picture into a sheet of two by two: cases 0 and 1 go to row 1, cases 2 and 3
        // to row 0.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                sheet.SetPixel(static_cast<int>(i % 2) * image.width + x,
                               static_cast<int>(1 - i / 2) * image.height + y, image.GetPixel(x, y));
#endif
    }
    EXPECT_EQ(pictures.size(), std::size(cases)) << "every level looks different";
#ifdef TD_HAS_WINDOW
    std::string error;
    EXPECT_TRUE(engine::SavePng(std::string(TD_BINARY_DIR) + "/level-previews.png", sheet, error)) << error;
#endif

    // Demo_Linear's middle road runs south to north through the middle: down the picture's middle.
    const TextureData linear = LevelPreview::Paint("Demo_Linear");
    // Samples the centre column over the middle half of the height. At a height of 100 these are
    // rows 25 to 74, and more than 40 of the 50 must be road.
    int roadRows = 0;
    for (int y = linear.height / 4; y < linear.height * 3 / 4; ++y)
        roadRows += Near(linear.GetPixel(linear.width / 2, y), cases[0].road);
    EXPECT_GT(roadRows, linear.height / 2 * 8 / 10);
}

TEST_F(LevelPreviewTest, ALevelWithoutACameraIsSeenStraightDownWithNorthUp) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/previews");
    const TextureData image = LevelPreview::Paint("Crossroads", 200, 200);
    EXPECT_TRUE(engine::Log::Entries().empty());
    const glm::vec3 road{0.9f, 0.1f, 0.1f}, ground{0.2f, 0.6f, 0.2f};
    // The 200 pixels cover 20 units plus a margin of 4 percent, about 9.6 pixels per unit. Six
    // units north of the centre is therefore row 157, six units south row 42.
    const float pixelsPerUnit = 200.0f / (20.0f * 1.04f);
    const int north = static_cast<int>(100 + 6 * pixelsPerUnit),
              south = static_cast<int>(100 - 6 * pixelsPerUnit);
    for (int x : {20, 100, 180}) {
        EXPECT_TRUE(Near(image.GetPixel(x, north), road, 0.1f)) << "road at x " << x;
        EXPECT_TRUE(Near(image.GetPixel(x, south), ground, 0.1f)) << "inactive and disabled parts stay out";
        EXPECT_TRUE(Near(image.GetPixel(x, 100), ground, 0.1f));
    }
}

TEST_F(LevelPreviewTest, AMissingOrBrokenLevelFileGivesAWarningAndThePlaceholder) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/previews");
    struct Case {
        const char* scene;
        const char* reason;  // in the warning after the level's name
    };
    const Case cases[] = {
        {"NoSuchLevel", "missing data file"},
        {"Broken", "Broken.json: malformed JSON"},
        {"BadMesh", "objects/Ground: unknown mesh \"teapot\""},
        {"BadPosition", "objects/Road: 'position' is not three numbers"},
        {"Empty", "nothing to draw"},
        {"../Main", "scenes/../Main"},
    };
    const TextureData placeholder = LevelPreview::Placeholder(120, 75);
    EXPECT_FALSE(placeholder.Empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Without this, the warning of the previous case would still be counted and the check for
        // exactly one entry would fail.
        engine::Log::Clear();
        const TextureData image = LevelPreview::Paint(c.scene, 120, 75);
        EXPECT_EQ(image.pixels, placeholder.pixels);
        ASSERT_EQ(engine::Log::Entries().size(), 1u);
        const std::string text = engine::Log::Entries().front().text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind(std::string("FRONTEND: no preview of level '") + c.scene + "': ", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

TEST_F(LevelPreviewTest, APreviewIsPaintedOnceUnderItsNameAndOnlyPreviewNamesArePainted) {
    EXPECT_EQ(LevelPreview::PreviewName("Demo_Linear"), "preview_Demo_Linear");
    EXPECT_EQ(LevelPreview::SceneOf("preview_Demo_Linear"), "Demo_Linear");
    EXPECT_EQ(LevelPreview::SceneOf("preview_"), "");
    EXPECT_EQ(LevelPreview::SceneOf("perk_damage"), "");

    EXPECT_FALSE(LevelPreview::RequireSprite("perk_damage"));
    EXPECT_EQ(engine::TextureLibrary::Find("perk_damage"), nullptr);

    const auto start = std::chrono::steady_clock::now();
    for (const char* scene : {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath", "Demo_Platform"})
        EXPECT_TRUE(LevelPreview::RequireSprite(std::string("preview_") + scene));
    // The time is printed but not checked, so a slow machine cannot fail the test.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("four level previews painted in %.1f ms\n", ms);

    const engine::TextureLibrary::Entry* entry = engine::TextureLibrary::Find("preview_Demo_Linear");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->image.pixels, LevelPreview::Paint("Demo_Linear").pixels);
    // Kept as a plain number, since the entry behind the pointer could itself change if the
    // picture were painted again.
    const int revision = entry->revision;
    EXPECT_EQ(LevelPreview::Require("Demo_Linear"), "preview_Demo_Linear");
    EXPECT_EQ(engine::TextureLibrary::Find("preview_Demo_Linear")->revision, revision) << "painted once";
}

}  // namespace
}  // namespace td::test
