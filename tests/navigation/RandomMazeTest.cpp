#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NavigationFixture.h"
#include "navigation/ReferenceAStar.h"
#include "navigation/RouteCuts.h"

namespace td::testing_navigation {
namespace {

// Random mazes on grids laid out as platforms lay them (row by row, neighbours by the platform's
// rules), some turned so that the step costs carry rounding noise as on a turned platform.
class RandomMazeTest : public NavigationTest {
  protected:
    std::mt19937 rng{20240611u};

    int Below(int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }

    struct Maze {
        int columns = 0, rows = 0;
        std::vector<NodeTD> graph;
    };

    Maze RandomMaze(int columns, int rows, float turnDegrees, int wallPercent, bool serpentine) {
        Maze maze{columns, rows, {}};
        const float a = glm::radians(turnDegrees);
        const glm::vec3 u(std::cos(a), 0.0f, -std::sin(a));
        const glm::vec3 v(std::sin(a), 0.0f, std::cos(a));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                maze.graph.emplace_back(r * columns + c,
                                        glm::vec3(3, 0, -2) + u * (c + 0.5f) + v * (r + 0.5f));
        for (NodeTD& node : maze.graph) node.walkable = Below(100) >= wallPercent;
        if (serpentine) {
            // Walls across every third row with one gap, alternating ends.
            for (int r = 2, k = 0; r < rows - 1; r += 3, ++k)
                for (int c = 0; c < columns; ++c)
                    maze.graph[r * columns + c].walkable = c == (k % 2 == 0 ? columns - 1 : 0);
        }
        AStar::SetupNeighbours(maze.graph, columns, 1.0f);
        return maze;
    }
};

TEST_F(RandomMazeTest, SearchReturnsTheReferenceRoutesAndLeavesTheSameScores) {
    struct Setting {
        bool diagonal;
        _Smoothing smoothing;
    };
    const std::vector<Setting> settings = {{false, _Smoothing::None},
                                           {true, _Smoothing::None},
                                           {false, _Smoothing::Diagonal},
                                           {true, _Smoothing::Diagonal}};
    int searches = 0, routes = 0, blockedRoutes = 0;
    for (int m = 0; m < 48; ++m) {
        const Setting setting = settings[m % settings.size()];
        ResetProcessState();
        Settings(false, setting.diagonal, setting.smoothing);
        const int columns = 1 + Below(m < 8 ? 3 : 22);  // narrow grids list some neighbours twice
        const int rows = 1 + Below(22);
        const float turn = m % 3 == 0 ? 0.0f : static_cast<float>(Below(360));
        Maze maze = RandomMaze(columns, rows, turn, Below(45), m % 5 == 1);
        std::vector<NodeTD> reference = maze.graph;
        const int count = columns * rows;
        SCOPED_TRACE(testing::Message() << "maze " << m << ": " << columns << "x" << rows << " turned "
                                        << turn << (setting.diagonal ? " diagonal" : "") << " smoothing "
                                        << static_cast<int>(setting.smoothing));
        // One graph searched again and again: each search starts from scores the last one left.
        for (int s = 0; s < 30; ++s) {
            const int start = Below(count), end = Below(count);
            const int block = Below(3) == 0 ? -1 : Below(count);
            const bool smooth = Below(2) == 0;
            NodeTD* fastBlock = block >= 0 ? &maze.graph[block] : nullptr;
            NodeTD* referenceBlock = block >= 0 ? &reference[block] : nullptr;
            const std::vector<glm::vec3> fast =
                AStar::Search(&maze.graph[start], &maze.graph[end], maze.graph, fastBlock, smooth);
            const std::vector<glm::vec3> expected =
                reference::Search(&reference[start], &reference[end], reference, referenceBlock, smooth);
            ASSERT_EQ(fast, expected)
                << "search " << s << " from " << start << " to " << end << " blocking " << block;
            for (int id = 0; id < count; ++id) {
                ASSERT_EQ(maze.graph[id].scoreG, reference[id].scoreG)
                    << "node " << id << " after search " << s;
                ASSERT_EQ(maze.graph[id].scoreF, reference[id].scoreF)
                    << "node " << id << " after search " << s;
                ASSERT_EQ(maze.graph[id].walkable, reference[id].walkable) << "node " << id;
                ASSERT_EQ(maze.graph[id].listState, _ListStateTD::Unassigned);
                ASSERT_EQ(maze.graph[id].parent, -1);
            }
            ++searches;
            if (!fast.empty()) ++routes;
            if (!fast.empty() && block >= 0) ++blockedRoutes;
        }
    }
    // The mazes must have asked both questions often: routes found and routes refused.
    EXPECT_GT(routes, searches / 5);
    EXPECT_LT(routes, searches * 4 / 5);
    EXPECT_GT(blockedRoutes, searches / 10);
}

TEST_F(RandomMazeTest, CutsAreTheCellsWhoseBlockingFailsTheReferenceSearch) {
    int cells = 0, cuts = 0;
    for (int m = 0; m < 160; ++m) {
        ResetProcessState();
        const bool diagonal = m % 2 == 1;
        Settings(false, diagonal, _Smoothing::None);
        const int columns = 1 + Below(m < 10 ? 3 : 12), rows = 1 + Below(12);
        const float turn = m % 4 < 2 ? 0.0f : static_cast<float>(Below(360));
        Maze maze = RandomMaze(columns, rows, turn, Below(35), m % 7 == 3);
        const int count = columns * rows;
        const int start = Below(count), end = Below(count);
        SCOPED_TRACE(testing::Message()
                     << "maze " << m << ": " << columns << "x" << rows << " turned " << turn
                     << (diagonal ? " diagonal" : "") << " from " << start << " to " << end);
        const std::vector<bool> found = RouteCuts::Find(maze.graph, start, end);
        ASSERT_EQ(found.size(), maze.graph.size());
        for (int b = 0; b < count; ++b) {
            if (b == start || b == end) {
                EXPECT_TRUE(found[b]) << "the ends count as cuts";
                continue;
            }
            const bool routeLeft =
                !reference::Search(&maze.graph[start], &maze.graph[end], maze.graph, &maze.graph[b]).empty();
            ASSERT_EQ(found[b], !routeLeft) << "cell " << b;
            ++cells;
            if (found[b]) ++cuts;
        }
    }
    EXPECT_GT(cuts, cells / 10);
    EXPECT_LT(cuts, cells * 9 / 10);
}

// Random levels around one platform: a single crossing, two crossings of a path that forks
// before the platform (so a cut crossing may have an alternative), or a branching end, with
// creeps on the paths and some crossings closed from the start.
TEST_F(RandomMazeTest, EveryCellAtOnceAnswersAsTheCheckOfEachCell) {
    int cells = 0, refused = 0;
    for (int m = 0; m < 60; ++m) {
        ResetProcessState();
        const bool diagonal = m % 3 == 2;
        Settings(false, diagonal, _Smoothing::None);
        const int columns = 2 + Below(14), rows = 2 + Below(14);
        const float yaw = m % 4 == 3 ? static_cast<float>(Below(360)) : 0.0f;
        engine::GameObject* object = engine::World::CreateGameObject("Platform");
        object->transform()->SetRotation(engine::Euler(90.0f, yaw, 0.0f));
        object->transform()->localScale = glm::vec3(columns, rows, 1.0f);
        BuildPlatform* platform = object->AddComponent<BuildPlatform>();
        platform->Format(1.0f, false);
        const int wallPercent = Below(40);
        for (NodeTD& node : platform->nodeGraph) node.walkable = Below(100) >= wallPercent;
        if (m % 5 == 0) {
            for (int r = 1, k = 0; r < rows - 1; r += 2, ++k)
                for (int c = 0; c < columns; ++c)
                    platform->nodeGraph[r * columns + c].walkable = c == (k % 2 == 0 ? columns - 1 : 0);
        }

        auto edgePoint = [&] {
            const float x = (Below(2) == 0 ? -1.0f : 1.0f) * (columns * 0.5f + 2.0f);
            const float z = static_cast<float>(Below(rows + 1)) - rows * 0.5f;
            return engine::Euler(0.0f, yaw, 0.0f) * (Below(2) == 0 ? glm::vec3(x, 0, z) : glm::vec3(z, 0, x));
        };
        auto crossing = [&](const std::string& name) {
            Path* path = MakePath(name, {edgePoint(), edgePoint()});
            path->waypointTList.insert(path->waypointTList.begin() + 1, platform->transform());
            return path;
        };
        std::vector<Path*> paths;
        const int layout = m % 3;
        if (layout == 0) {
            paths = {crossing("Cross")};
        } else if (layout == 1) {
            Path* start = MakePath("Start", {edgePoint() * 3.0f});
            Path* one = crossing("One");
            Path* two = crossing("Two");
            Link(start, {one, two});
            paths = {start, one, two};
        } else {
            Path* end = MakePath("End", {edgePoint() * 2.0f});
            end->waypointTList.emplace_back(platform->transform());
            Path* left = MakePath("Left", {edgePoint()});
            Path* right = MakePath("Right", {edgePoint()});
            Link(end, {left, right});
            paths = {end, left, right};
        }
        Path::Init();
        for (Path* path : paths) {
            for (int c = Below(3); c > 0; --c) {
                const int section = Below(path->GetWPCount());
                const glm::vec3 at = path->GetWP(section, false).empty()
                                         ? path->GetFirstWP()
                                         : path->GetWP(section, false).front();
                CountingCreep* creep = MakeCreep(at, section);
                const int target = Below(static_cast<int>(platform->nodeGraph.size()));
                creep->targetPos = platform->nodeGraph[target].pos;
                path->OnCreepEnter(creep);
            }
        }

        SCOPED_TRACE(testing::Message() << "level " << m << ": " << columns << "x" << rows << " turned "
                                        << yaw << " layout " << layout << (diagonal ? " diagonal" : ""));
        std::vector<bool> walkable;
        for (const NodeTD& node : platform->nodeGraph) walkable.push_back(node.walkable);
        const std::vector<bool> atOnce = platform->CheckForEveryNode();
        ASSERT_EQ(atOnce.size(), platform->nodeGraph.size());
        for (int b = 0; b < static_cast<int>(atOnce.size()); ++b) {
            ASSERT_EQ(atOnce[b], platform->CheckForNode(b)) << "cell " << b;
            EXPECT_EQ(platform->nodeGraph[b].walkable, walkable[b]) << "cell " << b << " left changed";
            ++cells;
            if (!atOnce[b]) ++refused;
        }
    }
    EXPECT_GT(refused, cells / 10);
    EXPECT_LT(refused, cells * 9 / 10);
}

}  // namespace
}  // namespace td::testing_navigation
