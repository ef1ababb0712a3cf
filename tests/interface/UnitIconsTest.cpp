/*
 * Checks that pictures painted from unit templates end up in the texture library under each unit's
 * icon name. The tests register templates, fetch the pictures back by name and judge them by exact
 * pixels or by the share of pixels with a given colour. The library is shared by the whole
 * process, so pictures stay in it until ResetProcessState clears them.
 */
#include <gtest/gtest.h>

#include "ProcessTest.h"
#include "engine/render/IconPainter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "interface/UnitIcons.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"

namespace td {
namespace {

using UnitIconsTest = test::ProcessTest;

// Share of the picture's opaque pixels whose colour leans the way `dominant` says.
float Share(const engine::TextureData& image, bool (*dominant)(glm::vec4)) {
    // Returns 0 for a picture without opaque pixels, so an empty icon fails the "more than 0.9"
    // checks instead of dividing by zero.
    int opaque = 0, matching = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::vec4 p = image.GetPixel(x, y);
            // Pixels less than half opaque count neither way; background and faint edges cannot
            // dilute the share.
            if (p.w < 0.5f) continue;
            ++opaque;
            matching += dominant(p);
        }
    return opaque ? static_cast<float>(matching) / static_cast<float>(opaque) : 0.0f;
}

TEST_F(UnitIconsTest, EveryCreepTemplateGetsAPictureOfItself) {
    const auto& creeps = CreepDB::GetList();
    ASSERT_FALSE(creeps.empty());
    // An unknown sprite name first shows a made-up symbol; the template's picture replaces it.
    const std::string first = UnitIcons::IconName(*creeps.front());
    // `auto` takes a copy of the pixels, so the made-up symbol is still there to compare with
    // after registering has replaced it in the library.
    const auto symbol = engine::TextureLibrary::FindOrMakeIcon(first).image.pixels;

    EXPECT_EQ(UnitIcons::RegisterCreeps(48), static_cast<int>(creeps.size()));
    for (const auto& creep : creeps) {
        const engine::TextureLibrary::Entry* entry =
            engine::TextureLibrary::Find(UnitIcons::IconName(*creep));
        ASSERT_NE(entry, nullptr) << creep->unitName;
        EXPECT_EQ(entry->image.width, 48);
        // Painting the template again must give identical pixels, so this relies on the painter
        // giving the same result for the same object and size.
        EXPECT_EQ(entry->image.pixels, engine::IconPainter::Template(*creep->gameObject(), 48).pixels);
        EXPECT_FALSE(entry->sampling.repeat);
    }
    EXPECT_NE(engine::TextureLibrary::Find(first)->image.pixels, symbol);

    // The grunt is a red sphere in the game data: its icon is mostly red.
    const auto grunt =
        std::find_if(creeps.begin(), creeps.end(), [](const auto& c) { return c->unitName == "Grunt"; });
    ASSERT_NE(grunt, creeps.end());
    const auto& image = engine::TextureLibrary::Find("Grunt")->image;
    // Channels are compared by ratio, so a shaded part of the sphere still counts as red: (0.6,
    // 0.2, 0.2) passes, as 0.6 is more than 0.3.
    EXPECT_GT(Share(image, [](glm::vec4 p) { return p.x > 1.5f * p.y && p.x > 1.5f * p.z; }), 0.9f);
}

TEST_F(UnitIconsTest, TowerIconsShowTheirPartsAboveEachOther) {
    const auto& towers = TowerDB::GetList();
    ASSERT_FALSE(towers.empty());
    EXPECT_EQ(UnitIcons::RegisterTowers(64), static_cast<int>(towers.size()));
    const auto cannon =
        std::find_if(towers.begin(), towers.end(), [](const auto& t) { return t->unitName == "Cannon"; });
    ASSERT_NE(cannon, towers.end());
    // The game's cannon: a grey base under a green turret.
    const auto& image = engine::TextureLibrary::Find(UnitIcons::IconName(**cannon))->image;
    // Starting values that fail if a colour is missing: with no green, greenTop stays -1; with no
    // grey, greyBottom stays at the height, which no row reaches.
    int greenTop = -1, greyBottom = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::vec4 p = image.GetPixel(x, y);
            if (p.w < 0.5f) continue;
            if (p.y > 1.3f * p.x && p.y > 1.3f * p.z) greenTop = std::max(greenTop, y);
            // Grey here means red and green nearly equal with blue slightly above them, the tint
            // of the cannon's base.
            if (std::abs(p.x - p.y) < 0.04f && p.z > p.x) greyBottom = std::min(greyBottom, y);
        }
    EXPECT_GE(greenTop, 0);
    // Rows count upwards from the bottom of the picture, so the base's lowest row must have the
    // smaller number.
    EXPECT_LT(greyBottom, greenTop);
}

TEST_F(UnitIconsTest, ATemplatesOwnIconNameWins) {
    engine::GameObject* object = engine::World::CreateTemplate("Scout");
    auto* creep = object->AddComponent<UnitCreep>();
    creep->unitName = "Scout";
    creep->icon = "creep_scout";
    auto* body = object->AddComponent<engine::MeshRenderer>();
    body->mesh = engine::PrimitiveMesh::Cone;
    body->color = {0.2f, 0.3f, 0.9f, 1};
    EXPECT_EQ(UnitIcons::IconName(*creep), "creep_scout");
    // The null entry is skipped and not counted, hence 1 for a list of two.
    EXPECT_EQ(UnitIcons::Register({creep, nullptr}), 1);
    EXPECT_NE(engine::TextureLibrary::Find("creep_scout"), nullptr);
    // The picture is filed under the icon name alone, with no second entry under the unit's name.
    EXPECT_EQ(engine::TextureLibrary::Find("Scout"), nullptr);
    EXPECT_GT(Share(engine::TextureLibrary::Find("creep_scout")->image,
                    [](glm::vec4 p) { return p.z > 1.5f * p.x && p.z > 1.2f * p.y; }),
              0.9f);
}

// Two runs with towers of the same name (the game's and a test level's "Cannon"): each shows
// its own picture, not the one the other painted first.
TEST_F(UnitIconsTest, ANewRunPaintsItsOwnPicturesUnderTheSameNames) {
    // Makes a new template called "Cannon" on each call and returns the name its picture is stored
    // under. The colour is set before IconFor, which does the painting. A creep component serves
    // here, since the name is what has to clash.
    const auto paint = [](glm::vec4 color) {
        engine::GameObject* object = engine::World::CreateTemplate("Cannon");
        auto* creep = object->AddComponent<UnitCreep>();
        creep->unitName = "Cannon";
        object->AddComponent<engine::MeshRenderer>()->color = color;
        return UnitIcons::IconFor(*creep);
    };
    const auto red = [](glm::vec4 p) { return p.x > 1.5f * p.y && p.x > 1.5f * p.z; };
    const auto green = [](glm::vec4 p) { return p.y > 1.5f * p.x && p.y > 1.5f * p.z; };
    EXPECT_GT(Share(engine::TextureLibrary::Find(paint({0.9f, 0.1f, 0.1f, 1}))->image, red), 0.9f);
    ResetProcessState();
    // Looked up before the second painting, so it proves that the reset itself dropped the red
    // picture.
    EXPECT_EQ(engine::TextureLibrary::Find("Cannon"), nullptr) << "the last run's picture is gone";
    EXPECT_GT(Share(engine::TextureLibrary::Find(paint({0.1f, 0.9f, 0.1f, 1}))->image, green), 0.9f);
}

}  // namespace
}  // namespace td
