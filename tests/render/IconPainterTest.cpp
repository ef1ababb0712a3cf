/*
 * Paints icons and mesh pictures in memory and checks them by sampling pixels, then tests the
 * library that stores textures by name. Symbols, named icons, object templates and lists of
 * painted meshes each go through their own IconPainter call and come back as TextureData. The
 * library tests tie in with these, since an unknown sprite name is turned into the icon that
 * IconPainter::Named paints. With a window build, some pictures are also saved as PNG files for a
 * person to view. Library entries are shared state, which its fixture resets before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/IconPainter.h"
#include "engine/render/MeshPictureView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PaintedMesh.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"

#ifdef TD_HAS_WINDOW
#include "engine/platform/png/Screenshot.h"
#endif

namespace td::engine {
namespace {

constexpr int kSize = 64;

// Half alpha is the limit, so faint edge pixels do not count as covered.
bool Opaque(glm::vec4 c) {
    return c.w > 0.5f;
}

// Smallest box round the pixels with some alpha, as (min x, min y, max x, max y).
glm::ivec4 InkBounds(const TextureData& image) {
    // Starts inside out so the first inked pixel sets all four sides. A blank picture keeps this
    // value, which gives a negative extent and so fails the size check of the caller.
    glm::ivec4 box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.GetPixel(x, y).w > 0.1f)
                box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
    return box;
}

TEST(IconPainterTest, SymbolsShowTheirShapeOnARoundedPlate) {
    // Yellow on dark blue: red and blue alone tell symbol from plate, which isInk below relies on.
    SymbolIcon icon;
    icon.color = {1.0f, 0.8f, 0.1f, 1.0f};
    icon.background = {0.1f, 0.1f, 0.3f, 1.0f};
    struct Case {
        IconShape shape;
        // False for the shapes that are open or off to one side in the middle: ring, chevron and
        // flag.
        bool inkAtCentre;
        glm::vec2 inkElsewhere;  // a point (0..1 of the picture) covered by the symbol
    };
    const Case cases[] = {
        {IconShape::Disc, true, {0.5f, 0.75f}},     {IconShape::Ring, false, {0.5f, 0.78f}},
        {IconShape::Square, true, {0.7f, 0.7f}},    {IconShape::Diamond, true, {0.5f, 0.78f}},
        {IconShape::Triangle, true, {0.5f, 0.72f}}, {IconShape::Hexagon, true, {0.25f, 0.5f}},
        {IconShape::Star, true, {0.5f, 0.78f}},     {IconShape::Cross, true, {0.5f, 0.25f}},
        {IconShape::Shield, true, {0.3f, 0.72f}},   {IconShape::Bolt, true, {0.42f, 0.55f}},
        {IconShape::Drop, true, {0.5f, 0.72f}},     {IconShape::Chevron, false, {0.5f, 0.68f}},
        {IconShape::Heart, true, {0.37f, 0.59f}},   {IconShape::Flag, false, {0.44f, 0.64f}},
    };
    // Fails when a shape is added to the enum without a row here.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(EnumNames<IconShape>::count));
    // Holds the raw bytes of each picture; equal pictures collapse into one entry, so the final
    // size counts the distinct ones.
    std::set<std::vector<std::uint8_t>> pictures;
    for (const Case& c : cases) {
        icon.shape = c.shape;
        const TextureData image = IconPainter::Symbol(icon, kSize);
        const char* name = EnumNames<IconShape>::names[static_cast<int>(c.shape)];
        ASSERT_EQ(image.width, kSize);
        ASSERT_EQ(image.height, kSize);
        pictures.insert(image.pixels);
        // The plate's rounded corners are clear; its edge is the plate colour.
        EXPECT_EQ(image.GetPixel(0, 0).w, 0.0f) << name;
        EXPECT_EQ(image.GetPixel(kSize - 1, kSize - 1).w, 0.0f) << name;
        // Column 3 at half height lies inside the plate but left of the symbol.
        const glm::vec4 edge = image.GetPixel(3, kSize / 2);
        EXPECT_TRUE(Opaque(edge)) << name;
        EXPECT_LT(edge.x, 0.2f) << name << ": plate, not symbol";
        // Takes a point as a fraction of the picture: {0.5, 0.75} reads pixel (32, 48). The icon
        // colour (1, 0.8, 0.1) passes the limits, and the plate (0.1, 0.1, 0.3) already fails on
        // red.
        const auto isInk = [&](glm::vec2 at) {
            const glm::vec4 p =
                image.GetPixel(static_cast<int>(at.x * kSize), static_cast<int>(at.y * kSize));
            return p.x > 0.7f && p.y > 0.5f && p.z < 0.3f;
        };
        EXPECT_EQ(isInk({0.5f, 0.5f}), c.inkAtCentre) << name;
        EXPECT_TRUE(isInk(c.inkElsewhere)) << name;
    }
    EXPECT_EQ(pictures.size(), std::size(cases)) << "every shape looks different";
#ifdef TD_HAS_WINDOW
    // A sheet of every shape, for a person to look at.
    TextureData sheet(kSize * static_cast<int>(std::size(cases)), kSize);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        icon.shape = cases[i].shape;
        const TextureData image = IconPainter::Symbol(icon, kSize);
        // Picture i starts at column i * 64, so the fourteen shapes fill a strip of 896 x 64.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                sheet.SetPixel(static_cast<int>(i) * kSize + x, y, image.GetPixel(x, y));
    }
    std::string error;
    EXPECT_TRUE(SavePng(std::string(TD_BINARY_DIR) + "/icon-symbols.png", sheet, error)) << error;
#endif

    // No plate: only the symbol and its rim have alpha.
    icon.shape = IconShape::Disc;
    // Only the alpha is cleared; the same edge pixel that was opaque plate above must now be
    // empty.
    icon.background.w = 0.0f;
    const TextureData bare = IconPainter::Symbol(icon, kSize);
    EXPECT_EQ(bare.GetPixel(3, kSize / 2).w, 0.0f);
    EXPECT_TRUE(Opaque(bare.GetPixel(kSize / 2, kSize / 2)));
}

TEST(IconPainterTest, NamedIconsAreRepeatableAndTellNamesApart) {
    const std::vector<std::string> names = {"rsc_gold", "rsc_crystal", "ability_storm", "perk_damage",
                                            "perk_range"};
    std::set<std::vector<std::uint8_t>> pictures;
    for (const std::string& name : names) {
        const TextureData first = IconPainter::Named(name);
        // Paints the name a second time: the pixels must depend on the name alone, or an icon
        // would change from one run of the painter to the next.
        EXPECT_EQ(first.pixels, IconPainter::Named(name).pixels) << name;
        pictures.insert(first.pixels);
    }
    // Two names with the same picture would leave fewer entries than names.
    EXPECT_EQ(pictures.size(), names.size());
}

class TemplateIconTest : public test::ProcessTest {
  protected:
    // Adds a coloured primitive as a child of parent and returns its renderer, so that a test can
    // go on to change it.
    static MeshRenderer* Part(GameObject* parent, const char* name, PrimitiveMesh mesh, glm::vec3 position,
                              glm::vec3 scale, glm::vec4 color) {
        GameObject* object = World::CreateTemplate(name);
        object->transform()->SetParent(parent->transform(), false);
        // Set after SetParent, so these local values hold whatever parenting does to the
        // transform.
        object->transform()->localPosition = position;
        object->transform()->localScale = scale;
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->color = color;
        return renderer;
    }
};

TEST_F(TemplateIconTest, ATemplateIsPaintedInItsOwnColoursAndFramed) {
    GameObject* tower = World::CreateTemplate("Tower");
    tower->transform()->localPosition = {100, 5, -40};  // where the template sits does not matter
    Part(tower, "Base", PrimitiveMesh::Box, {0, 0, 0}, {2, 1, 2}, {0.9f, 0.1f, 0.1f, 1});
    Part(tower, "Barrel", PrimitiveMesh::Cylinder, {0, 1.5f, 0}, {0.5f, 2, 0.5f}, {0.1f, 0.9f, 0.1f, 1});
    // Blue is used only by parts that must stay out, so a single blue pixel betrays them. They lie
    // well outside the tower, at height 4 here and 3 to the side below.
    MeshRenderer* hidden =
        Part(tower, "Hidden", PrimitiveMesh::Sphere, {0, 4, 0}, glm::vec3(3), {0.1f, 0.1f, 0.9f, 1});
    hidden->SetEnabled(false);
    GameObject* off = World::CreateTemplate("Off");
    off->transform()->SetParent(tower->transform(), false);
    // The second way of hiding: the renderer under this object stays enabled, and only its parent
    // is inactive.
    off->SetActive(false);
    Part(off, "InOff", PrimitiveMesh::Box, {3, 0, 0}, glm::vec3(2), {0.1f, 0.1f, 0.9f, 1});

    const TextureData icon = IconPainter::Template(*tower, kSize);
#ifdef TD_HAS_WINDOW
    std::string error;
    EXPECT_TRUE(SavePng(std::string(TD_BINARY_DIR) + "/icon-template.png", icon, error)) << error;
#endif
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const glm::vec4 p = icon.GetPixel(x, y);
            if (!Opaque(p)) continue;
            // Compares channels by ratio because shading darkens them together: the base's (0.9,
            // 0.1, 0.1) at half light is (0.45, 0.05, 0.05) and still counts as red. Each
            // comparison adds 0 or 1.
            red += p.x > 2 * p.y && p.x > 2 * p.z;
            green += p.y > 2 * p.x && p.y > 2 * p.z;
            blue += p.z > 2 * p.x && p.z > 2 * p.y;
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 50);
    EXPECT_EQ(blue, 0) << "disabled renderers and inactive children stay out";
    // The barrel stands on the base: green ink above the red.
    int greenTop = -1, redTop = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const glm::vec4 p = icon.GetPixel(x, y);
            // Larger y is higher in the picture, so the maximum finds the topmost pixel of each
            // colour.
            if (Opaque(p) && p.y > 2 * p.x) greenTop = std::max(greenTop, y);
            if (Opaque(p) && p.x > 2 * p.y) redTop = std::max(redTop, y);
        }
    EXPECT_GT(greenTop, redTop);
    EXPECT_EQ(icon.GetPixel(0, kSize - 1).w, 0.0f) << "a clear background by default";

    // The view fits the template whatever its size: the ink fills most of the picture.
    for (float scale : {0.01f, 1.0f, 50.0f}) {
        // Scaling the root scales the parts with it, from a hundredth to fifty times the size,
        // while the picture stays 64 pixels wide.
        tower->transform()->localScale = glm::vec3(scale);
        const glm::ivec4 box = InkBounds(IconPainter::Template(*tower, kSize));
        // Both bounds are inclusive, hence the 1: ink from column 5 to 58 is 54 pixels wide.
        const int extent = std::max(box.z - box.x, box.w - box.y) + 1;
        // The limit is 51 in whole numbers (64 * 8 / 10), so the longer side needs at least 52
        // pixels.
        EXPECT_GT(extent, kSize * 8 / 10) << "scale " << scale;
        EXPECT_GE(box.x, 0);
        EXPECT_LT(box.z, kSize);
    }
}

TEST_F(TemplateIconTest, ATemplateWithNothingToDrawGivesTheBackground) {
    GameObject* empty = World::CreateTemplate("Empty");
    const glm::vec4 background{0.2f, 0.3f, 0.4f, 1.0f};
    // With no mesh there are no bounds to frame, and the result must still be a full picture. The
    // 0.01 tolerance below covers rounding to bytes, where one step is about 0.004.
    const TextureData icon = IconPainter::Template(*empty, 16, background);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(
                glm::all(glm::lessThan(glm::abs(icon.GetPixel(x, y) - background), glm::vec4(0.01f))));
}

// Straight down on a 4 x 1 slab (long side east-west) with a see-through red strip across
// its middle, north up on the picture.
TEST(MeshPictureTest, PartsAreFramedInAPictureOfAnyShapeAndSeeThroughPartsBlendOverWhatIsBehind) {
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f}, background{0.0f, 0.0f, 1.0f, 1.0f};
    // The slab's top is at 0.05 and the strip and marker float above it without touching. Neither
    // reaches past the slab's outline seen from above (x -2 to 2, z -0.5 to 0.5), so the slab
    // alone decides the framing.
    const std::vector<PaintedMesh> parts = {
        {PrimitiveMesh::Box, glm::scale(glm::mat4(1.0f), {4.0f, 0.1f, 1.0f}), grey},
        {PrimitiveMesh::Box,
         glm::translate(glm::mat4(1.0f), {0.0f, 0.2f, 0.0f}) *
             glm::scale(glm::mat4(1.0f), {0.4f, 0.1f, 1.0f}),
         {1.0f, 0.0f, 0.0f, 0.5f}},
        // North-east corner marker, opaque.
        {PrimitiveMesh::Box,
         glm::translate(glm::mat4(1.0f), {1.8f, 0.2f, 0.4f}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.2f)),
         {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    MeshPictureView view;
    // Looking straight down, the world's up is parallel to the view and cannot fix the roll, so
    // north (+z) is given as up.
    view.eye = LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    view.lightDirection = {0.0f, -1.0f, 0.0f};  // tops lit fully: colours as given (x 1.1)
    view.background = background;
    struct Case {
        int width, height;
    };
    // The first has the slab's own 4 to 1 shape; the other two are relatively taller, so their
    // width sets the scale and background shows above and below.
    for (const Case c : {Case{160, 40}, Case{100, 100}, Case{40, 160}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        view.width = c.width;
        view.height = c.height;
        const TextureData image = IconPainter::Meshes(parts, view);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // The slab's width fills the picture's width (less the framing margin) whatever its height.
        int slabLeft = c.width, slabRight = -1, slabBottom = c.height, slabTop = -1;
        // The background has neither red nor green, so either channel marks a part: red finds slab
        // and strip, green finds the marker.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (image.GetPixel(x, y).x > 0.2f || image.GetPixel(x, y).y > 0.5f) {
                    slabLeft = std::min(slabLeft, x), slabRight = std::max(slabRight, x);
                    slabBottom = std::min(slabBottom, y), slabTop = std::max(slabTop, y);
                }
        // The tighter side decides. Before the framing margin that is 40 pixels a unit for 160 x
        // 40, 25 for 100 x 100 and 10 for 40 x 160.
        const float pixelsPerUnit = std::min(c.width / 4.0f, c.height / 1.0f) / view.framing;
        // Inclusive ends again, with two pixels allowed for where the edges fall on the pixel
        // grid.
        EXPECT_NEAR(slabRight - slabLeft + 1, 4.0f * pixelsPerUnit, 2.0f);
        EXPECT_NEAR(slabTop - slabBottom + 1, 1.0f * pixelsPerUnit, 2.0f);
        EXPECT_NEAR((slabLeft + slabRight + 1) / 2.0f, c.width / 2.0f, 1.5f) << "centred";
        // Red over grey, not over the background.
        const glm::vec4 middle = image.GetPixel(c.width / 2, c.height / 2);
        // Half of the strip's red lies over the lit grey of 0.55, so green and blue come out near
        // 0.275. Over the bare background blue would be about 0.5 and green 0.
        EXPECT_GT(middle.x, 0.6f);
        EXPECT_NEAR(middle.y, 0.27f, 0.05f);
        EXPECT_NEAR(middle.z, 0.27f, 0.05f);
        // East is right and north is up.
        const int markerX = static_cast<int>(c.width / 2.0f + 1.8f * pixelsPerUnit);
        const int markerY = static_cast<int>(c.height / 2.0f + 0.4f * pixelsPerUnit);
        EXPECT_GT(image.GetPixel(markerX, markerY).y, 0.9f);
        // The same column mirrored to the south shows plain slab; an upside-down picture would
        // have the marker here.
        EXPECT_LT(image.GetPixel(markerX, c.height - 1 - markerY).y, 0.9f);
    }
}

// The library is static, so pictures and makers registered by one test would otherwise be found by
// the next.
class TextureLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { TextureLibrary::Reset(); }
    void TearDown() override { TextureLibrary::Reset(); }
};

TEST_F(TextureLibraryTest, BuiltInPicturesAreMadeInCodeWithFittingSampling) {
    // Walks the library's own list, so a built-in name that Find cannot resolve to a picture fails
    // here.
    for (const std::string& name : TextureLibrary::BuiltInNames()) {
        const TextureLibrary::Entry* entry = TextureLibrary::Find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_FALSE(entry->image.Empty()) << name;
    }
    EXPECT_EQ(TextureLibrary::Find("no such picture"), nullptr);

    for (const char* sky : {"sky", "dusk", "night"}) {
        const TextureLibrary::Entry* entry = TextureLibrary::Find(sky);
        EXPECT_TRUE(entry->sampling.repeat) << sky << ": the heading wraps round";
        EXPECT_FALSE(entry->sampling.mipmaps) << sky;
        EXPECT_EQ(entry->image.width, 2 * entry->image.height) << sky;
    }
    for (const char* sprite : {"circle", "softCircle", "ring"})
        EXPECT_FALSE(TextureLibrary::Find(sprite)->sampling.repeat) << sprite << ": edges must not bleed";
    // The grid: a dark opaque cell border, clear inside so the platform's colour shows; the clear
    // part has the line's colour so a filtered edge never turns black.
    const TextureData& grid = TextureLibrary::Find("grid")->image;
    // Column 0 lies on the cell's border and the centre pixel inside the cell, both taken at half
    // height.
    const glm::vec4 line = grid.GetPixel(0, grid.height / 2),
                    cell = grid.GetPixel(grid.width / 2, grid.height / 2);
    EXPECT_EQ(line.w, 1.0f);
    EXPECT_LT(line.x, 0.6f);
    EXPECT_EQ(cell.w, 0.0f);
    EXPECT_EQ(glm::vec3(cell), glm::vec3(line));
    EXPECT_TRUE(TextureLibrary::Find("grid")->sampling.repeat);
    // The star: clear round about, white in the middle so an image's colour tints it.
    const TextureData& star = TextureLibrary::Find("star")->image;
    EXPECT_EQ(star.GetPixel(1, 1).w, 0.0f);
    EXPECT_EQ(star.GetPixel(star.width / 2, 2).w, 0.0f) << "between the lower points";
    EXPECT_TRUE(Opaque(star.GetPixel(star.width / 2, star.height / 2)));
    EXPECT_GT(star.GetPixel(star.width / 2, star.height / 2).x, 0.8f);
    // The dash: half on, half off along u.
    const TextureData& dash = TextureLibrary::Find("dash")->image;
    // Column 2 falls in the solid half and the second column from the right in the gap.
    EXPECT_EQ(dash.GetPixel(2, 1).w, 1.0f);
    EXPECT_EQ(dash.GetPixel(dash.width - 2, 1).w, 0.0f);
}

TEST_F(TextureLibraryTest, RegisteredPicturesWinAndUnknownSpritesBecomeIcons) {
    // Copied as a number, because Register replaces what the name stands for.
    const int before = TextureLibrary::Find("grid")->revision;
    TextureLibrary::Register("grid", TextureData(2, 2, glm::vec4(1, 0, 0, 1)));
    const TextureLibrary::Entry* replaced = TextureLibrary::Find("grid");
    EXPECT_EQ(replaced->image.GetPixel(1, 1), glm::vec4(1, 0, 0, 1));
    // The revision must differ, so that a change of picture under an unchanged name can be
    // noticed.
    EXPECT_NE(replaced->revision, before);

    // Find never makes an icon; only FindOrMakeIcon does, and it stores the result under the name.
    EXPECT_EQ(TextureLibrary::Find("rsc_gold"), nullptr);
    const TextureLibrary::Entry& icon = TextureLibrary::FindOrMakeIcon("rsc_gold");
    EXPECT_EQ(icon.image.pixels, IconPainter::Named("rsc_gold").pixels);
    // Compares addresses: the stored entry itself is returned, not a second icon with equal
    // pixels.
    EXPECT_EQ(TextureLibrary::Find("rsc_gold"), &icon) << "kept once made";

    // The entries fetched above are not used past this point, since Reset drops what was
    // registered or made.
    TextureLibrary::Reset();
    EXPECT_EQ(TextureLibrary::Find("rsc_gold"), nullptr);
    // Two was the width of the red picture registered over the grid.
    EXPECT_NE(TextureLibrary::Find("grid")->image.width, 2) << "built-ins come back as built";
}

// A maker paints its picture on the first Find only, once; Register and Reset drop it unpainted.
TEST_F(TextureLibraryTest, MadePicturesArePaintedOnFirstUseOnly) {
    int painted = 0;
    // Builds a maker that counts its own runs. The colour is captured by value because this
    // parameter is gone by the time the maker runs; the counter is captured by reference so all
    // makers add to the same number.
    auto maker = [&painted](glm::vec4 colour) {
        return [&painted, colour] {
            ++painted;
            return TextureData(2, 2, colour);
        };
    };
    TextureLibrary::RegisterMaker("later", maker({0, 1, 0, 1}), TextureLibrary::kSpriteSampling);
    // A pending maker already counts as contained, and asking must not run it, as the zero count
    // below confirms.
    EXPECT_TRUE(TextureLibrary::Contains("later"));
    EXPECT_TRUE(TextureLibrary::Contains("grid"));
    EXPECT_FALSE(TextureLibrary::Contains("nothing"));
    EXPECT_EQ(painted, 0) << "nothing is painted before it is asked for";
    const TextureLibrary::Entry* entry = TextureLibrary::Find("later");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->image.GetPixel(1, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(entry->sampling.repeat);
    // A name with a picture gets that picture, not an icon, and the count shows it was not painted
    // again.
    EXPECT_EQ(&TextureLibrary::FindOrMakeIcon("later"), entry);
    EXPECT_EQ(painted, 1);

    // A new maker replaces the painted picture; a registered one replaces a pending maker.
    TextureLibrary::RegisterMaker("later", maker({0, 0, 1, 1}));
    // Blue instead of green proves the new maker ran, which brings the count to 2.
    EXPECT_EQ(TextureLibrary::Find("later")->image.GetPixel(0, 0), glm::vec4(0, 0, 1, 1));
    TextureLibrary::RegisterMaker("replaced", maker({1, 0, 0, 1}));
    TextureLibrary::Register("replaced", TextureData(1, 1, glm::vec4(1.0f)));
    // A width of 1 is the registered picture; the maker it displaced would have given 2.
    EXPECT_EQ(TextureLibrary::Find("replaced")->image.width, 1);
    TextureLibrary::RegisterMaker("dropped", maker({1, 0, 0, 1}));
    // Also drops the makers that hold a reference to painted, before that local goes out of scope.
    TextureLibrary::Reset();
    EXPECT_FALSE(TextureLibrary::Contains("dropped"));
    EXPECT_EQ(TextureLibrary::Find("dropped"), nullptr);
    // One run for green and one for blue; the makers of "replaced" and "dropped" never ran.
    EXPECT_EQ(painted, 2);
}

}  // namespace
}  // namespace td::engine
