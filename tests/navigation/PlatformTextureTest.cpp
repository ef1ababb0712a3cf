/*
 * Checks that BuildPlatform::Format() sets the texture offset and tiling of the platform's
 * renderer from its size and the grid size, and leaves both alone when adjusting is off.
 */
#include <glm/glm.hpp>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NavigationFixture.h"

namespace td::testing_navigation {
namespace {

using engine::World;

using PlatformTextureTest = NavigationTest;

// The platform's texture repeats once per cell and lines up with the cell borders.
TEST_F(PlatformTextureTest, FormattingFitsTheTextureToTheGrid) {
    struct Case {
        const char* name;
        bool adjust;
        glm::vec2 scale;  // world size before formatting
        float gridSize;
        glm::vec2 offset, tiles;
    };
    const Case cases[] = {
        {"whole cells", true, {4, 2}, 1, {0.5f, 0.5f}, {4, 2}},
        {"rounded to cells of 2", true, {8.8f, 5}, 2, {0.5f, 0.5f}, {4, 2}},
        {"left alone", false, {4, 2}, 1, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = World::CreateGameObject("Platform");
        // The quarter turn about x lays the platform flat, so its local x and y scale span the
        // ground.
        object->transform()->SetRotation(engine::Euler(90, 0, 0));
        object->transform()->localScale = glm::vec3(c.scale, 1);
        // Format() writes to this renderer's material, so the object gets a renderer before it is
        // called.
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        BuildPlatform* platform = object->AddComponent<BuildPlatform>();
        platform->Format(c.gridSize, c.adjust);
        EXPECT_EQ(renderer->material.mainTextureOffset(), c.offset);
        EXPECT_EQ(renderer->material.mainTextureScale(), c.tiles);
    }
}

}  // namespace
}  // namespace td::testing_navigation
