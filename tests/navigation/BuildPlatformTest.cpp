/*
 * Checks how a flat platform becomes a grid of cells and how creep paths are planned across that
 * grid. Format fills a platform's nodeGraph, and Path::Init then works out the section that
 * crosses it, from an entry cell to an exit cell. The re-planning tests write walkable on cells
 * directly, call UpdatePath, let the engine run on, and then read routes, cached distances and the
 * calls counted by the creeps. Order matters: colliders are placed before Format, and waypoints
 * and links are set before Path::Init.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Vorn.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/physics/SphereCollider.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NavigationFixture.h"

namespace td::testing_navigation {
namespace {

using engine::World;

// Shared helpers for the tests below. The platforms they make are still unformatted, so a test has
// to call Format, SingleNodePlatform or TowerManager::Init before it reads nodeGraph.
class BuildPlatformTest : public NavigationTest {
  protected:
    // A platform lying flat at position, authored the usual way: a quad tilted by 90° about x.
    static BuildPlatform* MakePlatform(const glm::vec3& position, const glm::vec2& scale, float yaw = 0.0f) {
        engine::GameObject* object = World::CreateGameObject("Platform");
        object->transform()->SetPosition(position);
        object->transform()->SetRotation(engine::Euler(90.0f, yaw, 0.0f));
        // With the quad tilted flat, scale.x runs along world x and scale.y along world z at yaw
        // 0, so {4, 2} covers 4 units in x and 2 in z.
        object->transform()->localScale = glm::vec3(scale, 1.0f);
        return object->AddComponent<BuildPlatform>();
    }

    // The default radius of 0.3 keeps the sphere inside one cell of a 1-unit grid when it is
    // placed on a cell centre.
    static engine::GameObject* Collider(const glm::vec3& position, int layer, float radius = 0.3f) {
        engine::GameObject* object = World::CreateGameObject("Collider");
        object->layer = layer;
        object->transform()->SetPosition(position);
        object->AddComponent<engine::SphereCollider>()->radius = radius;
        return object;
    }

    static bool RouteHas(const std::vector<glm::vec3>& route, const glm::vec3& point) {
        return std::any_of(route.begin(), route.end(),
                           [&](const glm::vec3& p) { return glm::distance(p, point) < 1e-4f; });
    }

    // Cell centres carry rounding noise from the platform's rotation.
    static ::testing::AssertionResult Near(const std::vector<glm::vec3>& actual,
                                           const std::vector<glm::vec3>& expected) {
        // Comparing sizes first keeps expected[i] in range in the loop below.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
        for (std::size_t i = 0; i < actual.size(); ++i) {
            if (glm::distance(actual[i], expected[i]) > 1e-4f)
                return ::testing::AssertionFailure()
                       << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << ", "
                       << actual[i].z << "), expected (" << expected[i].x << ", " << expected[i].y << ", "
                       << expected[i].z << ")";
        }
        return ::testing::AssertionSuccess();
    }

    // Adds up the straight distances between neighbouring points. Starting at index 1 makes an
    // empty or one-point route come out as 0.
    static float Length(const std::vector<glm::vec3>& route) {
        float length = 0;
        for (std::size_t i = 1; i < route.size(); ++i) length += glm::distance(route[i - 1], route[i]);
        return length;
    }
};

TEST_F(BuildPlatformTest, FormatSquaresThePlatformToWholeCells) {
    struct Case {
        glm::vec2 worldScale;
        float gridSize;
        glm::vec2 cells;
    };
    // Cells are the world scale divided by the grid size, rounded, with a minimum of 1. In the
    // last case 8 / 2 gives 4 and 5 / 2 = 2.5 gives 2, so the platform shrinks from 5 to 4 units
    // in z.
    const std::vector<Case> cases = {
        {{4.4f, 2.5f}, 1.0f, {4, 2}},  // 2.5 rounds to the even 2
        {{0.3f, 3.0f}, 1.0f, {1, 3}},  // thinner than half a cell: still one column
        {{8.0f, 5.0f}, 2.0f, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.worldScale.x << " x " << c.worldScale.y << " grid " << c.gridSize);
        ResetProcessState();
        BuildPlatform* platform = MakePlatform({0, 0, 0}, c.worldScale, 30.0f);
        // Adding the component is enough to set the layer, since Format has not run yet.
        EXPECT_EQ(platform->gameObject()->layer, Vorn::GetLayerPlatform());
        platform->Format(c.gridSize, true);
        EXPECT_EQ(platform->size, c.cells);
        // The scale is snapped to the cells: 4.4 x 2.5 on a grid of 1 ends up as 4 x 2.
        EXPECT_EQ(platform->transform()->localScale, glm::vec3(c.cells * c.gridSize, 1.0f));
        EXPECT_EQ(platform->nodeGraph.size(), static_cast<std::size_t>(c.cells.x * c.cells.y));
        // The yaw has to survive the snapping, which is why the platform is made with 30° rather
        // than 0.
        EXPECT_NEAR(engine::EulerAngles(platform->GetRot()).y, 30.0f, 1e-3f);
        for (std::size_t i = 0; i < platform->nodeGraph.size(); ++i)
            EXPECT_EQ(platform->nodeGraph[i].ID, static_cast<int>(i));

        // A doubled grid would show a second pass at once: the first case would drop from 4 x 2
        // cells to 2 x 1.
        platform->Format(c.gridSize * 2.0f, true);
        EXPECT_EQ(platform->size, c.cells) << "formatting again has no effect";
    }
}

TEST_F(BuildPlatformTest, TowerManagerFormatsEveryPlatformWithItsGrid) {
    World::CreateGameObject("TM")->AddComponent<TowerManager>()->gridSize = 2.0f;
    BuildPlatform* a = MakePlatform({0, 0, 0}, {8, 4});
    BuildPlatform* b = MakePlatform({20, 0, 0}, {2, 2});
    // Neither platform is formatted by hand here, so the sizes below come from Init alone: 8 x 4
    // on a grid of 2 gives 4 x 2 cells, and 2 x 2 gives a single one.
    TowerManager::Init();
    EXPECT_FLOAT_EQ(AStar::GetGridSize(), 2.0f) << "navigation works on the level's grid";
    EXPECT_TRUE(a->formatted && b->formatted);
    EXPECT_EQ(a->size, glm::vec2(4, 2));
    EXPECT_EQ(b->size, glm::vec2(1, 1));
}

TEST_F(BuildPlatformTest, CellsRunRowByRowFromTheCorner) {
    BuildPlatform* platform = MakePlatform({10, 0, 5}, {4, 2});
    platform->Format(1.0f, false);
    // The lowest corner is (10 - 2, 5 - 1) = (8, 4) in x and z, and half a cell further in lies
    // the first centre, (8.5, 4.5). IDs then grow along x first and move on in z after four cells.
    const std::vector<glm::vec3> expected = {{8.5f, 0, 4.5f},  {9.5f, 0, 4.5f}, {10.5f, 0, 4.5f},
                                             {11.5f, 0, 4.5f}, {8.5f, 0, 5.5f}, {9.5f, 0, 5.5f},
                                             {10.5f, 0, 5.5f}, {11.5f, 0, 5.5f}};
    ASSERT_EQ(platform->nodeGraph.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(glm::distance(platform->nodeGraph[i].pos, expected[i]), 0.0f, 1e-4f) << "node " << i;
        EXPECT_TRUE(platform->nodeGraph[i].walkable);
    }
}

// A cell carries two separate marks, one for walking and one for towers. The no-build layer sets
// only the tower mark, while the obstacle layer and layer 0 set both. Colliders on the tower,
// terrain and platform layers leave the cell open.
TEST_F(BuildPlatformTest, CollidersMarkCellsByLayer) {
    struct Case {
        int layer;
        bool walkable;
        bool blockedForTower;
    };
    const std::vector<Case> cases = {
        {Vorn::GetLayerObstacle(), false, true},  // not walkable: no tower either
        {0, false, true},
        {Vorn::GetLayerNoBuild(), true, true},
        {Vorn::GetLayerTower(), true, false},
        {Vorn::GetLayerTerrain(), true, false},
        {Vorn::GetLayerPlatform(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer);
        // Each case puts its collider on the same spot, so one left over from the case before
        // would mark the same cell and spoil the result.
        ResetProcessState();
        BuildPlatform* platform = MakePlatform({0, 0, 0}, {3, 1});
        // The cells are centred at x -1, 0 and 1. The sphere spans x 0.7 to 1.3, inside the last
        // cell's 0.5 to 1.5, so node 0 serves as the unmarked control. It must exist before
        // Format, which does the marking.
        Collider({1, 0, 0}, c.layer);  // over the last cell only
        platform->Format(1.0f, false);
        const NodeTD& marked = platform->nodeGraph[2];
        EXPECT_EQ(marked.IsWalkable(), c.walkable);
        EXPECT_EQ(marked.IsBlockedForTower(), c.blockedForTower);
        EXPECT_EQ(marked.IsBlocked(), !c.walkable);
        EXPECT_TRUE(platform->nodeGraph[0].IsWalkable());
        EXPECT_FALSE(platform->nodeGraph[0].IsBlockedForTower());
        EXPECT_EQ(marked.GetNeighbourNode().empty(), !c.walkable) << "non-walkable cells get no neighbours";
    }
}

// Two independent lookups have to agree: the tile position computed for a point and the position
// of the nearest node in the grid.
TEST_F(BuildPlatformTest, TilePosIsTheCentreOfTheCellUnderThePoint) {
    struct Case {
        glm::vec2 scale;
        float yaw;
        glm::vec3 hit;
    };
    const std::vector<Case> cases = {
        {{4, 2}, 0.0f, {0.2f, 0, 0.3f}},   {{4, 2}, 0.0f, {-1.2f, 0, -0.4f}},
        {{3, 3}, 0.0f, {0.2f, 0, -0.3f}},  {{3, 3}, 0.0f, {1.4f, 0, 0.6f}},
        {{4, 3}, 90.0f, {0.7f, 0, -1.2f}}, {{5, 2}, 30.0f, {-1.3f, 0, 0.4f}},
        {{2, 4}, -45.0f, {0.3f, 0, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "x" << c.scale.y << " yaw " << c.yaw);
        ResetProcessState();
        BuildPlatform* platform = MakePlatform({3, 0, -2}, c.scale, c.yaw);
        platform->Format(1.0f, false);
        // The offset is in world axes and is not turned with the platform. For {4, 3} at yaw 90
        // the platform covers 3 units in x and 4 in z, so the offset (0.7, 0, -1.2) falls in the
        // cell at offset (1, 0, -1.5), which is (4, 0, -3.5) in the world.
        const glm::vec3 hit = glm::vec3(3, 0, -2) + c.hit;
        const glm::vec3 tile = platform->GetTilePos(hit, 1.0f);
        const NodeTD* nearest = platform->GetNearestNode(hit, 0);
        ASSERT_NE(nearest, nullptr);
        EXPECT_NEAR(glm::distance(tile, nearest->pos), 0.0f, 1e-4f);
    }
    // Odd counts put the centre cell on the platform's centre; even ones half a cell off it.
    BuildPlatform* odd = MakePlatform({0, 0, 20}, {3, 3});
    odd->Format(1.0f, false);
    EXPECT_NEAR(glm::distance(odd->GetTilePos({0.1f, 0, 20.1f}, 1.0f), glm::vec3(0, 0, 20)), 0.0f, 1e-4f);
    BuildPlatform* even = MakePlatform({0, 0, 40}, {4, 4});
    even->Format(1.0f, false);
    EXPECT_NEAR(glm::distance(even->GetTilePos({0.1f, 0, 40.1f}, 1.0f), glm::vec3(0.5f, 0, 40.5f)), 0.0f,
                1e-4f);
}

// This way of filling the grid needs no Format call: the one node sits at the platform's own
// position. GetNode answers an ID outside the grid, negative ones included, with null.
TEST_F(BuildPlatformTest, SingleNodePlatformHoldsOneWalkableNode) {
    BuildPlatform* platform = MakePlatform({4, 0, 4}, {1, 1});
    platform->SingleNodePlatform();
    ASSERT_EQ(platform->nodeGraph.size(), 1u);
    EXPECT_EQ(platform->GetNode(0)->GetPos(), glm::vec3(4, 0, 4));
    EXPECT_TRUE(platform->GetNode(0)->IsWalkable());
    EXPECT_EQ(platform->GetNode(1), nullptr);
    EXPECT_EQ(platform->GetNode(-1), nullptr);
}

// A 5 × 3 platform at the origin crossed by path P from (-5,0,0) to (5,0,0): cells at x -2..2,
// z -1..1; ID = (z + 1) × 5 + (x + 2). The path enters at cell 5 (-2,0,0) and leaves at 9 (2,0,0).
class PlatformPathTest : public BuildPlatformTest {
  protected:
    // Path::Init is left to the tests, because some of them replace the waypoints or link further
    // paths first.
    void SetUp() override {
        BuildPlatformTest::SetUp();
        platform = MakePlatform({0, 0, 0}, {5, 3});
        platform->Format(1.0f, false);
        path = World::CreateGameObject("P")->AddComponent<Path>();
        // A waypoint is either a fixed point or a transform. Handing over the platform's transform
        // is what makes the middle section a platform crossing.
        path->waypointTList = {Waypoint({-5, 0, 0}), platform->transform(), Waypoint({5, 0, 0})};
    }
    // Inverse of the ID formula above, using integer division: 7 gives (7 % 5 - 2, 0, 7 / 5 - 1) =
    // (0, 0, 0). It holds only for a 5 x 3 platform at the origin with a grid of 1.
    static glm::vec3 Cell(int id) { return glm::vec3(id % 5 - 2, 0, id / 5 - 1); }

    BuildPlatform* platform;
    Path* path;
};

TEST_F(PlatformPathTest, CrossingSectionRunsFromTheEntryCellToTheExitCell) {
    Path::Init();
    ASSERT_EQ(path->GetWPCount(), 3);
    const WPSection& section = *path->GetWpSec(1);
    EXPECT_TRUE(section.isPlatform);
    EXPECT_FALSE(section.branch);
    EXPECT_EQ(section.platform.get(), platform);
    EXPECT_EQ(section.entryNodeID, 5);
    EXPECT_EQ(section.exitNodeID, 9);
    EXPECT_TRUE(Near(section.wpList, {Cell(5), Cell(6), Cell(7), Cell(8), Cell(9)}));
    // The bypass joins the waypoints before and after the platform directly, so it does not depend
    // on which cells are walkable.
    EXPECT_EQ(section.wpListBypass, (std::vector<glm::vec3>{{-5, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(path->GetWP(1, true), section.wpListBypass);
    EXPECT_TRUE(platform->walkable);
    EXPECT_EQ(Paths(platform->pathList), std::vector<Path*>{path});
    // From x -5 to the entry cell at -2 is 3, the four steps between five cells make 4, and from 2
    // to 5 is 3 again.
    EXPECT_FLOAT_EQ(path->cachedDistance, 3.0f + 4.0f + 3.0f);
    EXPECT_FLOAT_EQ(path->cachedDistanceBypass, 3.0f + 3.0f) << "flying length leaves out the crossing";
}

TEST_F(PlatformPathTest, PlatformAsFirstWaypointIsAPlainPoint) {
    // With no waypoint in front of it there is nothing to enter the platform from, so no crossing
    // is planned and the path does not register with the platform.
    path->waypointTList = {platform->transform(), Waypoint({5, 0, 0})};
    Path::Init();
    EXPECT_FALSE(path->GetWpSec(0)->isPlatform);
    EXPECT_TRUE(Near(path->GetWP(0, false), {platform->GetPos()}));
    EXPECT_FALSE(platform->walkable);
    EXPECT_TRUE(platform->pathList.empty());
}

TEST_F(PlatformPathTest, BuildCheckRefusesOnlyWhatWouldCloseTheWay) {
    Path::Init();
    struct Case {
        const char* name;
        std::vector<int> obstacles;
        int node;
        bool sectionPassable;
    };
    // Cells 2, 7 and 12 form the middle column at x 0. With 2 and 12 closed, 7 is the only way
    // through, and from the entry side 6 is the only straight step into it. Closing either one
    // cuts 5 off from 9, while corner 0 lies on neither.
    const std::vector<Case> cases = {
        {"entry cell", {}, 5, false},
        {"exit cell", {}, 9, false},
        {"middle of an open platform", {}, 7, true},
        {"last gap of a wall", {2, 12}, 7, false},
        {"the cell leading to the gap", {2, 12}, 6, false},
        {"a corner away from the gap", {2, 12}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one platform and one path, so the cells closed by the case before are
        // opened again first.
        for (NodeTD& n : platform->nodeGraph) n.walkable = true;
        for (int id : c.obstacles) platform->nodeGraph[id].walkable = false;
        EXPECT_EQ(path->GetWpSec(1)->CheckForNode(c.node), c.sectionPassable);
        EXPECT_EQ(platform->CheckForNode(c.node), c.sectionPassable) << "a start path has no alternative";
        EXPECT_TRUE(platform->nodeGraph[c.node].walkable) << "checks leave the cell as it was";
    }
}

TEST_F(PlatformPathTest, BuildCheckAcceptsClosingAPathThatHasAnAlternative) {
    // Path S forks into the crossing and a detour that never touches the platform. Closing the
    // crossing therefore still leaves S a way on, which is why the path's own check and the
    // platform's check give different answers for the same cell.
    Path* start = MakePath("S", {{-8, 0, 0}});
    Path* detour = MakePath("D", {{-8, 0, 10}, {8, 0, 10}});
    Link(start, {path, detour});
    Path::Init();
    platform->nodeGraph[2].walkable = false;
    platform->nodeGraph[12].walkable = false;
    EXPECT_FALSE(path->CheckForNode(platform, 7));
    EXPECT_TRUE(platform->CheckForNode(7));
    // The detour is closed by hand, and the distances of all paths are then recomputed so that the
    // next check takes the closure into account.
    detour->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_FALSE(platform->CheckForNode(7)) << "no alternative once the detour is closed as well";
}

// Both creeps are on the same path but in different sections, which shows that only those in the
// re-planned section are told to take another route.
TEST_F(PlatformPathTest, ReplanningWaitsAFrameAndOnlyTouchedSectionsChange) {
    Path::Init();
    CountingCreep* before = MakeCreep({-4, 0, 0}, 0);
    CountingCreep* onPlatform = MakeCreep({-1, 0, 0}, 1);
    path->OnCreepEnter(before);
    path->OnCreepEnter(onPlatform);

    // A cell on the route becomes an obstacle (as a tower standing on it would).
    platform->nodeGraph[7].walkable = false;
    // Asked between frames, the change belongs to the coming frame; paths re-plan in the one after.
    platform->UpdatePath(Cell(7));
    engine::Engine::Tick(0.02);
    EXPECT_TRUE(RouteHas(path->GetWpSec(1)->wpList, Cell(7)))
        << "nothing changes within the frame of the change";
    engine::Engine::Tick(0.02);
    // Taken as a copy, because the section's own list can be replaced and this one is compared
    // with it again after the second change.
    const std::vector<glm::vec3> detour = path->GetWpSec(1)->wpList;
    EXPECT_FALSE(RouteHas(detour, Cell(7)));
    // Getting round cell 7 takes one step aside, four along x and one back, so 6 in place of the
    // direct 4.
    EXPECT_FLOAT_EQ(Length(detour), 6.0f);
    EXPECT_FLOAT_EQ(path->cachedDistance, 3.0f + 6.0f + 3.0f);
    EXPECT_FLOAT_EQ(path->cachedDistToEnd, path->cachedDistance);
    EXPECT_EQ(onPlatform->forceAltPathCalls, 1);
    EXPECT_EQ(before->forceAltPathCalls, 0);

    // A change away from the route leaves the section and its creeps alone.
    platform->nodeGraph[0].walkable = false;
    platform->UpdatePath(Cell(0));
    engine::Engine::Run(2);
    EXPECT_EQ(path->GetWpSec(1)->wpList, detour);
    EXPECT_EQ(onPlatform->forceAltPathCalls, 1);
}

// The whole middle column is closed here, and each creep's fate depends on where it stands. Those
// before the wall have to turn round, and those past it can go on.
TEST_F(PlatformPathTest, ClosedCrossingTurnsBackCreepsThatCannotGetThrough) {
    Path::Init();
    CountingCreep* before = MakeCreep({-4, 0, 0}, 0);
    before->targetPos = Cell(5);
    CountingCreep* past = MakeCreep({1, 0, 0}, 1);
    // This creep walks from cell 8 to cell 9, both beyond the wall at x 0, so its own way to the
    // exit stays open although the section as a whole is blocked.
    past->targetPos = Cell(9);
    past->lastTargetPos = Cell(8);
    // This one stands on cell 6 and is heading for cell 7, which is about to close, so no way to
    // the exit is left for it.
    CountingCreep* facingWall = MakeCreep({-1, 0, 0}, 1);
    facingWall->targetPos = Cell(7);
    facingWall->lastTargetPos = Cell(6);
    CountingCreep* after = MakeCreep({4, 0, 0}, 2);
    for (CountingCreep* c : {before, past, facingWall, after}) path->OnCreepEnter(c);

    for (int id : {2, 7, 12}) platform->nodeGraph[id].walkable = false;
    // No position is given because three cells changed at once, so the update is not tied to a
    // single point of the route.
    platform->UpdatePath(std::nullopt);
    engine::Engine::Run(2);

    // A closed section shows up in several places that must agree: an empty route, its index in
    // blockedSec, no valid destination and an infinite distance to the end.
    EXPECT_TRUE(path->GetWpSec(1)->wpList.empty());
    EXPECT_EQ(path->blockedSec, std::vector<int>{1});
    EXPECT_FALSE(path->hasValidDestination);
    EXPECT_EQ(path->cachedDistToEnd, std::numeric_limits<float>::infinity());
    EXPECT_EQ(before->reverseCalls, 1);
    EXPECT_EQ(facingWall->reverseCalls, 1);
    EXPECT_EQ(past->reverseCalls, 0) << "beyond the wall the exit is still reachable";
    EXPECT_EQ(after->reverseCalls, 0);
    // With no route left there is nothing to switch to, so creeps are reversed or left alone, but
    // not re-routed.
    for (CountingCreep* c : {before, past, facingWall, after}) EXPECT_EQ(c->forceAltPathCalls, 0);

    platform->nodeGraph[7].walkable = true;
    platform->UpdatePath(std::nullopt);
    engine::Engine::Run(2);
    EXPECT_TRUE(path->blockedSec.empty());
    EXPECT_TRUE(path->hasValidDestination);
    // Once cell 7 is open again the section gets a new route, and the creep still standing on it
    // is told to pick it up.
    EXPECT_EQ(past->forceAltPathCalls, 1);
}

TEST_F(PlatformPathTest, CreepCountsAsOnTheNodeItIsNearer) {
    Path::Init();
    const WPSection& section = *path->GetWpSec(1);
    struct Case {
        glm::vec3 position;
        int expected;
    };
    // The creep walks from cell 7 at x 0 to cell 8 at x 1. At 0.9 it is nearer to 8 and at 0.1
    // nearer to 7, while the exact middle, 0.5, counts as the target cell.
    const std::vector<Case> cases = {{{0.9f, 0, 0}, 8}, {{0.1f, 0, 0}, 7}, {{0.5f, 0, 0}, 8}};
    for (const Case& c : cases) {
        CountingCreep* creep = MakeCreep(c.position, 1);
        creep->targetPos = Cell(8);
        creep->lastTargetPos = Cell(7);
        EXPECT_EQ(section.GetUnitNearestNodeID(creep), c.expected) << "at x " << c.position.x;
    }
    CountingCreep* creep = MakeCreep({0.9f, 0, 0}, 1);
    creep->targetPos = Cell(8);
    creep->lastTargetPos = Cell(7);
    // Both directions start from the nearest node, 8: forward to the exit at 9, or back through 7
    // and 6 to the entry at 5.
    EXPECT_TRUE(Near(section.GetPathForUnit(creep, true, -1), {Cell(8), Cell(9)}));
    EXPECT_TRUE(Near(section.GetPathForUnit(creep, false, -1), {Cell(8), Cell(7), Cell(6), Cell(5)}));
    // Cell 7 lies behind this creep, so it has no bearing on the way from 8 to 9.
    EXPECT_TRUE(section.HasExitPath(creep, 7));
}

TEST_F(BuildPlatformTest, ChangeBesideADiagonalStepTouchesTheRoute) {
    struct Case {
        bool diagonal;
        int expectedCalls;
    };
    // With diagonal steps, a change at the corner beside one re-plans the section; with straight
    // steps only a change on a route point does.
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.diagonal ? "diagonal" : "straight");
        ResetProcessState();
        // The settings follow the reset and come before Path::Init, since the route planned there
        // has to use the chosen kind of step.
        Settings(false, c.diagonal, _Smoothing::None);
        BuildPlatform* platform = MakePlatform({0, 0, 0}, {5, 3});
        platform->Format(1.0f, false);
        Path* path = World::CreateGameObject("P")->AddComponent<Path>();
        // Entering at z -1 and leaving at z 1 makes the route run from cell 0 to cell 14. It has
        // to shift two rows on the way, so it cannot be one straight line and must step diagonally
        // where that is allowed.
        path->waypointTList = {Waypoint({-5, 0, -1}), platform->transform(), Waypoint({5, 0, 1})};
        Path::Init();
        CountingCreep* creep = MakeCreep({-2, 0, -1}, 1);
        path->OnCreepEnter(creep);

        const std::vector<glm::vec3> route = path->GetWpSec(1)->wpList;
        ASSERT_GE(route.size(), 2u);
        // A free cell beside the route: with diagonals, a corner beside the first diagonal step;
        // without, a cell beside the first point.
        std::vector<glm::vec3> beside;
        if (c.diagonal) {
            for (std::size_t j = 0; j + 1 < route.size() && beside.empty(); ++j) {
                // The two corners beside a diagonal step mix the coordinates of its ends: for (-2,
                // 0, -1) to (-1, 0, 0) they are (-1, 0, -1) and (-2, 0, 0).
                if (AStar::IsDiagonal(route[j], route[j + 1]))
                    beside = {glm::vec3(route[j + 1].x, 0, route[j].z),
                              glm::vec3(route[j].x, 0, route[j + 1].z)};
            }
            ASSERT_FALSE(beside.empty()) << "the route steps diagonally";
        } else {
            beside = {route[0] + glm::vec3(0, 0, 1), route[0] + glm::vec3(0, 0, -1)};
        }
        // Only a free cell off the route is of use. With the first point at (-2, 0, -1), the
        // neighbour at z -2 lies beyond the platform's edge at z -1.5, so just the one at z 0 can
        // remain.
        std::erase_if(beside, [&](const glm::vec3& p) {
            return RouteHas(route, p) || !platform->GetNearestNode(p, 0);
        });
        ASSERT_FALSE(beside.empty());
        const glm::vec3 corner = beside.front();
        NodeTD* cell = platform->GetNearestNode(corner, 0);
        cell->walkable = false;
        platform->UpdatePath(cell->pos);
        engine::Engine::Run(2);
        // The creep is registered in the platform's section, so its count reveals whether that
        // section was re-planned.
        EXPECT_EQ(creep->forceAltPathCalls, c.expectedCalls);
    }
}

// Path A ends on the platform and forks into B (leaving by cell 4, (2,0,-1)) and the shorter C
// (leaving by cell 14, (2,0,1)).
class BranchingEndTest : public BuildPlatformTest {
  protected:
    void SetUp() override {
        BuildPlatformTest::SetUp();
        platform = MakePlatform({0, 0, 0}, {5, 3});
        platform->Format(1.0f, false);
        a = World::CreateGameObject("A")->AddComponent<Path>();
        a->waypointTList = {Waypoint({-5, 0, 0}), platform->transform()};
        b = MakePath("B", {{5, 0, -1}, {15, 0, -1}});
        c = MakePath("C", {{5, 0, 1}, {7, 0, 1}});
        // The links have to be in place before Path::Init, because the exit cells of a platform at
        // the end of a path follow from where the next paths begin.
        Link(a, {b, c});
        Path::Init();
    }
    BuildPlatform* platform;
    Path *a, *b, *c;
};

TEST_F(BranchingEndTest, OneRoutePerNextPathAndTheShortestIsTaken) {
    ASSERT_TRUE(a->HasBranchingPlatformEnd());
    const WPSection& end = *a->GetWpSec(1);
    EXPECT_EQ(end.exitNodeIDList, (std::vector<int>{4, 14}));
    ASSERT_EQ(end.wpListList.size(), 2u);
    // Both exits are four steps along x and one along z away from entry cell 5, so the two routes
    // are equally long.
    EXPECT_FLOAT_EQ(Length(end.wpListList[0]), 5.0f);
    EXPECT_FLOAT_EQ(Length(end.wpListList[1]), 5.0f);
    EXPECT_TRUE(Near(end.wpListBypass, {{-2, 0, 0}, {2, 0, -1}})) << "equal exits: the first";
    ASSERT_EQ(a->cachedDistList.size(), 2u);
    // The approach from x -5 to -2 adds 3 to the route's 5. As both branches come to 8, what lies
    // beyond decides: B runs on for 10 units and C for only 2, so index 1 is chosen.
    EXPECT_NEAR(a->cachedDistList[0], 8.0f, 1e-4f);
    EXPECT_NEAR(a->cachedDistList[1], 8.0f, 1e-4f);
    EXPECT_EQ(a->nextShortestIdx, 1);
    EXPECT_EQ(a->GetNextShortestPath(), c);
    EXPECT_EQ(a->GetWP(1, false), end.wpListList[1]);
    EXPECT_NEAR(glm::distance(a->GetLastWP(1), glm::vec3(2, 0, 1)), 0.0f, 1e-4f);
    EXPECT_EQ(Paths(platform->pathList), std::vector<Path*>{a});
}

TEST_F(BranchingEndTest, ClosingOneExitRechoosesTheBranch) {
    CountingCreep* onEnd = MakeCreep({-1, 0, 0}, 1);
    CountingCreep* early = MakeCreep({-4, 0, 0}, 0);
    a->OnCreepEnter(onEnd);
    a->OnCreepEnter(early);
    EXPECT_TRUE(a->GetWpSec(1)->CheckForNode(14)) << "the other branch still leads somewhere";
    // Cell 5 is the entry both branches share, so closing it would leave neither open.
    EXPECT_FALSE(a->GetWpSec(1)->CheckForNode(5));

    // Cells 9 at (2, 0, 0) and 13 at (1, 0, 1) are the straight neighbours of exit 14. Closing
    // them cuts that corner off, while exit 4 can still be reached along the row at z -1.
    platform->nodeGraph[9].walkable = false;
    platform->nodeGraph[13].walkable = false;
    platform->UpdatePath(std::nullopt);
    engine::Engine::Run(2);

    EXPECT_TRUE(a->GetWpSec(1)->wpListList[1].empty());
    // The block on C is recorded for arrivals from A only on the closed branch, so A itself stays
    // open and its choice moves to B at index 0.
    EXPECT_TRUE(c->IsEntryBlocked(a));
    EXPECT_FALSE(b->IsEntryBlocked(a));
    EXPECT_FALSE(a->IsBlocked()) << "one branch is still open";
    EXPECT_EQ(a->nextShortestIdx, 0);
    EXPECT_EQ(a->GetNextShortestPath(), b);
    // Once for the re-planned section, once for the newly chosen exit.
    EXPECT_EQ(onEnd->forceAltPathCalls, 2);
    EXPECT_EQ(early->forceAltPathCalls, 0);
}

}  // namespace
}  // namespace td::testing_navigation
