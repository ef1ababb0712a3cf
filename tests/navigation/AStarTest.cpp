/*
 * Checks path search on small grids whose shortest routes can be worked out by hand: settings,
 * neighbours, blocked cells, smoothing, resampling and the nearest-node lookup. A test usually
 * creates the settings object, builds a grid, closes some cells and then searches, and compares
 * the route as cell IDs or by its length. The order matters, because neighbours are linked while
 * the grid is built and follow the diagonal setting of that moment. Tests that loop over cases
 * reset the process state before each one where settings change, since the first settings object
 * stays in use.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/Vorn.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "navigation/NavigationFixture.h"

namespace td::testing_navigation {
namespace {

using engine::World;

class AStarTest : public NavigationTest {
  protected:
    // Cells row by row: ID = row × columns + column at (column, 0, row) × gridSize.
    static std::vector<NodeTD> Grid(int columns, int rows, float gridSize = 1.0f) {
        // With 3 columns and a grid size of 2, for example, ID 5 is row 1, column 2, at (4, 0, 2).
        std::vector<NodeTD> graph;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                graph.emplace_back(r * columns + c, glm::vec3(c, 0, r) * gridSize);
        // Called once all nodes exist, since neighbours are stored as indices into this vector.
        // Tests close cells after this point, so the links also lead to closed cells and it is the
        // search that has to respect `walkable`.
        AStar::SetupNeighbours(graph, columns, gridSize);
        return graph;
    }

    // Turns route points back into cell IDs. A point that lies on no cell becomes -1 and is not
    // dropped, so a stray point makes a comparison fail.
    static std::vector<int> Ids(const std::vector<glm::vec3>& route, const std::vector<NodeTD>& graph) {
        std::vector<int> ids;
        for (const glm::vec3& p : route) {
            int id = -1;
            for (const NodeTD& n : graph)
                if (glm::distance(n.pos, p) < 1e-4f) id = n.ID;
            ids.push_back(id);
        }
        return ids;
    }

    // Gives 0 for an empty route and for a single point, so tests that want a short route first
    // check that there is one.
    static float Length(const std::vector<glm::vec3>& route) {
        float length = 0;
        for (std::size_t i = 1; i < route.size(); ++i) length += glm::distance(route[i - 1], route[i]);
        return length;
    }
};

TEST_F(AStarTest, SettingsQueriesAnswerForTheLevelOrTheirDefaults) {
    struct Case {
        const char* name;
        bool present;
        bool bypass, diagonal;
        _Smoothing smoothing;
        // What each query must answer. EnableSmoothing is true for either kind of smoothing; the
        // other two tell the kinds apart.
        bool eBypass, eDiagonal, eSmoothing, eDiagonalSmoothing, eFreeSmoothing;
    };
    const std::vector<Case> cases = {
        {"no settings object", false, false, false, _Smoothing::None, true, false, false, false, false},
        {"all off", true, false, false, _Smoothing::None, false, false, false, false, false},
        {"bypass and diagonal", true, true, true, _Smoothing::None, true, true, false, false, false},
        {"diagonal smoothing", true, false, false, _Smoothing::Diagonal, false, false, true, true, false},
        {"free smoothing", true, false, true, _Smoothing::Free, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the settings object of the case before; otherwise that first one would go on
        // answering.
        ResetProcessState();
        if (c.present) Settings(c.bypass, c.diagonal, c.smoothing);
        EXPECT_EQ(AStar::EnableFlyingBypass(), c.eBypass);
        EXPECT_EQ(AStar::EnableDiagonal(), c.eDiagonal);
        EXPECT_EQ(AStar::EnableSmoothing(), c.eSmoothing);
        EXPECT_EQ(AStar::EnableDiagonalSmoothing(), c.eDiagonalSmoothing);
        EXPECT_EQ(AStar::EnableFreeSmoothing(), c.eFreeSmoothing);
    }
}

TEST_F(AStarTest, FirstSettingsObjectIsUsedAndASearchCreatesADefaultOne) {
    AStar* first = Settings(false, true, _Smoothing::None);
    Settings(true, false, _Smoothing::Free);
    EXPECT_EQ(AStar::instance.get(), first);
    // Just the beginning of the message is compared; the rest may change freely.
    EXPECT_TRUE(engine::Log::Contains("NAVIGATION: a second AStar ("));

    ResetProcessState();
    // With no settings object the bypass counts as on. The search below creates an object whose
    // bypass is off, so the same query changes its answer.
    EXPECT_TRUE(AStar::EnableFlyingBypass());
    std::vector<NodeTD> graph = Grid(2, 1);
    AStar::Search(&graph[0], &graph[1], graph);
    ASSERT_NE(World::Find("AStar"), nullptr);
    EXPECT_FALSE(AStar::EnableFlyingBypass()) << "once a search ran, the level has default settings";
}

TEST_F(AStarTest, NeighboursFollowTheDiagonalSetting) {
    struct Case {
        bool diagonal;
        std::vector<int> centreNeighbours;
        // Cells are 2 apart, so a straight step costs 2 and a diagonal one 2 × √2, about 2.83.
        float diagonalCost;  // 0: none
    };
    const std::vector<Case> cases = {
        {false, {1, 3, 5, 7}, 0.0f},
        {true, {0, 1, 2, 3, 5, 6, 7, 8}, std::sqrt(2.0f) * 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagonal ? "diagonal" : "straight");
        ResetProcessState();
        Settings(false, c.diagonal, _Smoothing::None);
        const std::vector<NodeTD> graph = Grid(3, 3, 2.0f);
        const NodeTD& centre = graph[4];
        // Compares the order as well as the members: the order in which neighbours are opened
        // decides between routes of equal cost.
        EXPECT_EQ(centre.GetNeighbourNode(), c.centreNeighbours);
        // Neighbours and costs are parallel lists, and index k means the same neighbour in both.
        for (std::size_t k = 0; k < centre.GetNeighbourNode().size(); ++k) {
            const bool diagonalStep = AStar::IsDiagonal(centre.pos, graph[centre.GetNeighbourNode()[k]].pos);
            EXPECT_FLOAT_EQ(centre.GetNeighbourCost()[k], diagonalStep ? c.diagonalCost : 2.0f);
        }
        // First-row cells list their own row first, then the row above.
        EXPECT_EQ(graph[1].GetNeighbourNode(),
                  c.diagonal ? (std::vector<int>{0, 2, 3, 4, 5}) : (std::vector<int>{0, 2, 4}));
    }
}

TEST_F(AStarTest, RoutesOnSmallGridsMatchTheWorkedOutOnes) {
    struct Case {
        const char* name;
        int columns, rows;
        bool diagonal;
        std::vector<int> unwalkable;
        // `block` is a cell closed for this one search, -1 for none.
        int start, end, block;
        std::vector<int> route;  // empty: no route
    };
    // Around the blocked centre, 3-0-1-2-5 and 3-6-7-8-5 both take four steps; the first is
    // expected because its cells are opened earlier. A change in neighbour order or in how ties
    // are broken shows up here.
    const std::vector<Case> cases = {
        {"straight row", 4, 1, false, {}, 0, 3, -1, {0, 1, 2, 3}},
        {"start is the end", 3, 3, false, {}, 4, 4, -1, {4}},
        {"corner without diagonals takes the first-opened side", 2, 2, false, {}, 0, 3, -1, {0, 1, 3}},
        {"diagonal step", 2, 2, true, {}, 0, 3, -1, {0, 3}},
        {"no corner cutting past a blocked cell", 2, 2, true, {1}, 0, 3, -1, {0, 2, 3}},
        {"search-only block", 2, 2, false, {}, 0, 3, 1, {0, 2, 3}},
        {"around a blocked centre, equal costs keep the earlier-opened cells",
         3,
         3,
         false,
         {4},
         3,
         5,
         -1,
         {3, 0, 1, 2, 5}},
        {"search block on a wall stays a wall", 3, 3, false, {4}, 3, 5, 4, {3, 0, 1, 2, 5}},
        {"blocked end", 3, 3, false, {8}, 0, 8, -1, {}},
        {"blocked end through the search block", 3, 3, false, {}, 0, 8, 8, {}},
        {"blocked start", 3, 3, false, {0}, 0, 8, -1, {}},
        {"wall", 3, 3, true, {1, 4, 7}, 0, 2, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Settings(false, c.diagonal, _Smoothing::None);
        std::vector<NodeTD> graph = Grid(c.columns, c.rows);
        for (int id : c.unwalkable) graph[id].walkable = false;
        NodeTD* block = c.block >= 0 ? &graph[c.block] : nullptr;
        // Remembered because the search must put back the old value and not simply open the cell:
        // in one case the block is a wall already.
        const bool blockWasWalkable = block && block->walkable;
        // Smoothing is asked for but the setting is None, so the plain cell route must come back.
        const std::vector<glm::vec3> route =
            AStar::Search(&graph[c.start], &graph[c.end], graph, block, true);
        EXPECT_EQ(Ids(route, graph), c.route);
        if (block) {
            EXPECT_EQ(block->walkable, blockWasWalkable) << "the search block is lifted afterwards";
        }
        // A graph is searched again and again, so each search has to leave its nodes clean, also
        // when it finds no route.
        for (const NodeTD& n : graph) {
            EXPECT_EQ(n.listState, _ListStateTD::Unassigned);
            EXPECT_EQ(n.parent, -1);
        }
    }
}

TEST_F(AStarTest, DiagonalStepsCostTheSquareRootOfTwo) {
    Settings(false, true, _Smoothing::None);
    std::vector<NodeTD> graph = Grid(4, 4);
    const std::vector<glm::vec3> route = AStar::Search(&graph[0], &graph[15], graph);
    // Three diagonal steps, about 4.24, beat any route with straight steps; the all-straight one
    // costs 6.
    EXPECT_EQ(Ids(route, graph), (std::vector<int>{0, 5, 10, 15}));

    // With a blocked cell on the diagonal, no diagonal step may pass beside it either: one
    // diagonal step and four straight ones are left.
    graph[10].walkable = false;
    const std::vector<glm::vec3> detour = AStar::Search(&graph[0], &graph[15], graph);
    ASSERT_FALSE(detour.empty());
    // The target is 3 columns and 3 rows away. One diagonal step covers one of each and four
    // straight steps cover the rest, about 5.41. The length is compared because several routes are
    // equally short.
    EXPECT_FLOAT_EQ(Length(detour), std::sqrt(2.0f) + 4.0f);
}

TEST_F(AStarTest, DiagonalSmoothingCutsFreeCornersOnly) {
    struct Case {
        const char* name;
        bool diagonal;
        std::vector<int> unwalkable;
        std::vector<int> route;
    };
    // The plain route is 0, 1, 3. Corner 1 may go when cell 2, on the other side of the diagonal,
    // is free too; with 2 closed the shortcut would brush past a blocked cell.
    const std::vector<Case> cases = {
        {"free corner cut", false, {}, {0, 3}},
        {"a blocked side keeps the corner", false, {2}, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Settings(false, c.diagonal, _Smoothing::Diagonal);
        std::vector<NodeTD> graph = Grid(2, 2);
        for (int id : c.unwalkable) graph[id].walkable = false;
        EXPECT_EQ(Ids(AStar::Search(&graph[0], &graph[3], graph, nullptr, true), graph), c.route);
        EXPECT_EQ(Ids(AStar::Search(&graph[0], &graph[3], graph, nullptr, false), graph),
                  (std::vector<int>{0, 1, 3}))
            << "no smoothing unless asked";
    }
}

TEST_F(AStarTest, DiagonalSmoothingIsOffWithDiagonalNeighbours) {
    Settings(false, true, _Smoothing::Diagonal);
    std::vector<NodeTD> graph = Grid(5, 3);
    // Closes the middle of the straight row from 5 to 9, so the route has to bend and there is
    // something that smoothing could change.
    graph[7].walkable = false;
    const auto smoothed = AStar::Search(&graph[5], &graph[9], graph, nullptr, true);
    const auto plain = AStar::Search(&graph[5], &graph[9], graph, nullptr, false);
    EXPECT_EQ(smoothed, plain);
    // Guards the comparison above, which would also hold for two empty routes.
    EXPECT_GT(smoothed.size(), 2u);
}

TEST_F(AStarTest, ResamplingCutsLongStepsIntoGridSizes) {
    AStar::SetGridSize(2.0f);
    // Points go in every 2 units from the start of a step: the step of 5 gains z = 2 and z = 4,
    // the step of 1 gains nothing. The given points themselves all stay.
    const std::vector<glm::vec3> out = AStar::ResamplePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 6}, {2, 0, 6}});
    EXPECT_EQ(out, (std::vector<glm::vec3>{
                       {0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 5}, {0, 0, 6}, {2, 0, 6}, {2, 0, 6}}))
        << "a step of exactly one grid size gains a point on top of the next";
}

TEST_F(AStarTest, FreeSmoothingOnAnEmptyGridJoinsTheEndsInGridSteps) {
    Settings(false, false, _Smoothing::Free);
    std::vector<NodeTD> graph = Grid(5, 4);
    // From (0, 0, 0) to (4, 0, 3) the distance is 5 and the direction (0.8, 0, 0.6), so the second
    // point is expected at (0.8, 0, 0.6).
    const glm::vec3 start = graph[0].pos;
    const glm::vec3 end = graph[19].pos;
    const std::vector<glm::vec3> route = AStar::Search(&graph[0], &graph[19], graph, nullptr, true);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front(), start);
    EXPECT_EQ(route.back(), end);
    const glm::vec3 dir = glm::normalize(end - start);
    for (std::size_t i = 1; i < route.size(); ++i) {
        // Subtracting the part of the offset that runs along the line leaves its sideways part,
        // which must be zero.
        const glm::vec3 along = route[i] - start;
        EXPECT_NEAR(glm::length(along - dir * glm::dot(along, dir)), 0.0f, 1e-4f)
            << "point " << i << " off the line";
        EXPECT_LE(glm::distance(route[i - 1], route[i]), 1.0f + 1e-4f);
    }
    // Resampled from the start last: whole steps count from the start.
    EXPECT_NEAR(glm::distance(route[1], start), 1.0f, 1e-4f);
    // Together with the checks on each point this rules out doubling back: a route that turned
    // round would stay on the line but be longer than 5.
    EXPECT_NEAR(Length(route), glm::distance(start, end), 1e-3f);
}

TEST_F(AStarTest, FreeSmoothingKeepsClearOfTowers) {
    Settings(false, false, _Smoothing::Free);
    std::vector<NodeTD> graph = Grid(7, 5);
    // A tower on the middle cell of the straight line from 14 to 20.
    engine::GameObject* tower = World::CreateGameObject("Tower");
    // The smoothing checks and the line casts below look at the tower layer, so a collider on
    // another layer would go unnoticed.
    tower->layer = Vorn::GetLayerTower();
    tower->transform()->SetPosition(graph[17].pos);
    tower->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    // The tower is entered twice: the closed cell keeps the search out, and the collider keeps the
    // straightened lines out. Closing the cell alone would not stop a shortcut across it.
    graph[17].walkable = false;

    const std::vector<glm::vec3> route = AStar::Search(&graph[14], &graph[20], graph, nullptr, true);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), graph[14].pos);
    EXPECT_EQ(route.back(), graph[20].pos);
    const engine::LayerMask towers = engine::LayerMask::Layer(Vorn::GetLayerTower());
    for (std::size_t i = 1; i < route.size(); ++i)
        EXPECT_FALSE(engine::Physics::Linecast(route[i - 1], route[i], towers))
            << "segment " << i << " hits the tower";
    // Six cells across plus one step out of the row and one back make the 8.
    EXPECT_LT(Length(route), 8.0f) << "corners around the tower are cut (the cell route is 8 long)";
}

TEST_F(AStarTest, FreeSmoothingKeepsClearOfATowerBesideTheCornerItCuts) {
    Settings(false, false, _Smoothing::Free);
    // A corridor up column 0, then east along row 5; the rest is closed. A tower fills cell
    // (1, 0), right beside the corridor's first cell: the side of a shortcut from there starts
    // inside the tower.
    std::vector<NodeTD> graph = Grid(3, 7);
    // Row 6 is closed completely, so the corridor's bend at cell 15 cannot be passed on the
    // outside. The cell route is five steps up and two to the right.
    for (NodeTD& node : graph) {
        const int column = node.ID % 3, row = node.ID / 3;
        node.walkable = column == 0 ? row <= 5 : row == 5;
    }
    engine::GameObject* tower = World::CreateGameObject("Tower");
    tower->layer = Vorn::GetLayerTower();
    tower->transform()->SetPosition(graph[1].pos);
    tower->AddComponent<engine::BoxCollider>();

    const std::vector<glm::vec3> route = AStar::Search(&graph[0], &graph[17], graph, nullptr, true);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), graph[0].pos);
    EXPECT_EQ(route.back(), graph[17].pos);
    EXPECT_LT(Length(route), 7.0f) << "the corner at the top is cut (the cell route is 7 long)";

    // Steps between neighbouring cells are the grid's own; every other segment is a shortcut,
    // and a creep 0.52 cells to either side of it must not touch the tower (not even where
    // that side starts inside it).
    const engine::LayerMask towers = engine::LayerMask::Layer(Vorn::GetLayerTower());
    auto touches = [&](const glm::vec3& a, const glm::vec3& b) {
        // A line cast does not report a collider it starts inside, so the starting point is tested
        // on its own with a tiny sphere.
        return engine::Physics::CheckSphere(a, 1e-4f, towers) || engine::Physics::Linecast(a, b, towers);
    };
    auto isCell = [&](const glm::vec3& p) {
        for (const NodeTD& n : graph)
            if (glm::distance(n.pos, p) < 1e-4f) return true;
        return false;
    };
    for (std::size_t i = 1; i < route.size(); ++i) {
        const glm::vec3 a = route[i - 1], b = route[i];
        // Such steps follow the corridor right beside the tower, where a band of 0.52 would touch
        // it; they are the search's own and not the smoothing's doing. Points lying on the same
        // cell are skipped here too, before a zero vector could be normalised.
        if (isCell(a) && isCell(b) && glm::distance(a, b) < 1.0f + 1e-4f) continue;
        const glm::vec3 d = glm::normalize(b - a);
        // The direction turned by a quarter in the ground plane: for d = (0, 0, 1) the side is
        // (0.52, 0, 0).
        const glm::vec3 side = glm::vec3(d.z, 0.0f, -d.x) * 0.52f;
        EXPECT_FALSE(touches(a, b) || touches(a + side, b + side) || touches(a - side, b - side))
            << "shortcut " << i << " from (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z
            << ") passes within 0.52 of the tower";
    }
}

TEST_F(AStarTest, NearestNodeBySearchMode) {
    std::vector<NodeTD> graph = Grid(3, 1);
    graph[1].walkable = false;
    struct Case {
        // 0 considers all cells, 1 the walkable ones, 2 the blocked ones; another value finds
        // nothing.
        int mode;
        glm::vec3 point;
        int expected;
    };
    // From x = 1.1 the blocked cell 1 is nearest in mode 0. Mode 1 passes it over and takes cell
    // 2, at 0.9, before cell 0, at 1.1. Mode 2 takes cell 1 although the point lies exactly on
    // cell 0.
    const std::vector<Case> cases = {
        {0, {1.1f, 0, 0}, 1}, {1, {1.1f, 0, 0}, 2},
        {2, {0, 0, 0}, 1},    {1, {1.0f, 0, 0}, 0},  // equally near 0 and 2: the first in ID order
        {3, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        const NodeTD* n = AStar::GetNearestNode(c.point, graph, c.mode);
        EXPECT_EQ(n ? n->ID : -1, c.expected);
    }
    std::vector<NodeTD> empty;
    // An empty graph gives null, so callers have to check the result before using it.
    EXPECT_EQ(AStar::GetNearestNode({0, 0, 0}, empty, 0), nullptr);
    // Height is ignored: 3 and 4 on the ground give 5, whatever the 7 units between the two
    // heights.
    EXPECT_FLOAT_EQ(AStar::GetHorizontalDistance({0, 5, 0}, {3, -2, 4}), 5.0f);
}

}  // namespace
}  // namespace td::testing_navigation
