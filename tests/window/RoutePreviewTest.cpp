/*
 * Plays a scripted drag of a tower in a running level and checks what the route preview reports
 * and draws at two resting points of the pointer. The test first narrows the grid to one gap,
 * copies the creeps' route, and picks one cell that would close it and one that would only bend
 * it. The drag is queued by frame number, so the Frames calls must stay in step with it: both
 * checkpoints read the preview while the button is still down, and the last few frames let the
 * tower drop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/TowerManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "interface/RoutePreview.h"
#include "interface/UIBuildButton.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "units/UnitTower.h"
#include "window/PlayFixture.h"

namespace td::testing {
namespace {

using namespace engine;

class RoutePreviewTest : public PlayFixture {
  protected:
    // The cell of the platform nearest a point on it.
    static int CellAt(BuildPlatform* platform, glm::vec3 point) {
        const NodeTD* node = platform->GetNearestNode(point, 0);
        return node ? node->ID : -1;
    }

    // Height is ignored and the tolerance is a thousandth of a unit, so a cell counts only if a
    // waypoint sits on its centre, not if the line merely crosses it between two waypoints.
    static bool OnRoute(const std::vector<glm::vec3>& route, glm::vec3 point) {
        return std::any_of(route.begin(), route.end(), [&](const glm::vec3& p) {
            return glm::distance(glm::vec2(p.x, p.z), glm::vec2(point.x, point.z)) < 1e-3f;
        });
    }
};

// Demo_Platform builds by drag-and-drop. A wall of towers across the west of its grid leaves one
// gap; the dragged tower is held over the gap, then over a cell of the route beyond it.
TEST_F(RoutePreviewTest, DraggingOverTheMazeShowsTheNewRouteAndMarksACellThatWouldCloseIt) {
    Load("Demo_Platform");
    UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->buildableList.empty());
    UnitTower* prefab = bar->buildableList[0].get();
    ASSERT_FALSE(prefab->IsMine());
    GameObject* gridObject = World::Find("Grid");
    ASSERT_NE(gridObject, nullptr);
    BuildPlatform* grid = gridObject->GetComponent<BuildPlatform>();
    ASSERT_TRUE(grid && grid->walkable);
    auto* preview = World::FindObjectOfType<RoutePreview>();
    ASSERT_NE(preview, nullptr) << "the level's interface has a route preview";
    const WPSection* crossing = nullptr;
    // The pointer leads into the path's own section list, so later reads of crossing->wpList see
    // the live route. If several sections used this grid, the last would win.
    for (const WPSection& section : grid->pathList.at(0)->wpSecList)
        if (section.platform.get() == grid) crossing = &section;
    ASSERT_NE(crossing, nullptr);

    // Ponds close the column at x = -6.5 above and below, a rock at z = -2.5; towers close the
    // rest but z = 3.5.
    for (float z : {-3.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f})
        ASSERT_NE(TowerManager::BuildTower(prefab, grid, CellAt(grid, {-6.5f, 0, z}), false), nullptr);
    Frames(3);
    const int gap = CellAt(grid, {-6.5f, 0, 3.5f});
    // A copy, because crossing->wpList is live and is compared with this once the preview has run.
    const std::vector<glm::vec3> before = crossing->wpList;
    ASSERT_TRUE(OnRoute(before, grid->GetNode(gap)->pos)) << "the route goes through the gap";
    // False here means that a tower on the gap would leave no way through; the search below wants
    // a cell where the answer is true.
    ASSERT_FALSE(grid->CheckForNode(gap));
    // A cell of the route east of the gap where a tower only lengthens the way.
    int open = -1;
    for (const glm::vec3& p : before) {
        const int id = CellAt(grid, p);
        const NodeTD* node = grid->GetNode(id);
        if (p.x > 4.0f && !node->IsBlockedForTower() && grid->CheckForNode(id)) {
            open = id;
            break;
        }
    }
    ASSERT_GE(open, 0);

    // Targets become pixels once, before the drag, so the camera has to stay still while the
    // script plays.
    const glm::vec2 button = CentreOf(bar->buildButtons[0]);
    const glm::vec2 overGap = ScreenOf(grid->GetNode(gap)->pos);
    const glm::vec2 overOpen = ScreenOf(grid->GetNode(open)->pos);
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(button));
    script.At(1, InputEvent::ButtonDown(0));
    // Twelve equal steps: at i = 6 the pointer is halfway, and at i = 12, on frame 13, it rests on
    // the gap until frame 31.
    for (int i = 1; i <= 12; ++i)
        script.At(1 + i, InputEvent::PointerMove(glm::mix(button, overGap, i / 12.0f)));
    for (int i = 1; i <= 12; ++i)
        script.At(30 + i, InputEvent::PointerMove(glm::mix(overGap, overOpen, i / 12.0f)));
    // The release comes after both 30-frame stretches, so the tower is still held at each
    // checkpoint.
    script.At(60, InputEvent::ButtonUp(0));
    Input::SetBackend(std::make_unique<ScriptedInput>(std::move(script)));

    Frames(30);
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr) << "the tower is still being dragged";
    EXPECT_EQ(preview->platform.get(), grid);
    EXPECT_EQ(preview->nodeID, gap);
    EXPECT_TRUE(preview->closesRoute);
    EXPECT_TRUE(preview->routes.empty()) << "no way through to draw";
    EXPECT_NE(std::find(preview->closingCells.begin(), preview->closingCells.end(), gap),
              preview->closingCells.end());
    EXPECT_EQ(std::find(preview->closingCells.begin(), preview->closingCells.end(), open),
              preview->closingCells.end());
    const TextureData overGapPicture = Draw();
    Save(overGapPicture, "route-preview-closing.png");
    // The mark under the tower held over the gap is wider than the cell: red shows beside it.
    const glm::vec2 nearEdge = ScreenOf(grid->GetNode(gap)->pos + glm::vec3(-0.58f, 0.15f, 0));
    const glm::vec3 mark = MeanColour(overGapPicture, nearEdge - glm::vec2(3), nearEdge + glm::vec2(3));
    EXPECT_GT(mark.x, mark.y + 0.3f) << "(" << mark.x << ", " << mark.y << ", " << mark.z << ")";

    Frames(30);
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(preview->nodeID, open);
    EXPECT_FALSE(preview->closesRoute);
    ASSERT_EQ(preview->routes.size(), 1u);
    // This refers to the preview's own list, so it has to be read before the drop below changes
    // the preview.
    const std::vector<glm::vec3>& route = preview->routes[0];
    EXPECT_FALSE(OnRoute(route, grid->GetNode(open)->pos)) << "the route goes round the dragged tower";
    EXPECT_TRUE(OnRoute(route, grid->GetNode(crossing->entryNodeID)->pos));
    EXPECT_TRUE(OnRoute(route, grid->GetNode(crossing->exitNodeID)->pos));
    EXPECT_TRUE(OnRoute(route, grid->GetNode(gap)->pos));
    EXPECT_EQ(crossing->wpList, before) << "the creeps' route is not changed by a preview";
    const TextureData overOpenPicture = Draw();
    Save(overOpenPicture, "route-preview-route.png");
    // Where the new route leaves the old one, the line is drawn.
    glm::vec3 detour(0.0f);
    bool found = false;
    // A diagonal neighbour is about 1.41 away, so the 1.5 limit skips the cells around the dragged
    // tower, which could hide the line.
    for (const glm::vec3& p : route)
        if (!found && !OnRoute(before, p) && glm::distance(p, grid->GetNode(open)->pos) > 1.5f) {
            detour = p;
            found = true;
        }
    ASSERT_TRUE(found) << "the new route shares every cell with the old one";
    const glm::vec2 onLine = ScreenOf(detour);
    const glm::vec3 line = MeanColour(overOpenPicture, onLine - glm::vec2(1), onLine + glm::vec2(1));
    EXPECT_GT(line.z, line.x + 0.3f) << "(" << line.x << ", " << line.y << ", " << line.z << ")";
    EXPECT_GT(line.y, line.x + 0.3f);

    // These frames carry the script past the release on frame 60.
    Frames(6);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr) << "the drop built the tower";
    EXPECT_TRUE(grid->GetNode(open)->IsOccupied());
    EXPECT_EQ(preview->platform.get(), nullptr) << "nothing is previewed once the tower stands";
}

}  // namespace
}  // namespace td::testing
