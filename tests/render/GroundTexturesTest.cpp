/*
 * Measures the generated ground textures pixel by pixel. One parameterised test runs over a list
 * of surfaces and compares the brightness jump across the wrapped edges with the average jump
 * between neighbours inside; a second test samples chosen pixels of the road and the tile for
 * their drawn features.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/render/GroundTextures.h"

namespace td::engine {
namespace {

// Plain mean of the three colour channels; alpha is left out and checked separately.
float Brightness(const TextureData& t, int x, int y) {
    const glm::vec4 p = t.GetPixel(x, y);
    return (p.x + p.y + p.z) / 3.0f;
}

struct Surface {
    std::string name;
    // A function rather than a picture, so the texture is painted when its test runs and not while
    // the suite is being registered.
    std::function<TextureData()> make;
    bool wrapsAcross = true;  // a road's edges do not join across u
};

// Test listings name the surface instead of dumping its bytes.
void PrintTo(const Surface& surface, std::ostream* out) {
    *out << surface.name;
}

class GroundTextureTest : public ::testing::TestWithParam<Surface> {};

// Near white and opaque so a material's colour sets the palette; the step across each seam is no
// bigger than the steps inside in the same direction, so repeats join without a line.
TEST_P(GroundTextureTest, TintableOpaqueAndSeamless) {
    const TextureData t = GetParam().make();
    // An empty texture would make the averages below divide by zero.
    ASSERT_FALSE(t.Empty());
    double sum = 0.0, stepU = 0.0, stepV = 0.0, seamV = 0.0, seamU = 0.0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            sum += Brightness(t, x, y);
            EXPECT_EQ(t.GetPixel(x, y).w, 1.0f);
            if (x + 1 < t.width) stepU += std::abs(Brightness(t, x + 1, y) - Brightness(t, x, y));
            if (y + 1 < t.height) stepV += std::abs(Brightness(t, x, y + 1) - Brightness(t, x, y));
        }
    // The seam is where a repeat puts the last row next to the first, so those two are compared;
    // seamU does the same with the columns.
    for (int i = 0; i < t.width; ++i) seamV += std::abs(Brightness(t, i, 0) - Brightness(t, i, t.height - 1));
    for (int i = 0; i < t.height; ++i) seamU += std::abs(Brightness(t, 0, i) - Brightness(t, t.width - 1, i));
    // A row of 64 pixels has 63 inner steps, so the sum is averaged over 63 x 64 of them.
    stepU /= (t.width - 1.0) * t.height;
    stepV /= (t.height - 1.0) * t.width;
    EXPECT_GT(sum / (t.width * t.height), 0.6) << "bright enough to tint";
    // An average inner step of 0.02 allows a seam of 0.05; the added 0.01 leaves room for surfaces
    // that hardly vary in this direction.
    EXPECT_LE(seamV / t.width, 2.0 * stepV + 0.01) << "rows join";
    if (GetParam().wrapsAcross) {
        EXPECT_LE(seamU / t.height, 2.0 * stepU + 0.01) << "columns join";
    }
    // A single flat colour would pass both seam checks, so some variation is demanded here.
    EXPECT_GT(stepU + stepV, 0.004) << "not flat: it varies";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GroundTextureTest,
                         ::testing::Values(Surface{"grass", [] { return ground::Grass(64); }},
                                           Surface{"noise", [] { return ground::Noise(64, 4, 0.8f, 7); }},
                                           Surface{"road", [] { return ground::Road(64); }, false},
                                           Surface{"tile", [] { return ground::Tile(64); }},
                                           Surface{"water", [] { return ground::Water(64); }},
                                           Surface{"strata", [] { return ground::Strata(64); }},
                                           Surface{"paving", [] { return ground::Paving(64); }}),
                         [](const ::testing::TestParamInfo<Surface>& info) { return info.param.name; });

TEST(GroundTexture, RoadsHaveKerbsAndTilesAGrooveAndALitBevel) {
    const TextureData road = ground::Road(64);
    const int middle = road.height / 2;
    // Columns 2 and width - 3 (61 of 64) lie equally far from their edges, so both kerbs are
    // probed.
    EXPECT_LT(Brightness(road, 2, middle), Brightness(road, road.width / 2, middle) - 0.15f) << "kerb";
    EXPECT_LT(Brightness(road, road.width - 3, middle), Brightness(road, road.width / 2, middle) - 0.15f);

    const TextureData tile = ground::Tile(64);
    const float face = Brightness(tile, 32, 32);
    EXPECT_LT(Brightness(tile, 1, 32), face - 0.3f) << "groove";
    // Upper-left slopes lit, lower-right ones shaded (rows run bottom first).
    EXPECT_GT(Brightness(tile, 5, 32), face);
    // Column 58 mirrors column 5 (63 - 5), which puts the two probes on opposite bevels of the
    // same tile.
    EXPECT_LT(Brightness(tile, 58, 32), face);
    EXPECT_GT(Brightness(tile, 32, 58), face);
    EXPECT_LT(Brightness(tile, 32, 5), face);
}

}  // namespace
}  // namespace td::engine
