/*
 * Checks TextureData's pixel access and its generated pictures: grid, soft circle, ring and sky
 * panorama. Colours go in as floats but are stored as four bytes per pixel, so in-between values
 * are compared with a tolerance of 1/255 while 0 and 1 come back exactly. The picture tests sample
 * a few telling pixels instead of comparing whole images.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "engine/render/TextureData.h"

namespace td::engine {
namespace {

TEST(TextureData, PixelsRoundTripAndIgnoreOutOfRange) {
    TextureData texture(4, 3, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(texture.pixels.size(), 4u * 3u * 4u);
    texture.SetPixel(3, 2, {1.0f, 0.5f, 0.0f, 0.25f});
    const glm::vec4 read = texture.GetPixel(3, 2);
    EXPECT_NEAR(read.x, 1.0f, 1e-6f);
    EXPECT_NEAR(read.y, 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR(read.w, 0.25f, 1.0f / 255.0f);
    // Row-major, bottom row first: (3, 2) is the last pixel.
    EXPECT_EQ(texture.pixels[texture.pixels.size() - 4], 255);
    // In a texture 4 wide, x = 4 would fall on the next row and x = -1 before the buffer if the
    // index were not checked. Such writes are dropped and such reads give all zeros.
    texture.SetPixel(4, 0, glm::vec4(1.0f));
    texture.SetPixel(-1, 0, glm::vec4(1.0f));
    EXPECT_EQ(texture.GetPixel(4, 0), glm::vec4(0.0f));
    EXPECT_EQ(texture.GetPixel(0, 0), glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(TextureData(0, 5).Empty());
    EXPECT_TRUE(TextureData(-3, 5).pixels.empty());
}

struct GridCase {
    int size;
    int lineWidth;
};

class GridTexture : public testing::TestWithParam<GridCase> {};

// The line is split between opposite edges of the cell, so that repeated cells join into one line
// of the full width.
TEST_P(GridTexture, LinesAroundTheCellJoinToTheRequestedWidth) {
    const auto [size, lineWidth] = GetParam();
    const glm::vec4 line{1, 1, 1, 1}, background{0.1f, 0.3f, 0.1f, 0.0f};
    const TextureData grid = TextureData::Grid(size, lineWidth, line, background);
    ASSERT_EQ(grid.width, size);
    ASSERT_EQ(grid.height, size);
    // Across a row through the middle, line pixels sit at both ends and, tiled, add up to one line.
    int onRow = 0, onColumn = 0;
    for (int i = 0; i < size; ++i) {
        // Each comparison adds 0 or 1, which counts the line pixels.
        onRow += grid.GetPixel(i, size / 2) == line;
        onColumn += grid.GetPixel(size / 2, i) == line;
    }
    EXPECT_EQ(onRow, lineWidth);
    EXPECT_EQ(onColumn, lineWidth);
    EXPECT_EQ(grid.GetPixel(0, 0), line);
    // A line of width 1 cannot be split: its only pixel lies at the low edge, so the far corner
    // shows background.
    EXPECT_EQ(grid.GetPixel(size - 1, size - 1), lineWidth > 1 ? line : grid.GetPixel(size / 2, size / 2));
    EXPECT_NEAR(glm::distance(grid.GetPixel(size / 2, size / 2), background), 0.0f, 1.0f / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(Widths, GridTexture,
                         testing::Values(GridCase{64, 1}, GridCase{64, 2}, GridCase{64, 5},
                                         GridCase{128, 8}));

TEST(SoftCircleTexture, AlphaFallsFromCentreToRim) {
    for (float hardness : {0.0f, 0.5f, 0.95f}) {
        const TextureData circle = TextureData::SoftCircle(64, hardness);
        // An even width has no pixel exactly in the middle, hence the tolerance.
        EXPECT_NEAR(circle.GetPixel(32, 32).w, 1.0f, 0.02f) << hardness;
        EXPECT_EQ(circle.GetPixel(0, 0).w, 0.0f) << "corners lie outside the disc";
        // This pixel is 25.5 from the centre on each axis, about 36 in a straight line, which is
        // outside the radius of 32.
        EXPECT_EQ(circle.GetPixel(6, 6).w, 0.0f);
        // Starts above any possible alpha so that the first comparison passes.
        float previous = 2.0f;
        for (int x = 32; x < 64; ++x) {
            const float alpha = circle.GetPixel(x, 32).w;
            EXPECT_LE(alpha, previous) << "hardness " << hardness << " x " << x;
            previous = alpha;
        }
        EXPECT_EQ(circle.GetPixel(40, 32).x, 1.0f) << "colour stays white for tinting";
    }
    // A harder edge keeps more of the disc opaque.
    EXPECT_GT(TextureData::SoftCircle(64, 0.9f).GetPixel(52, 32).w,
              TextureData::SoftCircle(64, 0.0f).GetPixel(52, 32).w);
}

TEST(RingTexture, OpaqueOnlyNearTheRim) {
    const TextureData ring = TextureData::Ring(128, 0.1f);
    EXPECT_EQ(ring.GetPixel(64, 64).w, 0.0f);
    // About 0.63 of the way to the rim, still inside the hole.
    EXPECT_EQ(ring.GetPixel(64 + 40, 64).w, 0.0f);
    EXPECT_GT(ring.GetPixel(64 + 60, 64).w, 0.9f);  // 0.94 of the radius
    EXPECT_EQ(ring.GetPixel(0, 0).w, 0.0f);
}

TEST(SkyPanorama, BlendsGroundHorizonAndZenithWithAGlowTowardsTheSun) {
    const glm::vec4 zenith{0.1f, 0.3f, 0.8f, 1}, horizon{0.7f, 0.8f, 0.9f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
    const glm::vec4 glow{1.0f, 0.7f, 0.3f, 1.0f};
    // Rows run from the ground at 0 to the zenith at 63, with the horizon halfway at 32. The sun's
    // 90 degrees map to column 90 / 360 * 128 = 32, and its opposite is column 96.
    const TextureData sky = TextureData::SkyPanorama(128, 64, zenith, horizon, ground, glow, 90.0f);
    const auto near = [](glm::vec4 a, glm::vec4 b) { return glm::distance(a, b) < 0.03f; };
    EXPECT_TRUE(near(sky.GetPixel(0, 0), ground));
    EXPECT_TRUE(near(sky.GetPixel(100, 63), zenith));
    // At the horizon, the column facing the sun (90 degrees = a quarter of the width) glows,
    // the opposite one keeps the plain horizon colour.
    const glm::vec4 sunSide = sky.GetPixel(32, 32), farSide = sky.GetPixel(96, 32);
    EXPECT_LT(glm::distance(farSide, horizon), 0.1f);
    EXPECT_GT(glm::distance(sunSide, horizon), 0.2f);
    // The glow has more red than the horizon, 1.0 against 0.7, so red must rise towards the sun.
    EXPECT_GT(sunSide.x, farSide.x + 0.1f);
}

}  // namespace
}  // namespace td::engine
