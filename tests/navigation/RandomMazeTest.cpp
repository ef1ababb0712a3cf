#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NavigationFixture.h"
#include "navigation/ReferenceAStar.h"
#include "navigation/RouteCuts.h"
#include "units/UnitTower.h"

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

    // Bit for bit (-0 is not +0), except that any NaN is any other: which NaN a sum of two gives
    // depends on the order the compiler put them in.
    static bool SameScore(float a, float b) {
        return (std::isnan(a) && std::isnan(b)) ||
               std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }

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

// The search keeps what it works out for a grid between searches. Grids here change in every way
// a level changes them (and some it never does) while several of them are searched in turn; each
// search must still match the reference on a twin that took the same changes.
TEST_F(RandomMazeTest, SearchesFollowGridsThatChangeBetweenThem) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    AStar* settings = Settings(false, false, _Smoothing::None);
    struct Twin {
        int columns = 0;
        std::vector<NodeTD> fast, reference;
    };
    std::vector<Twin> twins;
    std::vector<engine::GameObject*> towers;
    for (int g = 0; g < 6; ++g) {  // more grids than the search keeps tables for
        settings->diagonalNeighbour = g % 2 == 1;
        Maze maze = RandomMaze(6 + Below(24), 6 + Below(24),
                               g % 2 == 0 ? 0.0f : static_cast<float>(Below(360)), Below(20), g % 3 == 0);
        twins.push_back({maze.columns, maze.graph, maze.graph});
    }
    enum Change {
        kNone,
        kWall,        // a cell's walkable flag flips for good
        kTower,       // a tower (sometimes a mine) goes up on a cell
        kTowerGone,   // a tower is destroyed: the node itself is not written
        kRelist,      // the lists are built again under the other diagonal rule
        kOddList,     // a few nodes get lists with repeats, ids outside the grid, odd or missing costs
        kReorder,     // a row of nodes lists the same neighbours backwards
        kMovedFrom,   // a row of nodes is moved from: their lists empty, their stamps stay
        kTurn,        // every cell moves; the lists stay
        kStretch,     // the cells spread out, as on a grid formatted to another size; lists stay
        kNudge,       // one cell moves a little, often the grid's exit
        kCopy,        // the grid moves to new storage
        kSwap,        // two grids trade storage
        kReuse,       // a grid is copied over another one's storage
        kGrow,        // a row is added
        kScores,      // scores reset, as a fresh grid has them
        kWildScores,  // some scores left NaN, infinite or huge: the sums must go wrong the same way
        kDiagonal,    // the level's diagonal setting flips, lists unchanged
        kGridSize,    // the corner test's reach changes
        kChanges
    };
    std::vector<int> seen(kChanges, 0);
    int routes = 0;
    const int searches = 1200;
    for (int s = 0; s < searches; ++s) {
        // Mostly three grids, whose tables stay kept; now and then the others, which evict some.
        const int which = Below(5) == 0 ? Below(static_cast<int>(twins.size())) : Below(3);
        Twin& twin = twins[static_cast<std::size_t>(which)];
        const int count = static_cast<int>(twin.fast.size());
        const Change change = static_cast<Change>(Below(2) == 0 ? Below(kChanges) : 0);
        auto both = [&](auto&& apply) {
            apply(twin.fast);
            apply(twin.reference);
        };
        const int cell = Below(count);
        switch (change) {
            case kNone:
                break;
            case kWall:
                both([&](std::vector<NodeTD>& g) { g[cell].walkable = !g[cell].walkable; });
                break;
            case kTower: {
                engine::GameObject* object = engine::World::CreateGameObject("Tower");
                engine::Ref<UnitTower> tower(object->AddComponent<UnitTower>());
                towers.push_back(object);
                const bool mine = Below(4) == 0;
                both([&](std::vector<NodeTD>& g) { g[cell].SetTower(tower, mine); });
                break;
            }
            case kTowerGone:
                if (!towers.empty()) {
                    const std::size_t t = static_cast<std::size_t>(Below(static_cast<int>(towers.size())));
                    engine::World::DestroyImmediate(towers[t]);
                    towers.erase(towers.begin() + static_cast<std::ptrdiff_t>(t));
                }
                break;
            case kRelist:
                settings->diagonalNeighbour = !settings->diagonalNeighbour;
                both([&](std::vector<NodeTD>& g) { AStar::SetupNeighbours(g, twin.columns, 1.0f); });
                settings->diagonalNeighbour = !settings->diagonalNeighbour;
                break;
            case kOddList:
                for (int k = 0; k < 2; ++k) {
                    const int at = Below(count);
                    const std::vector<int> ids = {Below(count), -1, Below(count), count + 2, Below(count)};
                    const std::vector<int> list = {ids[0], ids[1], ids[2], ids[0], ids[3], ids[4]};
                    const float odd[] = {1.0f, 0.5f, -0.75f, kInf, -kInf, kNaN};
                    const std::vector<float> costs = {odd[Below(6)], odd[Below(6)], odd[Below(6)],
                                                      odd[Below(6)]};
                    both([&](std::vector<NodeTD>& g) { g[at].SetNeighbour(list, costs); });
                }
                break;
            case kReorder:
                both([&](std::vector<NodeTD>& g) {
                    const int row = cell / twin.columns * twin.columns;
                    for (int c = row; c < row + twin.columns && c < count; ++c) {
                        std::vector<int> ids = g[c].GetNeighbourNode();
                        std::vector<float> costs = g[c].GetNeighbourCost();
                        std::reverse(ids.begin(), ids.end());
                        std::reverse(costs.begin(), costs.end());
                        g[c].SetNeighbour(std::move(ids), std::move(costs));
                    }
                });
                break;
            case kMovedFrom:
                both([&](std::vector<NodeTD>& g) {
                    const int row = cell / twin.columns * twin.columns;
                    for (int c = row; c < row + twin.columns && c < count; ++c)
                        NodeTD taken = std::move(g[c]);
                });
                break;
            case kTurn: {
                const float a = glm::radians(static_cast<float>(Below(360)));
                both([&](std::vector<NodeTD>& g) {
                    for (NodeTD& node : g)
                        node.pos = glm::vec3(std::cos(a) * node.pos.x + std::sin(a) * node.pos.z, node.pos.y,
                                             -std::sin(a) * node.pos.x + std::cos(a) * node.pos.z);
                });
                break;
            }
            case kStretch:
                both([&](std::vector<NodeTD>& g) {
                    for (NodeTD& node : g) node.pos *= 1.25f;
                });
                break;
            case kNudge: {
                const int moved = Below(2) == 0 ? count - 1 : cell;
                both([&](std::vector<NodeTD>& g) { g[moved].pos.x += 0.25f; });
                break;
            }
            case kCopy:
                twin.fast = std::vector<NodeTD>(twin.fast);
                break;
            case kSwap:
                std::swap(twin, twins[static_cast<std::size_t>(Below(static_cast<int>(twins.size())))]);
                break;
            case kReuse: {
                Twin& other = twins[static_cast<std::size_t>(Below(static_cast<int>(twins.size())))];
                if (&other != &twin) other = twin;
                break;
            }
            case kGrow:
                both([&](std::vector<NodeTD>& g) {
                    const int rows = static_cast<int>(g.size()) / twin.columns;
                    for (int c = 0; c < twin.columns; ++c)
                        g.emplace_back(rows * twin.columns + c,
                                       g[static_cast<std::size_t>(c)].pos + glm::vec3(0.0f, 0.0f, -1.0f));
                    AStar::SetupNeighbours(g, twin.columns, 1.0f);
                });
                break;
            case kScores:
                both([&](std::vector<NodeTD>& g) {
                    for (NodeTD& node : g) node.scoreG = node.scoreH = node.scoreF = node.tempScoreG = 0.0f;
                });
                break;
            case kWildScores: {
                const float wild[] = {kNaN, kInf, -kInf, 3e38f};
                for (int id = 0; id < count; ++id) {
                    if (Below(2) != 0) continue;
                    const float score = wild[Below(4)];
                    both([&](std::vector<NodeTD>& g) { g[id].scoreG = score; });
                }
                break;
            }
            case kDiagonal:
                settings->diagonalNeighbour = !settings->diagonalNeighbour;
                break;
            case kGridSize:
                AStar::SetGridSize(Below(2) == 0 ? 1.0f : 0.5f + 0.1f * static_cast<float>(Below(10)));
                break;
            case kChanges:
                break;
        }
        ++seen[change];
        // Mostly the grid just changed; sometimes another, whose tables may have been dropped.
        Twin& searched =
            Below(4) == 0 ? twins[static_cast<std::size_t>(Below(static_cast<int>(twins.size())))] : twin;
        const int size = static_cast<int>(searched.fast.size());
        // Half the searches go to the grid's own exit, as creeps' do: kept estimates get reused.
        const int start = Below(size), end = Below(2) == 0 ? size - 1 : Below(size);
        const int block = Below(3) == 0 ? Below(size) : -1;
        SCOPED_TRACE(testing::Message()
                     << "search " << s << " after change " << change << " on a grid of " << size << " from "
                     << start << " to " << end << " blocking " << block);
        const std::vector<glm::vec3> fast =
            AStar::Search(&searched.fast[start], &searched.fast[end], searched.fast,
                          block >= 0 ? &searched.fast[block] : nullptr);
        const std::vector<glm::vec3> expected =
            reference::Search(&searched.reference[start], &searched.reference[end], searched.reference,
                              block >= 0 ? &searched.reference[block] : nullptr);
        ASSERT_EQ(fast, expected);
        if (!fast.empty()) ++routes;
        for (int id = 0; id < size; ++id) {
            const NodeTD& a = searched.fast[id];
            const NodeTD& b = searched.reference[id];
            ASSERT_TRUE(SameScore(a.scoreG, b.scoreG))
                << "node " << id << ": " << a.scoreG << " for " << b.scoreG;
            ASSERT_TRUE(SameScore(a.scoreF, b.scoreF))
                << "node " << id << ": " << a.scoreF << " for " << b.scoreF;
            ASSERT_TRUE(SameScore(a.tempScoreG, b.tempScoreG))
                << "node " << id << ": " << a.tempScoreG << " for " << b.tempScoreG;
        }
    }
    for (int c = 0; c < kChanges; ++c) EXPECT_GT(seen[c], 10) << "change " << c << " was hardly tried";
    EXPECT_GT(routes, searches / 10);
    EXPECT_LT(routes, searches * 5 / 6);
}

