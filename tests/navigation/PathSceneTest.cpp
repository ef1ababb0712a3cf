/*
 * Loads two scenes by name and checks the Path components that come out of them. The first test
 * runs Path::Init after the load and only then compares start lists, complete routes, branch
 * choices and distances. The second expects its load to fail, and checks both the error text and
 * that the world holds no Path afterwards.
 */
#include <cmath>
#include <string>

#include "economy/TowerManager.h"
#include "engine/data/Resources.h"
#include "engine/scene/SceneManager.h"
#include "navigation/NavigationFixture.h"

namespace td::testing_navigation {
namespace {

using engine::World;

class PathSceneTest : public NavigationTest {
  protected:
    PathSceneTest() : NavigationTest(TD_TEST_DATA_DIR) {}

    // Gives null when no object has the name, so the caller asserts the pointers before using
    // them.
    static Path* Named(const std::string& name) {
        engine::GameObject* object = World::Find(name);
        return object ? object->GetComponent<Path>() : nullptr;
    }
};

TEST_F(PathSceneTest, LevelPathsLoadAndLinkFromSceneData) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("NavigationPaths")) << engine::SceneManager::LastError();
    Path::Init();  // game control's set-up step

    Path* main = Named("Main");
    Path* left = Named("Left");
    Path* right = Named("Right");
    Path* ring = Named("Ring");
    ASSERT_TRUE(main && left && right && ring);

    // One entry per complete route, in the same order as the routes below: main forks to left and
    // right, so it is listed twice.
    EXPECT_EQ(Path::GetAllStartingPath(), (std::vector<Path*>{main, main, ring}));
    const auto& routes = Path::GetCompletePathList();
    // Stops the test here on a wrong count, since the next lines index routes 0 to 2.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(Paths(routes[0]), (std::vector<Path*>{main, left}));
    EXPECT_EQ(Paths(routes[1]), (std::vector<Path*>{main, right}));
    EXPECT_EQ(Paths(routes[2]), (std::vector<Path*>{ring}));

    // Right is the shorter branch, for walkers and (with the level's bypass on) for fliers.
    EXPECT_EQ(main->nextShortestIdx, 1);
    EXPECT_EQ(main->nextShortestIdxBypass, 1);
    EXPECT_EQ(main->GetNextShortestPath(), right);
    EXPECT_EQ(main->GetNextShortestPathFlying(), right);
    EXPECT_FLOAT_EQ(main->GetDistanceToEnd(false), 10.0f + std::sqrt(8.0f) + 3.0f);

    EXPECT_TRUE(ring->loop);
    EXPECT_TRUE(ring->warpToStart);
    EXPECT_TRUE(ring->IsEnd());
    ASSERT_EQ(ring->GetWPCount(), 3) << "the null waypoint entry is dropped";
    EXPECT_EQ(ring->GetWP(2, false), (std::vector<glm::vec3>{{26, 0, 6}}));
    EXPECT_FLOAT_EQ(ring->GetDistanceToEnd(false), 12.0f);
    EXPECT_FLOAT_EQ(ring->dynamicOffset, 0.9f) << "clamped to 0.45 of the level's grid size 2";
    // 0.5 lies under the 0.9 limit that ring ran into, so the clamp does not set this value.
    EXPECT_FLOAT_EQ(main->dynamicOffset, 0.5f);

    EXPECT_FLOAT_EQ(TowerManager::GetGridSize(), 2.0f);
    EXPECT_TRUE(AStar::EnableFlyingBypass());
    EXPECT_FALSE(AStar::EnableSmoothing());
}

TEST_F(PathSceneTest, BrokenPathDataNamesEveryWrongField) {
    EXPECT_FALSE(engine::SceneManager::LoadScene("NavigationBadPath"));
    // All the field checks read this one string, so a single failed load has to report every
    // fault, not just the first.
    const std::string& error = engine::SceneManager::LastError();
    EXPECT_NE(error.find("NavigationBadPath"), std::string::npos) << error;
    EXPECT_NE(error.find("waypointList"), std::string::npos) << error;
    EXPECT_NE(error.find("nextPath"), std::string::npos) << error;
    EXPECT_NE(error.find("has no Path component"), std::string::npos) << error;
    EXPECT_NE(error.find("loop"), std::string::npos) << error;
    EXPECT_TRUE(World::FindObjectsOfType<Path>().empty())
        << "a scene that fails to load leaves nothing behind";
}

}  // namespace
}  // namespace td::testing_navigation
