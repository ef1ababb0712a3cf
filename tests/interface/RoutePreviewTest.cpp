#include <algorithm>
#include <vector>

#include "interface/RoutePreview.h"
#include "interface/TowerInterfaceLevel.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// MazeLevel: path Maze crosses Field (7 x 5 cells, ID (z + 2) * 7 + (x + 3)) from cell 14
// (-3, 0, 0) to cell 20 (3, 0, 0). A wall of towers down x = 0 leaves the gap at cell 31 (0, 0, 2).
class RoutePreviewTest : public TowerInterfaceTest {
  protected:
    void SetUp() override {
        TowerInterfaceTest::SetUp();
        LoadLevel("MazeLevel");
        BuildInterface(UIControl::_BuildMode::PointNBuild, [](UIControl& ui) { ui.touchMode = true; });
        preview = World::CreateGameObject("RoutePreview")->AddComponent<RoutePreview>();
        field = PlatformNamed("Field");
        for (int wall : {3, 10, 17, 24}) ASSERT_NE(Build(0, "Field", wall, false), nullptr);
        Frames(3);
    }
    static glm::vec2 CellScreen(int id) {
        return glm::vec2(ScreenOf(PlatformNamed("Field")->GetNode(id)->pos));
    }
    static bool Passes(const std::vector<glm::vec3>& route, float x, float z) {
        return std::any_of(route.begin(), route.end(), [&](const glm::vec3& p) {
            return glm::distance(glm::vec2(p.x, p.z), glm::vec2(x, z)) < 1e-3f;
        });
    }
    RoutePreview* preview = nullptr;
    BuildPlatform* field = nullptr;
};

TEST_F(RoutePreviewTest, TheFirstTapOfTwoShowsTheRouteWithTheTowerThereAndTheCellsThatWouldCloseIt) {
    const WPSection& crossing = *PathNamed("Maze")->GetWpSec(1);
    const std::vector<glm::vec3> before = crossing.wpList;
    // A cell of the creeps' route where a tower only lengthens the way.
    int open = -1;
    for (const glm::vec3& p : before) {
        const int id = field->GetNearestNode(p, 0)->ID;
        if (id != crossing.entryNodeID && id != crossing.exitNodeID && field->CheckForNode(id)) {
            open = id;
            break;
        }
    }
    ASSERT_GE(open, 0);
    const glm::vec3 openPos = field->GetNode(open)->pos;
    // At the gap only a mine is offered: creeps walk over it, so the route stays as it is.
    for (bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "the gap" : "a cell of the route");
        const int cell = gap ? 31 : open;
        TapAt(CellScreen(cell));
        ASSERT_TRUE(bar->IsShown());
        Frames(15);
        EXPECT_EQ(preview->platform.get(), nullptr) << "nothing is previewed before a tower is chosen";

        TapAt(ButtonScreen(0));
        ASSERT_NE(bar->sInfo, nullptr);
        ASSERT_EQ(bar->sInfo->buildableList[0]->IsMine(), gap);
        EXPECT_EQ(preview->platform.get(), field);
        EXPECT_EQ(preview->nodeID, cell);
        EXPECT_FALSE(preview->closesRoute);
        const auto& closing = preview->closingCells;
        EXPECT_EQ(std::find(closing.begin(), closing.end(), cell) != closing.end(), gap);
        EXPECT_NE(std::find(closing.begin(), closing.end(), 31), closing.end()) << "the gap always closes";
        ASSERT_EQ(preview->routes.size(), 1u);
        const std::vector<glm::vec3>& route = preview->routes[0];
        EXPECT_TRUE(Passes(route, 0, 2)) << "through the gap";
        EXPECT_TRUE(Passes(route, -3, 0) && Passes(route, 3, 0)) << "from the entry to the exit";
        if (!gap) {
            EXPECT_FALSE(Passes(route, openPos.x, openPos.z)) << "round the tower";
        }
        EXPECT_EQ(crossing.wpList, before) << "the creeps' own route is left as it is";
        // Another point closes the bar and the preview with it.
        TapAt(CellScreen(0));
        EXPECT_EQ(preview->platform.get(), nullptr);
    }
}

}  // namespace
}  // namespace td::testing_interface
