/*
 * Checks the line drawn along a creep route: the points it takes, the moment it is redrawn and the
 * movement of its texture. A test loads the level first, because the indicator's path is looked up
 * there by name, and then steps frames, since drawing follows its trigger with a delay. The
 * outcome is read back from the LineRenderer's positions and material offset.
 */
#include "core/Vorn.h"
#include "engine/render/LineRenderer.h"
#include "interface/InterfaceLevel.h"
#include "interface/PathIndicator.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class PathIndicatorTest : public InterfaceLevelTest {
  protected:
    PathIndicator* MakeIndicator(const std::string& pathName) {
        GameObject* obj = World::CreateGameObject("PathIndicator");
        auto* line = obj->AddComponent<LineRenderer>();
        auto* indicator = obj->AddComponent<PathIndicator>();
        indicator->path = PathNamed(pathName);
        indicator->rend = line;
        indicator->scrollSpeed = 2;
        return indicator;
    }
};

TEST_F(PathIndicatorTest, LineFollowsTheRouteFromItsFirstPath) {
    LoadLevel();
    const struct {
        const char* path;
        std::vector<glm::vec3> points;
    } cases[] = {
        {"Main", {{0, 0, 0}, {0, 0, 10}, {2, 0, 12}, {2, 0, 15}}},  // the shorter branch
        {"Left", {{-2, 0, 12}, {-2, 0, 30}}},
        {"Ring", {{20, 0, 0}, {20, 0, 5}, {25, 0, 5}, {20, 0, 0}}},  // a loop closes on its start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PathIndicator* indicator = MakeIndicator(c.path);
        Frames(1);
        EXPECT_TRUE(indicator->rend->positions.empty()) << "drawn two frames after the start";
        Frames(3);
        // Compares exactly, so the number and order of the points count as well as their
        // coordinates.
        EXPECT_EQ(indicator->rend->positions, c.points);
    }
}

TEST_F(PathIndicatorTest, ANewTowerRedrawsTheRouteTwoFramesLater) {
    LoadLevel();
    PathIndicator* indicator = MakeIndicator("Main");
    Frames(4);
    ASSERT_EQ(indicator->rend->positions.size(), 4u);
    // The route itself has not changed, so the old points are cleared to make a redraw noticeable.
    // The tower can be null because only the arrival of the event matters.
    indicator->rend->positions.clear();
    Vorn::OnNewTower(nullptr);
    Frames(1);
    EXPECT_TRUE(indicator->rend->positions.empty());
    Frames(2);
    EXPECT_EQ(indicator->rend->positions.size(), 4u);
}

TEST_F(PathIndicatorTest, TextureScrollsWithGameTime) {
    LoadLevel();
    PathIndicator* indicator = MakeIndicator("Main");
    Seconds(1);
    const float t = Time::time();
    // The offset is minus the game time multiplied by scrollSpeed: with a speed of 2 it stands
    // near -2 after one second.
    EXPECT_NEAR(indicator->rend->material.mainTextureOffset().x, -t * 2, 1e-4f);
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_NEAR(indicator->rend->material.mainTextureOffset().x, -t * 2, 1e-4f) << "still while paused";
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace td::testing_interface
