/*
 * Checks the graph that Path::Init builds from waypoints and next paths: sections, lengths,
 * previous paths, complete routes and the cheapest way to an end. The tests build small graphs in
 * code, call Path::Init, and compare the results with lengths worked out by hand. Blocks are then
 * set on sections or entries. Direct queries such as the static GetNextShortestPath see them at
 * once, while the cached choices and distances change after Path::UpdateDistToEndOnAllPath. Odd
 * input is covered too, such as empty entries, loops, cycles and paths without waypoints.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "navigation/NavigationFixture.h"

namespace td::testing_navigation {
namespace {

using engine::Log;
using engine::World;

// The distance to the end that a path carries when no open way out is left.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Adds nothing to its base; it gives these tests their suite name and DiamondTest a parent.
class PathGraphTest : public NavigationTest {};

TEST_F(PathGraphTest, PlainPathLengthIsThePolylineOfItsWaypoints) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        float length;
    };
    // The lengths come from 3-4-5 triangles and straight legs: (0,0,0) to (3,0,4) is 5, the
    // further leg to (3,0,10) adds 6 and makes 11, and the last case climbs 2 and walks 1.
    const std::vector<Case> cases = {
        {"single waypoint", {{0, 0, 0}}, 0.0f},
        {"one leg", {{0, 0, 0}, {3, 0, 4}}, 5.0f},
        {"two legs", {{0, 0, 0}, {3, 0, 4}, {3, 0, 10}}, 11.0f},
        {"height counts", {{0, 0, 0}, {0, 2, 0}, {0, 2, 1}}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, so each starts by resetting the state the previous one
        // left.
        ResetProcessState();
        Path* path = World::CreateGameObject("P")->AddComponent<Path>();
        for (const glm::vec3& p : c.points) path->waypointTList.emplace_back(Waypoint(p));
        Path::Init();
        ASSERT_EQ(path->GetWPCount(), static_cast<int>(c.points.size()));
        EXPECT_FLOAT_EQ(path->GetDistance(false, -1, false), c.length);
        EXPECT_FLOAT_EQ(path->GetDistance(false, -1, true), c.length) << "plain sections fly the same way";
        EXPECT_FLOAT_EQ(path->GetDistanceToEnd(false), c.length)
            << "an end path's distance to the end is its length";
        for (int i = 0; i < path->GetWPCount(); ++i) {
            EXPECT_EQ(path->GetWpSec(i)->index, i);
            EXPECT_FALSE(path->GetWpSec(i)->isPlatform);
            // A plain waypoint is a section with a list of exactly one point.
            EXPECT_EQ(path->GetWP(i, false), std::vector<glm::vec3>{c.points[i]});
        }
        // An index past either end gives an empty list instead of an access out of range.
        EXPECT_TRUE(path->GetWP(path->GetWPCount(), false).empty());
        EXPECT_TRUE(path->GetWP(-1, false).empty());
        EXPECT_EQ(path->GetAllWaypointList(), c.points);
        EXPECT_EQ(path->GetSpawnPoint(), c.points.front());
        EXPECT_EQ(path->GetFirstWP(), c.points.front());
        EXPECT_EQ(path->GetLastWP(0), c.points.back());
    }
}

TEST_F(PathGraphTest, EmptyWaypointAndNextPathEntriesAreDroppedBeforeSectionsAreBuilt) {
    Path* path = World::CreateGameObject("P")->AddComponent<Path>();
    Path* next = MakePath("N", {{0, 0, 20}});
    engine::Transform* gone = Waypoint({5, 0, 5});
    // Mixes null entries with a waypoint that is destroyed below, after it has been listed, so
    // that both kinds of empty entry reach Path::Init.
    path->waypointTList = {nullptr, Waypoint({0, 0, 0}), gone, Waypoint({0, 0, 10}), nullptr};
    path->nextPath = {nullptr, next, nullptr};
    World::DestroyImmediate(gone->gameObject());

    Path::Init();
    ASSERT_EQ(path->GetWPCount(), 2);
    // Indices are given after the empty entries are gone: the waypoint at (0,0,10) was entry 3 of
    // the raw list and becomes section 1.
    EXPECT_EQ(path->GetWpSec(1)->index, 1);
    EXPECT_EQ(path->GetWP(1, false), (std::vector<glm::vec3>{{0, 0, 10}}));
    // The straight leg from (0,0,0) to (0,0,10). A route still passing the destroyed waypoint at
    // (5,0,5) would measure about 14.14.
    EXPECT_FLOAT_EQ(path->cachedDistance, 10.0f);
    ASSERT_EQ(path->nextPath.size(), 1u);
    EXPECT_EQ(Paths(next->prevPath), std::vector<Path*>{path});
    // There is one flag for each previous path, and it starts out open.
    EXPECT_EQ(next->blockedEntryPoint, std::vector<bool>{false});
}

// A forks into B and C, which join again at E. B is the shorter next path, but the route through
// C is the shorter one to the end.
class DiamondTest : public PathGraphTest {
  protected:
    // Links are set before Path::Init because it derives previous paths and distances from them.
    // The paths' own lengths are 10 for A, 8 for B, 18 for C and 10 for E.
    void SetUp() override {
        PathGraphTest::SetUp();
        a = MakePath("A", {{0, 0, 0}, {0, 0, 10}});
        b = MakePath("B", {{-2, 0, 12}, {-2, 0, 20}});
        c = MakePath("C", {{2, 0, 12}, {2, 0, 30}});
        e = MakePath("E", {{2, 0, 32}, {2, 0, 42}});
        Link(a, {b, c});
        Link(b, {e});
        Link(c, {e});
        Path::Init();
    }
    Path *a, *b, *c, *e;
    // The step from A's end (0,0,10) to B's start (-2,0,12), about 2.83. C starts at the mirrored
    // point, so the step from A to C is just as long.
    const float gapAB = std::sqrt(8.0f);
    // From B's end (-2,0,20) to E's start (2,0,32): 4 across and 12 along, about 12.65. The step
    // from C to E is just 2, which is what makes C's route win.
    const float gapBE = std::sqrt(16.0f + 144.0f);
};

TEST_F(DiamondTest, RoutesAndLinksFollowNextPathsDepthFirst) {
    // The order of the routes follows the order of nextPath: A lists B before C, so the route
    // through B comes first.
    const auto& routes = Path::GetCompletePathList();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(Paths(routes[0]), (std::vector<Path*>{a, b, e}));
    EXPECT_EQ(Paths(routes[1]), (std::vector<Path*>{a, c, e}));
    EXPECT_EQ(Path::GetAllStartingPath(), (std::vector<Path*>{a, a}))
        << "a forking start is listed once per route";
    EXPECT_EQ(Paths(e->prevPath), (std::vector<Path*>{b, c}));
    EXPECT_EQ(e->blockedEntryPoint.size(), e->prevPath.size());
    EXPECT_TRUE(a->IsStart());
    EXPECT_FALSE(a->IsEnd());
    EXPECT_TRUE(e->IsEnd());
    EXPECT_FALSE(e->IsStart());
}

TEST_F(DiamondTest, DistancesToTheEndFollowTheChosenBranches) {
    // From A's end, the way through B costs 2.83 + 8 + 12.65 + 10 = 33.48 and the way through C
    // costs 2.83 + 18 + 2 + 10 = 32.83, so index 1 is chosen although B itself is shorter.
    EXPECT_EQ(a->nextShortestIdx, 1) << "C's route is shorter overall";
    EXPECT_EQ(a->GetNextShortestPath(), c);
    EXPECT_FLOAT_EQ(e->cachedDistToEnd, 10.0f);
    EXPECT_FLOAT_EQ(c->cachedDistToEnd, 18.0f + 2.0f + 10.0f);
    EXPECT_FLOAT_EQ(b->cachedDistToEnd, 8.0f + gapBE + 10.0f);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 10.0f + gapAB + 30.0f);
    EXPECT_FLOAT_EQ(a->GetDistanceToEnd(true), a->cachedDistToEnd);
}

TEST_F(DiamondTest, ShortestOpenBranchSkipsBlockedSectionsAndEntries) {
    struct Case {
        const char* name;
        std::vector<Path*> blockedPaths;                      // a section of each is blocked
        std::vector<std::pair<Path*, Path*>> blockedEntries;  // (path, from previous path)
        bool bypass;
        Path* expected;
    };
    // A block anywhere further along rules a branch out: closing the entry from C to E makes A
    // choose B, and closing E leaves no branch at all. With the bypass set, blocks are not looked
    // at and the shorter route through C stands.
    const std::vector<Case> cases = {
        {"nothing blocked", {}, {}, false, c},
        {"C blocked", {c}, {}, false, b},
        {"B blocked", {b}, {}, false, c},
        {"entry A to C blocked", {}, {{c, a}}, false, b},
        {"entry C to E blocked", {}, {{e, c}}, false, b},
        {"both branches blocked", {b, c}, {}, false, nullptr},
        {"the joint end blocked", {e}, {}, false, nullptr},
        {"flying ignores blocked sections", {c}, {}, true, c},
        {"flying ignores blocked entries", {}, {{c, a}}, true, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Blocks of the previous case are cleared by hand, as the graph is not rebuilt between
        // cases. The entry flags must stay as long as prevPath, one for each previous path.
        for (Path* p : {a, b, c, e}) p->blockedSec.clear();
        for (Path* p : {a, b, c, e}) p->blockedEntryPoint.assign(p->prevPath.size(), false);
        for (Path* p : k.blockedPaths) p->AddBlockSec(1);
        for (auto [p, from] : k.blockedEntries) p->AddBlockedEntry(from);
        // Asked without UpdateDistToEndOnAllPath before it, so the answer has to come from the
        // blocks as they are now and not from the cached index.
        EXPECT_EQ(Path::GetNextShortestPath(a, k.bypass), k.expected);
    }
}

TEST_F(DiamondTest, RefreshingChoicesMarksPathsWithoutWayOut) {
    c->AddBlockSec(0);
    // The cached index and distances take in the new block through this call; the same holds for
    // the two later changes in this test.
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(a->nextShortestIdx, 0);
    EXPECT_FALSE(c->hasValidDestination);
    EXPECT_EQ(c->cachedDistToEnd, kInf);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 10.0f + gapAB + b->cachedDistToEnd);

    b->AddBlockSec(1);
    Path::UpdateDistToEndOnAllPath();
    // With B and C both closed no index is left to choose. The value -1 stands for that, so
    // nextShortestIdx must be checked before it is used to index nextPath.
    EXPECT_EQ(a->nextShortestIdx, -1);
    EXPECT_EQ(a->GetNextShortestPath(), nullptr) << "never index nextPath with -1";
    EXPECT_FALSE(a->hasValidDestination);
    EXPECT_EQ(a->cachedDistToEnd, kInf);

    // Opening both branches and refreshing has to bring back the first choice in full, with no
    // trace of the blocks.
    b->RemoveBlockSec(1);
    c->RemoveBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(a->nextShortestIdx, 1);
    EXPECT_TRUE(a->hasValidDestination);
    EXPECT_FLOAT_EQ(a->cachedDistToEnd, 10.0f + gapAB + 30.0f);
}

TEST_F(DiamondTest, BlockingBookkeepingKeepsEachSectionOnce) {
    b->AddBlockSec(1);
    // The repeated section must not be stored twice; otherwise the single RemoveBlockSec(1) below
    // would leave the path blocked. The list keeps the order of adding, here 1 before 0.
    b->AddBlockSec(1);
    b->AddBlockSec(0);
    EXPECT_EQ(b->blockedSec, (std::vector<int>{1, 0}));
    EXPECT_TRUE(b->IsSecBlocked(0));
    EXPECT_TRUE(b->IsBlocked());
    b->RemoveBlockSec(1);
    b->RemoveBlockSec(0);
    EXPECT_FALSE(b->IsBlocked());

    e->AddBlockedEntry(c);
    EXPECT_TRUE(e->IsEntryBlocked(c));
    EXPECT_FALSE(e->IsEntryBlocked(b));
    // The flags run parallel to prevPath, which is B then C for E, so the entry from C is index 1.
    EXPECT_EQ(e->blockedEntryPoint, (std::vector<bool>{false, true}));
    e->AddBlockedEntry(a);  // not a previous path of e: nothing to mark
    EXPECT_EQ(e->blockedEntryPoint, (std::vector<bool>{false, true}));
    e->RemoveBlockedEntry(c);
    EXPECT_FALSE(e->IsEntryBlocked(c));
}

TEST_F(DiamondTest, ValidDestinationAndAlternatives) {
    struct Case {
        const char* name;
        Path* path;
        std::vector<Path*> blocked;
        std::vector<std::pair<Path*, Path*>> blockedEntries;
        std::vector<Path*> ignore;
        bool validDestination;
        bool alternate;
    };
    // B has an alternative because A also leads to C; that is lost when C is ignored, blocked, or
    // closed at its entry from A. A itself has no previous path to offer another branch, so it has
    // none. An end path counts as its own alternative unless it is on the ignore list. A blocked B
    // has no valid destination but still has C as a way around.
    const std::vector<Case> cases = {
        {"open diamond, start", a, {}, {}, {}, true, false},
        {"open diamond, branch", b, {}, {}, {}, true, true},
        {"the other branch ignored", b, {}, {}, {c}, true, false},
        {"the other branch blocked", b, {c}, {}, {}, true, false},
        {"the other branch's entry blocked", b, {}, {{c, a}}, {}, true, false},
        {"both branches ignored", a, {}, {}, {b, c}, false, false},
        {"one branch ignored", a, {}, {}, {b}, true, false},
        {"entry blocks are not consulted for validity", a, {}, {{b, a}, {c, a}}, {}, true, false},
        {"a blocked path has no valid destination", b, {b}, {}, {}, false, true},
        {"end path", e, {}, {}, {}, true, true},
        {"end path ignoring itself", e, {}, {}, {e}, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (Path* p : {a, b, c, e}) p->blockedSec.clear();
        for (Path* p : {a, b, c, e}) p->blockedEntryPoint.assign(p->prevPath.size(), false);
        for (Path* p : k.blocked) p->AddBlockSec(0);
        for (auto [p, from] : k.blockedEntries) p->AddBlockedEntry(from);
        // Refreshes the cached choices after the blocks of this case are set and before the two
        // queries.
        Path::UpdateDistToEndOnAllPath();
        // An empty ignore list is passed as null, so the cases without one also cover the call
        // with no list.
        const std::vector<Path*>* ignore = k.ignore.empty() ? nullptr : &k.ignore;
        EXPECT_EQ(Path::HasValidDestination(k.path, ignore), k.validDestination);
        EXPECT_EQ(Path::HasAlternatePath(k.path, ignore), k.alternate);
    }
}

TEST_F(PathGraphTest, EqualRoutesKeepTheFirstBranch) {
    Path* a = MakePath("A", {{0, 0, 0}, {0, 0, 10}});
    Path* left = MakePath("L", {{-2, 0, 12}, {-2, 0, 20}});
    Path* right = MakePath("R", {{2, 0, 12}, {2, 0, 20}});
    // L and R mirror each other, so both routes measure the same. R is listed first and keeps
    // index 0: a later branch has to be strictly shorter to replace it.
    Link(a, {right, left});
    Path::Init();
    EXPECT_EQ(Path::GetNextShortestPath(a, false), right);
    EXPECT_EQ(a->nextShortestIdx, 0);
}

TEST_F(PathGraphTest, LoopingPathEndsEveryRouteAndIgnoresItsNextPaths) {
    Path* start = MakePath("S", {{0, 0, 0}, {0, 0, 5}});
    Path* ring = MakePath("Ring", {{0, 0, 8}, {4, 0, 8}, {4, 0, 12}, {0, 0, 12}});
    Path* other = MakePath("Other", {{10, 0, 0}, {10, 0, 3}});
    Link(start, {ring});
    // The loop flag and the links are both set before Path::Init, which is where the links of a
    // looping path are dropped.
    ring->loop = true;
    Link(ring, {other, start});
    Path::Init();

    EXPECT_TRUE(Log::Contains("NAVIGATION: path 'Ring' loops; its nextPath entries are ignored"));
    EXPECT_TRUE(ring->IsEnd());
    EXPECT_TRUE(other->IsStart()) << "a looping path links to nothing";
    // The ring links back to S, but since that link is ignored S has no previous path and remains
    // a start.
    EXPECT_EQ(Paths(start->prevPath), std::vector<Path*>{});
    const auto& routes = Path::GetCompletePathList();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(Paths(routes[0]), (std::vector<Path*>{start, ring}));
    EXPECT_EQ(Paths(routes[1]), (std::vector<Path*>{other}));
    // Three legs of 4 make 12; the closing leg from (0,0,12) back to (0,0,8) is not counted, or
    // this would be 16.
    EXPECT_FLOAT_EQ(ring->cachedDistance, 12.0f);
    // S's own length of 5, the step of 3 from z = 5 to z = 8, and the ring's 12 make 20.
    EXPECT_FLOAT_EQ(start->cachedDistToEnd, 5.0f + 3.0f + 12.0f);
    EXPECT_TRUE(start->hasValidDestination);
}

TEST_F(PathGraphTest, CyclicLevelDataIsReportedAndLeavesNoWayOut) {
    Path* s = MakePath("S", {{0, 0, 0}, {0, 0, 1}});
    Path* p = MakePath("P", {{0, 0, 2}, {0, 0, 3}});
    Path* q = MakePath("Q", {{0, 0, 4}, {0, 0, 5}});
    Link(s, {p});
    Link(p, {q});
    // Closes the cycle between P and Q. Neither is an end path, so there is no complete route to
    // list, and S ends up with an infinite distance.
    Link(q, {p});
    Path::Init();
    EXPECT_TRUE(Log::Contains("NAVIGATION: the path graph loops back to 'P' from 'Q'"));
    EXPECT_TRUE(Path::GetCompletePathList().empty());
    EXPECT_FALSE(s->hasValidDestination);
    EXPECT_EQ(s->cachedDistToEnd, kInf);
}

TEST_F(PathGraphTest, InitAgainRebuildsInsteadOfAddingUp) {
    Path* a = MakePath("A", {{0, 0, 0}, {0, 0, 10}});
    Path* b = MakePath("B", {{0, 0, 12}, {0, 0, 20}});
    Link(a, {b});
    Path::Init();
    // The second call has to replace sections, previous paths, entry flags, routes and the path
    // list; adding to them would double the counts checked below.
    Path::Init();
    EXPECT_EQ(a->GetWPCount(), 2);
    EXPECT_EQ(Paths(b->prevPath), std::vector<Path*>{a});
    EXPECT_EQ(b->blockedEntryPoint.size(), 1u);
    EXPECT_EQ(Path::GetCompletePathList().size(), 1u);
    EXPECT_EQ(Path::individualPathList.size(), 2u);
}

TEST_F(PathGraphTest, DynamicOffsetIsClampedToTheGrid) {
    struct Case {
        float gridSize;  // 0: navigation's default
        float offset;
        float expected;
    };
    // The expected cap is 0.45 of a cell: 0.45 on the default grid and 0.9 on a grid of 2. So 0.8
    // is cut to 0.45 on the first but kept on the second, where 1.5 is cut to 0.9.
    const std::vector<Case> cases = {{0, 0.8f, 0.45f}, {0, 0.3f, 0.3f}, {2, 0.8f, 0.8f}, {2, 1.5f, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.gridSize << " offset " << c.offset);
        ResetProcessState();
        // The grid size is set before Path::Init so that the clamp is measured against it.
        if (c.gridSize > 0) AStar::SetGridSize(c.gridSize);
        Path* path = MakePath("P", {{0, 0, 0}});
        path->dynamicOffset = c.offset;
        Path::Init();
        EXPECT_FLOAT_EQ(path->dynamicOffset, c.expected);
    }
}

TEST_F(PathGraphTest, FlyingBranchesAreChosenOnlyWithTheBypass) {
    struct Case {
        bool settingsObject;
        bool flyingBypass;
        int expectedBypassIdx;
    };
    // Without a settings object flying creeps bypass platforms.
    const std::vector<Case> cases = {{false, false, 1}, {true, true, 1}, {true, false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "settings " << k.settingsObject << " bypass " << k.flyingBypass);
        ResetProcessState();
        // The settings object has to exist before Path::Init, which computes the branch indices.
        if (k.settingsObject) Settings(k.flyingBypass, false, _Smoothing::None);
        Path* a = MakePath("A", {{0, 0, 0}, {0, 0, 10}});
        Path* longer = MakePath("Long", {{0, 0, 12}, {0, 0, 40}});
        Path* shorter = MakePath("Short", {{0, 0, 12}, {0, 0, 20}});
        // Both branches start at (0,0,12), so their own lengths decide: 28 against 8. Index 1 is
        // therefore the shorter one, and with the bypass off the flying index stays at 0 although
        // that branch is longer.
        Link(a, {longer, shorter});
        Path::Init();
        EXPECT_EQ(a->nextShortestIdxBypass, k.expectedBypassIdx);
        EXPECT_EQ(a->nextShortestIdx, 1);
    }
}

TEST_F(PathGraphTest, CreepsEnteringAndLeavingAreCounted) {
    Path* path = MakePath("P", {{0, 0, 0}, {0, 0, 10}});
    Path::Init();
    CountingCreep* first = MakeCreep({0, 0, 0}, 0);
    CountingCreep* second = MakeCreep({0, 0, 1}, 0);
    // Never enters the path, so its exit below has nothing to remove.
    CountingCreep* stranger = MakeCreep({0, 0, 2}, 0);

    path->OnCreepEnter(first);
    path->OnCreepEnter(second);
    EXPECT_EQ(path->GetCreepsOnPath(), (std::vector<PathTraveller*>{first, second}));
    path->OnCreepExit(stranger);
    EXPECT_EQ(path->GetCreepsOnPath(), (std::vector<PathTraveller*>{first, second}))
        << "leaving a path one is not on changes nothing";
    path->OnCreepExit(first);
    EXPECT_EQ(path->GetCreepsOnPath(), (std::vector<PathTraveller*>{second}));

    // Destroyed without OnCreepExit, so the path itself has to leave the dead creep out of its
    // list.
    World::DestroyImmediate(second->gameObject());
    EXPECT_TRUE(path->GetCreepsOnPath().empty()) << "a destroyed creep is never handed out";
}

TEST_F(PathGraphTest, PathWithoutWaypointsIsReported) {
    Path* empty = World::CreateGameObject("Empty")->AddComponent<Path>();
    Path::Init();
    EXPECT_TRUE(Log::Contains("NAVIGATION: path 'Empty' has no waypoints"));
    // A path with no sections is reported but stays usable: its lists come back empty, even for
    // index 0.
    EXPECT_EQ(empty->GetWPCount(), 0);
    EXPECT_TRUE(empty->GetAllWaypointList().empty());
    EXPECT_TRUE(empty->GetWP(0, false).empty());
}

}  // namespace
}  // namespace td::testing_navigation
