/*
 * Checks end to end how towers built on a walkable platform change the routes of creeps, and when
 * the build check refuses a spot. A test loads a level, places towers directly or through a
 * simulated drag, then runs frames and reads the routes, the chosen next path, the creep and the
 * life counter. A build or a sale reaches the routes in a later frame, so the tests step frames
 * before they look. Where a wave is spawned, a life of 9 afterwards means its creep reached the
 * end and 10 means it did not.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/Vorn.h"
#include "navigation/NavigationFixture.h"
#include "run/Player.h"
#include "units/TowerScene.h"

namespace td::test {
namespace {

using engine::World;
using testing_navigation::CountingCreep;

// Towers built on walkable platforms: routes, creeps and the build check (levels of
// tests/data/towers/scenes; walls are towers of type 5, mines of type 3).
class MazingTest : public TowerSceneTest {
  protected:
    void Load(const std::string& level) {
        LoadLevel(level);
        Template(5)->limitInScene = 0;  // as many walls as a maze needs
    }
    // Field of MazeLevel, DetourLevel and ForkLevel: 7 x 5 cells at the origin.
    static int Cell(int x, int z) { return (z + 2) * 7 + (x + 3); }
    // Callers assert on the returned pointer, null meaning that no wall was built. Node numbers of
    // the 7 x 5 field run along x first: Cell(-3, -2) is 0, Cell(0, 0) is 2 * 7 + 3 = 17 and
    // Cell(3, 2) is 34.
    static UnitTower* Wall(const std::string& platform, int node) { return Build(5, platform, node, false); }
    // Looks for a point of the route within 1e-3 of p; a leg that merely passes over p does not
    // count.
    static bool RouteHas(const std::vector<glm::vec3>& route, const glm::vec3& p) {
        return std::any_of(route.begin(), route.end(),
                           [&](const glm::vec3& q) { return glm::distance(p, q) < 1e-3f; });
    }
    // Runs frames until `done` holds (at most `seconds`); false when it never did.
    template <class F>
    static bool RunUntil(F done, double seconds = 30) {
        // At the default 30 s this is 30 / 0.02 = 1500 rounds. `done` is asked before each step,
        // so a condition that already holds costs no frame, and a predicate may record state while
        // it is polled.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            if (done()) return true;
            Frames();
        }
        // One last look, because the state after the final step has not been judged yet.
        return done();
    }
    // A frame of a drag as the interface gives it: the pointer over `dragOver`, released or not;
    // a drop is built through the player's commands.
    void DragFrame(bool released = false) {
        // The drop is built before the tick, so the tick below is the first one that runs with the
        // new tower.
        if (const std::optional<TowerManager::Drop> drop =
                TowerManager::FollowDrag(ScreenOf(dragOver), released, false))
            Player::Build(drop->prefab, drop->platform, drop->nodeID);
        engine::Engine::Tick(0.02);
    }
    // A drag of a tower type held over a world point, past the drag's debounce.
    void HoldDragOver(int prefabID, const glm::vec3& over) {
        // Eleven unreleased frames of 0.02 s make 0.22 s. The drag is still in hand on return;
        // DragFrame(true) lets it go.
        TowerManager::CreateDragNDropTower(Template(prefabID));
        dragOver = over;
        for (int i = 0; i < 11; ++i) DragFrame();
    }
    // World point under the pointer: HoldDragOver sets it, and DragFrame projects it to the screen
    // anew on each call.
    glm::vec3 dragOver{0.0f};
};

TEST_F(MazingTest, CreepOnThePlatformWalksAroundATowerDroppedOnItsRoute) {
    Load("MazeLevel");
    Path* maze = PathNamed("Maze");
    ASSERT_TRUE(RouteHas(maze->GetWpSec(1)->wpList, {0, 0, 0}));
    const float straight = maze->cachedDistance;

    // The drag is held before the wave starts, so that the drop later needs just one released
    // frame while the creep is walking.
    HoldDragOver(5, {0, 0, 0});  // a wall over cell 17, right on the route
    SpawnWave(0, "Maze");
    ASSERT_TRUE(RunUntil([] { return !Creeps().empty(); }));
    engine::Ref<UnitCreep> creep = Creeps().front();
    // At x > -2.6 the creep has left the first cell centre at x = -3 but is well short of the
    // wall's cell at x = 0, so it still has room to go around.
    ASSERT_TRUE(RunUntil([&] { return creep->wpIdx == 1 && creep->GetPos().x > -2.6f; }));
    ASSERT_TRUE(RouteHas(creep->subPath, {0, 0, 0}));

    DragFrame(true);  // the drop: this frame
    ASSERT_EQ(Towers().size(), 1u);
    EXPECT_TRUE(RouteHas(creep->subPath, {0, 0, 0})) << "routes change in the frame after the build";
    DragFrame();
    EXPECT_FALSE(RouteHas(creep->subPath, {0, 0, 0})) << "the creep re-planned around the wall";
    EXPECT_FALSE(RouteHas(maze->GetWpSec(1)->wpList, {0, 0, 0}));
    EXPECT_FLOAT_EQ(maze->cachedDistance, straight + 2.0f) << "one step aside and one back";

    // Starts at infinity so that the first sample replaces it.
    float nearest = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(RunUntil([&] {
        nearest = std::min(nearest, glm::distance(creep->GetPos(), glm::vec3(0, 0, 0)));
        return !creep->IsInPlay();
    }));
    // Cell centres lie 1 apart, so a creep passing through the neighbouring cells comes no closer
    // than 1; 0.99 leaves room for rounding and frame steps.
    EXPECT_GE(nearest, 0.99f) << "never through the wall's cell";
    EXPECT_EQ(GameControl::GetLife(), 9) << "it still reached the end";
}

// Near the exit the re-planned route is the exit alone: the creep's point must be one of it.
TEST_F(MazingTest, CreepNearTheExitKeepsAValidPointWhenItsRouteIsReplanned) {
    Load("MazeLevel");
    SpawnWave(0, "Maze");
    ASSERT_TRUE(RunUntil([] { return !Creeps().empty(); }));
    engine::Ref<UnitCreep> creep = Creeps().front();
    ASSERT_TRUE(RunUntil([&] { return creep->wpIdx == 1 && creep->GetPos().x > 2.6f; }));
    // The old index has to be 2 or more for this test to mean anything: a new route of one point
    // has just index 0, so an index carried over would lie past its end.
    ASSERT_GE(creep->subWpIdx, 2);

    // Cleared here so that the count below covers just what is logged from the wall onwards.
    engine::Log::Clear();
    ASSERT_NE(Wall("Field", Cell(0, 0)), nullptr);  // behind the creep, on the route it walked
    Frames(2);
    ASSERT_EQ(creep->wpIdx, 1);
    EXPECT_LT(creep->subWpIdx, static_cast<int>(creep->subPath.size()));
    ASSERT_TRUE(RunUntil([&] { return !creep->IsInPlay(); }));
    // The message, with its front(), is evaluated only when the check fails, and then the log
    // holds at least one entry.
    EXPECT_EQ(engine::Log::CountContaining("CREEP:"), 0) << engine::Log::Entries().front().text;
    EXPECT_EQ(GameControl::GetLife(), 9);
}

TEST_F(MazingTest, BuildClosingTheOnlyRouteIsRefusedAndOnlyMinesAreOfferedThere) {
    Load("MazeLevel");
    BuildPlatform* field = PlatformNamed("Field");
    // Walls nodes 3, 10, 17 and 24 of the column x = 0. The check passes each time because node
    // 31, at z = 2, is still free.
    for (int z = -2; z <= 1; ++z) {
        ASSERT_TRUE(field->CheckForNode(Cell(0, z)));
        ASSERT_NE(Wall("Field", Cell(0, z)), nullptr);
    }
    Frames(2);
    Path* maze = PathNamed("Maze");
    ASSERT_TRUE(RouteHas(maze->GetWpSec(1)->wpList, {0, 0, 2})) << "through the last gap";

    const int gap = Cell(0, 2);
    EXPECT_FALSE(field->CheckForNode(gap));
    // A wall on node 31 would complete the column and cut the field in two, so the list shrinks to
    // the one mine. Node 22, off the column, still offers all six towers.
    const SelectInfo atGap = SelectInfo::Node(field, gap);
    EXPECT_TRUE(atGap.PathBlocked());
    ASSERT_EQ(atGap.GetBuildableList().size(), 1u);
    EXPECT_TRUE(atGap.GetBuildableList()[0]->IsMine());
    const SelectInfo aside = SelectInfo::Node(field, Cell(-2, 1));
    EXPECT_FALSE(aside.PathBlocked());
    EXPECT_EQ(aside.GetBuildableList().size(), 6u);

    std::vector<std::string> popups;
    Vorn::onPopupMessageE.Subscribe([&](const std::string& t) { popups.push_back(t); });
    // The refusal has to hold for a drag as well: the released wall gives a popup and no tower, so
    // the count stays at the four walls.
    HoldDragOver(5, {0, 0, 2});
    DragFrame(true);
    EXPECT_EQ(popups, std::vector<std::string>{"Invalid Build Point"});
    EXPECT_EQ(Towers().size(), 4u);

    for (int i = 0; i < 10; ++i) DragFrame();
    HoldDragOver(3, {0, 0, 2});
    DragFrame(true);
    ASSERT_EQ(Towers().size(), 5u) << "a mine may go there";
    EXPECT_EQ(field->GetNode(gap)->GetTower()->prefabID, 3);
    DragFrame();
    EXPECT_TRUE(RouteHas(maze->GetWpSec(1)->wpList, {0, 0, 2})) << "mines never block";
    EXPECT_FALSE(maze->IsBlocked());

    SpawnWave(0, "Maze");
    ASSERT_TRUE(RunUntil([] { return !Creeps().empty(); }));
    // An empty creep list could mean a death or an arrival; the life of 10 below shows it was a
    // death. The tower count drops from 5 back to 4 because the mine is used up.
    ASSERT_TRUE(RunUntil([] { return Creeps().empty(); }));
    EXPECT_EQ(GameControl::GetLife(), 10) << "the walker stepped on the mine";
    EXPECT_EQ(Towers().size(), 4u);
}

TEST_F(MazingTest, CreepTrappedByALegalBuildTurnsBackAndTakesTheAlternative) {
    Load("DetourLevel");
    BuildPlatform* field = PlatformNamed("Field");
    Path* gate = PathNamed("Gate");
    Path* maze = PathNamed("Maze");
    Path* detour = PathNamed("Detour");
    // Leaves (1, 0, 2) as the one gap in the column, so Maze stays open and remains Gate's choice.
    for (int z = -2; z <= 1; ++z) ASSERT_NE(Wall("Field", Cell(1, z)), nullptr);
    Frames(2);
    ASSERT_EQ(gate->GetNextShortestPath(), maze);

    SpawnWave(0, "Gate");
    ASSERT_TRUE(RunUntil([] { return !Creeps().empty(); }));
    engine::Ref<UnitCreep> creep = Creeps().front();
    // Waits until the creep is on Maze's platform but still short of the column at x = 1, so that
    // closing the gap puts the wall between it and the exit.
    ASSERT_TRUE(RunUntil(
        [&] { return creep->path.get() == maze && creep->wpIdx == 1 && creep->GetPos().x > -1.5f; }));

    // Closing Maze is allowed: Gate also leads to Detour, and the creep on Maze is not yet shut in.
    const int last = Cell(1, 2);
    const SelectInfo closing = SelectInfo::Node(field, last);
    EXPECT_FALSE(closing.PathBlocked());
    EXPECT_TRUE(closing.CanBuildTower(5));
    ASSERT_NE(Wall("Field", last), nullptr);
    Frames(2);

    EXPECT_TRUE(maze->IsBlocked());
    EXPECT_FALSE(maze->hasValidDestination);
    EXPECT_TRUE(creep->reverse) << "it cannot reach the exit any more and turns back";
    EXPECT_EQ(gate->GetNextShortestPath(), detour);

    // Noted on each poll, since the creep's path has to be seen while it is in play. The limit of
    // 40 s allows for the walk back.
    bool tookDetour = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            tookDetour = tookDetour || creep->path.get() == detour;
            return !creep->IsInPlay();
        },
        40));
    EXPECT_TRUE(tookDetour);
    EXPECT_EQ(GameControl::GetLife(), 9);

    // Selling the last wall opens Maze again, and Gate goes back to it.
    field->GetNode(last)->GetTower()->Sell();
    // A sale, like a build, needs frames before the routes show it.
    Frames(3);
    EXPECT_FALSE(maze->IsBlocked());
    EXPECT_TRUE(RouteHas(maze->GetWpSec(1)->wpList, {1, 0, 2}));
    EXPECT_EQ(gate->GetNextShortestPath(), maze);
}

TEST_F(MazingTest, BranchingPlatformEndRechoosesItsBranchWhenAnExitCloses) {
    Load("ForkLevel");
    BuildPlatform* field = PlatformNamed("Field");
    Path* fork = PathNamed("Fork");
    Path* upper = PathNamed("Upper");
    Path* lower = PathNamed("Lower");
    ASSERT_EQ(fork->GetNextShortestPath(), lower);

    SpawnWave(0, "Fork");
    ASSERT_TRUE(RunUntil([] { return !Creeps().empty(); }));
    engine::Ref<UnitCreep> creep = Creeps().front();
    ASSERT_TRUE(RunUntil([&] { return creep->wpIdx == 1 && creep->GetPos().x > -2.5f; }));

    // Walls at (2,0,-2) and (3,0,-1) shut Lower's exit cell (3,0,-2) in; Upper stays open.
    for (int node : {Cell(2, -2), Cell(3, -1)}) {
        // After the first wall, node 5, the exit cell 6 can still be reached over node 13; the
        // second wall closes that side too. The check passes even then because Fork can still
        // leave by Upper. Frames run between the builds so that the second check meets updated
        // routes.
        ASSERT_TRUE(field->CheckForNode(node));
        ASSERT_NE(Wall("Field", node), nullptr);
        Frames(2);
    }
    // The block is kept on the entry from Fork into Lower and not on a section of Fork, whose
    // platform can still be crossed.
    EXPECT_TRUE(lower->IsEntryBlocked(fork));
    EXPECT_FALSE(fork->IsBlocked());
    EXPECT_EQ(fork->GetNextShortestPath(), upper);
    // back() below needs a route with at least one point.
    ASSERT_FALSE(creep->subPath.empty());
    EXPECT_LT(glm::distance(creep->subPath.back(), glm::vec3(3, 0, 2)), 1e-3f) << "heading for Upper's exit";

    bool tookUpper = false;
    ASSERT_TRUE(RunUntil([&] {
        tookUpper = tookUpper || creep->path.get() == upper;
        return !creep->IsInPlay();
    }));
    EXPECT_TRUE(tookUpper);
    EXPECT_EQ(GameControl::GetLife(), 9);
}

TEST_F(MazingTest, ClosingASecondSectionIsRefusedWhileACreepWouldBeShutInBetween) {
    Load("TwoFieldLevel");
    BuildPlatform* fieldA = PlatformNamed("FieldA");
    BuildPlatform* fieldB = PlatformNamed("FieldB");
    Path* cross = PathNamed("Cross");
    // FieldB's middle column (x = 4) closes section 3; allowed, as Gate also leads to Detour.
    for (int node : {2, 7, 12}) {
        // Nodes of one column are 5 apart here, so 2, 7 and 12 form the whole column.
        ASSERT_TRUE(fieldB->CheckForNode(node));
        ASSERT_NE(Wall("FieldB", node), nullptr);
    }
    // Two cells of FieldA's middle column (x = -8); its last cell, 12, would close section 1.
    for (int node : {2, 7}) ASSERT_NE(Wall("FieldA", node), nullptr);
    Frames(2);
    ASSERT_EQ(cross->blockedSec, std::vector<int>{3});

    // wpIdx is the section the creep stands in, or -1 for no creep; allowed is the expected answer
    // for node 12 of FieldA.
    struct Case {
        const char* name;
        int wpIdx;
        glm::vec3 at;
        bool allowed;
    };
    // The build is refused when a creep would have FieldA's column behind it and FieldB's wall
    // ahead. At x = -9 it can still walk back, at x = -7 the column at -8 would be behind it, and
    // at x = 5 it has already passed the wall at 4.
    const std::vector<Case> cases = {
        {"no creep on the path", -1, {}, true},
        {"before FieldA", 0, {-14, 0, 0}, true},
        {"on FieldA, able to walk back", 1, {-9, 0, 0}, true},
        {"on FieldA past the column", 1, {-7, 0, 0}, false},
        {"between the two fields", 2, {-4, 0, 0}, false},
        {"on FieldB before its wall", 3, {3, 0, 0}, false},
        {"on FieldB past its wall", 3, {5, 0, 0}, true},
        {"past FieldB", 4, {10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingCreep* creep = nullptr;
        if (c.wpIdx >= 0) {
            engine::GameObject* object = World::CreateGameObject("Creep");
            object->transform()->SetPosition(c.at);
            creep = object->AddComponent<CountingCreep>();
            creep->wpIdx = c.wpIdx;
            creep->targetPos = creep->lastTargetPos = c.at;
            cross->OnCreepEnter(creep);
        }
        // Node 12 is queried but not built on, so the cases all meet the same walls.
        EXPECT_EQ(fieldA->CheckForNode(12), c.allowed);
        EXPECT_EQ(SelectInfo::Node(fieldA, 12).PathBlocked(), !c.allowed);
        if (creep) {
            // The creep leaves the path before it is destroyed, so the next case starts with
            // nobody on Cross.
            cross->OnCreepExit(creep);
            World::DestroyImmediate(creep->gameObject());
        }
    }
}

}  // namespace
}  // namespace td::test
