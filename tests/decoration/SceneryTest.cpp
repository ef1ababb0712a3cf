/*
 * Checks Scenery, which places copies of props around a rectangular board, and Drift, which
 * scrolls a texture and turns its object with game time. Both are expected to act when a frame is
 * rendered, so the tests first run engine frames without a renderer and then draw once through a
 * recording device. The fixture resets the engine before and after each test and puts a camera in
 * the new world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "decoration/Drift.h"
#include "decoration/Scenery.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/view/SceneRenderer.h"

namespace td {
namespace {

using engine::GameObject;
using engine::World;

class SceneryTest : public ::testing::Test {
  protected:
    // Tests also call this midway to start over; the reset comes first so that the camera lands in
    // the new world.
    void SetUp() override {
        engine::Engine::ResetAll();
        World::CreateGameObject("Camera")->AddComponent<engine::Camera>();
    }
    void TearDown() override { engine::Engine::ResetAll(); }

    // The board is fixed at 20 by 10 around the origin, and the limits checked by the tests
    // (margin 2, reach 30, scale 0.5 to 2) come from here, so change both together.
    static Scenery* MakeScenery(int seed, int count) {
        GameObject* prop = World::CreateTemplate("Prop");
        prop->AddComponent<engine::MeshRenderer>();
        auto* scenery = World::CreateGameObject("Props")->AddComponent<Scenery>();
        scenery->seed = seed;
        scenery->boardMin = {-10, -5};
        scenery->boardMax = {10, 5};
        scenery->margin = 2;
        scenery->reach = 30;
        SceneryProp kind;
        kind.prefab = prop;
        kind.count = count;
        kind.minScale = 0.5f;
        kind.maxScale = 2.0f;
        scenery->props.push_back(kind);
        return scenery;
    }
    // Copies the positions, so the result can still be compared after the world it came from has
    // been reset.
    static std::vector<glm::vec3> Placed(const Scenery& scenery) {
        std::vector<glm::vec3> out;
        for (const engine::Transform* child : scenery.transform()->children())
            out.push_back(child->position());
        return out;
    }
};

TEST_F(SceneryTest, PropsStandOutsideTheBoardWithinReachTheSameOnEveryRun) {
    Scenery* scenery = MakeScenery(7, 80);
    ASSERT_TRUE(scenery->Dress());
    EXPECT_FALSE(scenery->Dress()) << "once";
    const std::vector<glm::vec3> first = Placed(*scenery);
    ASSERT_EQ(first.size(), 80u);
    for (const glm::vec3& p : first) {
        // Per axis, the distance past the nearer edge, or 0 between the edges. A prop at x 13, z 9
        // gives (3, 4), so it stands 5 from the board.
        const glm::vec2 outside = glm::max(
            glm::max(glm::vec2(-10, -5) - glm::vec2(p.x, p.z), glm::vec2(p.x, p.z) - glm::vec2(10, 5)),
            glm::vec2(0.0f));
        EXPECT_GE(glm::length(outside), 2.0f) << "clear of the board by the margin";
        EXPECT_LE(glm::length(outside), 30.0f) << "within reach";
        EXPECT_EQ(p.y, 0.0f);
    }
    for (const engine::Transform* child : scenery->transform()->children()) {
        EXPECT_GE(child->localScale.x, 0.5f);
        EXPECT_LE(child->localScale.x, 2.0f);
    }

    // From here on `scenery` belongs to a discarded world; only the copied `first` is used.
    SetUp();
    Scenery* again = MakeScenery(7, 80);
    again->Dress();
    EXPECT_EQ(Placed(*again), first) << "the same seed, the same setting";
    SetUp();
    Scenery* other = MakeScenery(8, 80);
    other->Dress();
    EXPECT_NE(Placed(*other), first);
}

TEST_F(SceneryTest, TheSettingIsMadeWhenFirstDrawnAndLeavesTheGamesRandomDrawsAlone) {
    // Notes the first value after seed 5, then reseeds. A draw by Scenery from the shared
    // generator would shift the value read at the end.
    engine::Random::Seed(5);
    const float expected = engine::Random::Value();
    engine::Random::Seed(5);
    Scenery* scenery = MakeScenery(3, 20);
    engine::Engine::Run(3);
    EXPECT_FALSE(scenery->dressed()) << "headless frames draw nothing";
    EXPECT_EQ(scenery->transform()->childCount(), 0);

    engine::RecordingRenderDevice device;
    engine::SceneRenderer renderer(device);
    renderer.Render({320, 200});
    EXPECT_TRUE(scenery->dressed());
    EXPECT_EQ(scenery->transform()->childCount(), 20);
    EXPECT_EQ(engine::Random::Value(), expected) << "the shared generator was not drawn from";
}

TEST_F(SceneryTest, DriftScrollsAndTurnsByGameTimeOnlyWhenDrawn) {
    GameObject* water = World::CreateGameObject("Water");
    water->AddComponent<engine::MeshRenderer>();
    auto* drift = water->AddComponent<Drift>();
    drift->scroll = {0.1f, 0.25f};
    drift->turn = 90.0f;
    engine::Engine::RunFor(2.0);
    EXPECT_EQ(water->GetComponent<engine::MeshRenderer>()->material.mainTextureOffset(), glm::vec2(0.0f))
        << "headless frames leave it still";

    engine::RecordingRenderDevice device;
    engine::SceneRenderer renderer(device);
    renderer.Render({320, 200});
    // Read from the clock, not assumed to be 2, because the expected values must use the same time
    // as Drift.
    const float t = engine::Time::time();
    const glm::vec2 offset = water->GetComponent<engine::MeshRenderer>()->material.mainTextureOffset();
    // The offset wraps at 1. At t = 2 it would be (0.2, 0.5).
    EXPECT_NEAR(offset.x, std::fmod(0.1f * t, 1.0f), 1e-4f);
    EXPECT_NEAR(offset.y, std::fmod(0.25f * t, 1.0f), 1e-4f);
    const glm::vec3 forward = water->transform()->forward();
    // The object starts facing +z and turns about the vertical axis: at t = 1 it has turned 90
    // degrees and faces +x.
    EXPECT_NEAR(forward.x, std::sin(glm::radians(90.0f * t)), 1e-3f);
    EXPECT_NEAR(forward.z, std::cos(glm::radians(90.0f * t)), 1e-3f);
}

}  // namespace
}  // namespace td