// Costs and scores no grid of a level has (NaN, infinite, negative) make the scores useless for
// ordering; the search must still pick the nodes the reference picks, NaN slots and all.
TEST_F(RandomMazeTest, OddCostsAndScoresPickTheNodesTheReferencePicks) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float firstCost, secondCost;  // of the start's first two steps
        float startScore;
        bool repeatFirst = false;  // the start lists its first neighbour again, at a lower cost
        float neighbourX = 0.0f;   // added to the x of the start's first neighbour
    };
    const Case cases[] = {
        {"a NaN step", kNaN, 1.0f, 0.0f},
        {"a NaN step after a free one", 1.0f, kNaN, 0.0f},
        {"steps of both infinities", kInf, -kInf, 0.0f},
        {"a negative step", -3.0f, 1.0f, 0.0f},
        {"an infinite start", 1.0f, 1.0f, kInf},
        {"a NaN start", 1.0f, 1.0f, kNaN},
        {"a neighbour listed twice", 1.0f, 1.0f, 0.0f, true},
        {"a neighbour at no position", 1.0f, 1.0f, 0.0f, false, kNaN},
        {"a neighbour at infinity", 1.0f, 1.0f, 0.0f, false, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Maze maze = RandomMaze(7, 6, 0.0f, 0, false);
        const int start = 2 * 7 + 1, end = 3 * 7 + 6;
        std::vector<int> ids = maze.graph[start].GetNeighbourNode();
        std::vector<float> costs = maze.graph[start].GetNeighbourCost();
        costs[0] = c.firstCost;
        costs[1] = c.secondCost;
        if (c.repeatFirst) {
            ids.push_back(ids[0]);
            costs.push_back(0.25f);
        }
        maze.graph[static_cast<std::size_t>(ids[0])].pos.x += c.neighbourX;
        maze.graph[start].SetNeighbour(ids, costs);
        maze.graph[start].scoreG = c.startScore;
        std::vector<NodeTD> reference = maze.graph;
        for (int s = 0; s < 3; ++s) {  // later searches start from the scores the odd one left
            const int from = s == 0 ? start : s * 5, to = s == 0 ? end : 41 - s;
            const std::vector<glm::vec3> fast = AStar::Search(&maze.graph[from], &maze.graph[to], maze.graph);
            const std::vector<glm::vec3> expected =
                reference::Search(&reference[from], &reference[to], reference);
            ASSERT_EQ(fast, expected) << "search " << s;
            for (std::size_t id = 0; id < reference.size(); ++id) {
                ASSERT_TRUE(SameScore(maze.graph[id].scoreG, reference[id].scoreG))
                    << "node " << id << " after search " << s;
                ASSERT_TRUE(SameScore(maze.graph[id].tempScoreG, reference[id].tempScoreG))
                    << "node " << id << " after search " << s;
            }
        }
    }
}

// A search that reaches a small part of a grid reads only that part; the goal it is scored
// towards must still be seen where it is now, even behind a wall the search never passes.
TEST_F(RandomMazeTest, AGoalMovedBehindAWallIsScoredWhereItIsNow) {
    Maze maze = RandomMaze(20, 20, 0.0f, 0, false);
    for (int r = 0; r < 20; ++r) maze.graph[static_cast<std::size_t>(r * 20 + 6)].walkable = false;
    std::vector<NodeTD> reference = maze.graph;
    const int start = 10 * 20 + 1, end = 10 * 20 + 18;
    for (int s = 0; s < 4; ++s) {
        if (s == 2) {
            maze.graph[end].pos.x += 0.25f;
            reference[end].pos.x += 0.25f;
        }
        EXPECT_TRUE(AStar::Search(&maze.graph[start], &maze.graph[end], maze.graph).empty());
        EXPECT_TRUE(reference::Search(&reference[start], &reference[end], reference).empty());
        for (std::size_t id = 0; id < reference.size(); ++id)
            ASSERT_EQ(maze.graph[id].scoreF, reference[id].scoreF) << "node " << id << " after search " << s;
    }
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
