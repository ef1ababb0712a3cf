/*
 * Checks FindShadowProbe on small scenes whose shadows can be worked out on paper. SetUp lays a
 * camera and a ground slab with its top at y = 0; a test adds a tower, picks a light direction and
 * compares the answer with the geometry. The engine's objects live in global state, so it is reset
 * before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ShadowProbe.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

class ShadowProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::ResetAll();
        Screen::SetResolution(800, 600);
        GameObject* cameraObject = World::CreateGameObject("Camera");
        cameraObject->transform()->localPosition = {0, 12, -10};
        cameraObject->transform()->localRotation = Euler(50, 0, 0);
        camera_ = cameraObject->AddComponent<Camera>();
        // Like a level's terrain: receives shadows, casts none.
        Block("Ground", {0, -0.5f, 0}, {30, 1, 30})->GetComponent<MeshRenderer>()->castShadows = false;
    }
    void TearDown() override { Engine::ResetAll(); }

    // The position is the block's centre, so a block of height h stands on the ground at y = h /
    // 2.
    static GameObject* Block(const char* name, glm::vec3 position, glm::vec3 scale) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->localPosition = position;
        object->transform()->localScale = scale;
        object->AddComponent<MeshRenderer>();
        return object;
    }

    Camera* camera_ = nullptr;
};

// Sun from the west at 45 degrees: a four-unit tower's shadow runs four units east.
const glm::vec3 kFromTheWest = glm::normalize(glm::vec3(1, -1, 0));

TEST_F(ShadowProbeTest, TheShadedPointLiesInTheTowersShadowAndTheLitOneOnItsSunnySide) {
    Block("Tower", {0, 2, 0}, {1, 4, 1});
    const auto probe = FindShadowProbe(*camera_, kFromTheWest);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->caster, "Tower");
    EXPECT_NEAR(probe->shaded.y, 0.0f, 1e-3f) << "on the ground";
    // The east face is at x = 0.5 and the top is 4 up, so at 45 degrees the shadow covers x from
    // 0.5 to 4.5.
    EXPECT_GT(probe->shaded.x, 0.5f);
    EXPECT_LT(probe->shaded.x, 4.5f);
    // The light has no z part, so the shadow stays within the tower's width.
    EXPECT_LT(std::abs(probe->shaded.z), 0.5f);
    EXPECT_LT(probe->lit.x, -0.5f);
    EXPECT_NEAR(probe->lit.y, 0.0f, 1e-3f);
    const glm::vec3 screen = camera_->WorldToScreenPoint(probe->shaded);
    EXPECT_NEAR(screen.x, probe->shadedScreen.x, 0.5f);
    EXPECT_NEAR(screen.y, probe->shadedScreen.y, 0.5f);
}

TEST_F(ShadowProbeTest, WithoutAStandingObjectOrWithAnOverheadSunThereIsNone) {
    struct Case {
        const char* name;
        glm::vec3 towerScale;
        glm::vec3 light;
        bool found;
    };
    const Case cases[] = {
        {"tall", {1, 4, 1}, kFromTheWest, true},
        {"too low to count", {1, 0.5f, 1}, kFromTheWest, false},
        {"sun overhead", {1, 4, 1}, {0, -1, 0}, false},
        // The shadow falls off the edge of the picture, east of the ground the camera sees.
        {"out of the picture", {1, 4, 1}, kFromTheWest, false},
    };
    for (const Case& c : cases) {
        // Clears the tower of the case before and points camera_ at a new camera.
        SetUp();
        GameObject* tower = Block("Tower", {0, c.towerScale.y / 2, 0}, c.towerScale);
        // A case holds no position, so this one is told by its name; the ground ends at x = 15.
        if (std::string(c.name) == "out of the picture") tower->transform()->localPosition.x = 60;
        EXPECT_EQ(FindShadowProbe(*camera_, c.light).has_value(), c.found) << c.name;
    }
}

}  // namespace
}  // namespace td::engine
