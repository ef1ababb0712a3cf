/*
 * Checks how a screen position becomes a target, how selection mode delays and then fires an
 * ability, and which marker is shown meanwhile. World points are projected through the level's
 * camera to obtain cursor positions, which the manager then turns back into ground points or
 * units. Creeps are placed by hand where a case needs one under the cursor.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "abilities/AbilityScene.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace td::test {
namespace {

constexpr int kStrike = 10;  // targeted point, manager's marker
constexpr int kBlast = 11;   // no target
constexpr int kPick = 16;    // must target a creep; its own marker
constexpr int kClaim = 22;   // must target a unit, creep or tower

class AbilityTargetingTest : public AbilitySceneTest {
  protected:
    // The depth from the projection is dropped, because a pointer position has only x and y.
    static glm::vec3 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y, 0};
    }
    // Markers are looked up below the manager's own transform; null means that no such copy was
    // made.
    static engine::GameObject* MarkerNamed(const std::string& name) {
        engine::Transform* found = Manager().transform()->Find(name);
        return found ? found->gameObject() : nullptr;
    }
};

// Going to the screen and back loses some precision, hence the tolerance of 0.001.
TEST_F(AbilityTargetingTest, CursorOverTheGroundGivesThePointUnderIt) {
    LoadLevel();
    const glm::vec3 ground(3, 0, 12);
    const TargetingInfo info = AbilityManager::OnCursorDown(ScreenOf(ground), Index(kStrike));
    EXPECT_TRUE(info.valid);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(info.pos, ground, 1e-3f))) << info.pos.x << " " << info.pos.z;
    EXPECT_FALSE(info.tgtUnit);
}

// The dummy stands away from the points used in the table, so the Pick row really finds bare
// ground.
TEST_F(AbilityTargetingTest, InvalidTargets) {
    LoadLevel();
    UnitCreep* dummy = SpawnCreep(2, {5, 0, 15});
    struct Case {
        const char* what;
        glm::vec3 screen;
        int idx;
    };
    // The last two rows aim at good ground, so only the index, -1 or 99, can make them invalid.
    const Case cases[] = {
        {"off the ground", {0, 0, 0}, Index(kStrike)},
        {"ground, but a unit is required", ScreenOf({-4, 0, 8}), Index(kPick)},
        {"no ability pending", ScreenOf({3, 0, 12}), -1},
        {"no such ability", ScreenOf({3, 0, 12}), 99},
    };
    for (const Case& c : cases) EXPECT_FALSE(AbilityManager::OnCursorDown(c.screen, c.idx).valid) << c.what;

    // A point ability's ray looks at the terrain only: over a creep it finds the ground below.
    const TargetingInfo point = AbilityManager::OnCursorDown(ScreenOf(dummy->GetPos()), Index(kStrike));
    EXPECT_TRUE(point.valid);
    EXPECT_FALSE(point.tgtUnit);
}

TEST_F(AbilityTargetingTest, UnitTargetAbilityPicksTheCreepUnderTheCursor) {
    LoadLevel();
    UnitCreep* dummy = SpawnCreep(2, {5, 0, 15});
    const TargetingInfo info = AbilityManager::OnCursorDown(ScreenOf(dummy->GetPos()), Index(kPick));
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.tgtUnit.get(), dummy);
    // The target position is the creep's own position and not the point where the ray struck it,
    // so exact equality holds.
    EXPECT_EQ(info.pos, dummy->GetPos());
}

// The same tower is a target for Claim and invisible to Pick, so the result depends on the
// ability's target type as well as on what lies under the cursor.
TEST_F(AbilityTargetingTest, UnitTargetAbilityForEveryoneTakesTowersToo) {
    LoadLevel();
    UnitCreep* dummy = SpawnCreep(2, {-3, 0, 14});
    Unit* wall = engine::World::Find("WallWest")->GetComponent<Unit>();
    struct Case {
        int ability;
        Unit* under;
        Unit* picked;
    };
    const Case cases[] = {
        {kClaim, wall, wall},
        {kClaim, dummy, dummy},
        {kPick, wall, nullptr},  // a creep-only ability sees through the tower to the ground
    };
    // With no unit picked, Pick's result has to be invalid too, since ground alone does not
    // satisfy it.
    for (const Case& c : cases) {
        const TargetingInfo info =
            AbilityManager::OnCursorDown(ScreenOf(c.under->GetPos()), Index(c.ability));
        EXPECT_EQ(info.valid, c.picked != nullptr);
        EXPECT_EQ(info.tgtUnit.get(), c.picked);
    }
}

TEST_F(AbilityTargetingTest, NoCameraNoTarget) {
    LoadLevel();
    // Removed at once, so the lookup that follows already finds no camera.
    engine::World::DestroyImmediate(engine::World::Find("Camera"));
    EXPECT_FALSE(AbilityManager::OnCursorDown(glm::vec3(640, 360, 0), Index(kStrike)).valid);
}

// Index -1 means the pending ability. The tap that selected it may still reach the ground in the
// same moment, so activation is ignored for a short while after selection.
TEST_F(AbilityTargetingTest, TapThatChoseTheAbilityDoesNotFireIt) {
    LoadLevel();
    const glm::vec3 point(0, 0, 10);
    AbilityManager::SelectAbility(Index(kStrike));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());

    // Game time since the selection; the last row is past the 0.2 s guard.
    struct Step {
        double wait;
        bool fires;
    };
    // The waits add up to 0, 0.1, 0.18 and 0.24 s, so the third is just inside the guard and the
    // fourth just past it.
    const Step steps[] = {{0, false}, {0.1, false}, {0.08, false}, {0.06, true}};
    for (const Step& step : steps) {
        Seconds(step.wait);
        AbilityManager::ActivateAbility(-1, point);
        EXPECT_EQ(Get(kStrike).useCount, step.fires ? 1 : 0) << "after " << step.wait;
        // A tap ignored by the guard must leave the selection pending, or the player would have to
        // choose again.
        EXPECT_EQ(AbilityManager::InTargetSelectionMode(), !step.fires);
    }
    EXPECT_EQ(activated, (std::vector<int>{kStrike}));
    // Firing cleared the selection, so a second tap has no ability to use.
    AbilityManager::ActivateAbility(-1, point);
    EXPECT_EQ(Get(kStrike).useCount, 1) << "nothing pending any more";
}

// Both markers exist from loading but stay hidden until an ability that uses them is selected.
TEST_F(AbilityTargetingTest, SelectionShowsAMarkerThatFollowsTheCursor) {
    LoadLevel();
    engine::GameObject* shared = MarkerNamed("Marker");
    engine::GameObject* own = MarkerNamed("PickMarker");
    ASSERT_NE(shared, nullptr) << "the manager's copy of its marker";
    ASSERT_NE(own, nullptr) << "the Pick ability's copy of its own marker";
    EXPECT_FALSE(shared->activeSelf());
    EXPECT_FALSE(own->activeSelf());

    AbilityManager::SelectAbility(Index(kStrike));
    EXPECT_TRUE(shared->activeSelf());
    // The interface passes the pointer of each frame.
    AbilityManager::MoveTargetMarker(ScreenOf({6, 0, 4}));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(shared->transform()->position(), glm::vec3(6, 0, 4), 1e-3f)));

    // Choosing another ability swaps the markers; a creep under the cursor pulls the marker onto it.
    UnitCreep* dummy = SpawnCreep(2, {-3, 0, 14});
    AbilityManager::SelectAbility(Index(kPick));
    EXPECT_FALSE(shared->activeSelf());
    EXPECT_TRUE(own->activeSelf());
    // The cursor is 0.1 beside the creep, yet the marker must land exactly on it.
    AbilityManager::MoveTargetMarker(ScreenOf(dummy->GetPos() + glm::vec3(0.1f, 0, 0)));
    EXPECT_EQ(own->transform()->position(), dummy->GetPos());

    AbilityManager::ClearSelect();
    EXPECT_FALSE(own->activeSelf());
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
}

// Strike is selected first, so the case also shows that naming Blast by index bypasses the pending
// ability and its time guard.
TEST_F(AbilityTargetingTest, AbilityWithoutTargetFiresAtOnceByIndex) {
    LoadLevel();
    ASSERT_FALSE(AbilityManager::RequireTargetSelection(Index(kBlast)));
    AbilityManager::SelectAbility(Index(kStrike));
    AbilityManager::ActivateAbility(Index(kBlast), glm::vec3(0));
    EXPECT_EQ(Get(kBlast).useCount, 1) << "no guard for an ability named by index";
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode()) << "activation leaves target selection";
}

}  // namespace
}  // namespace td::test
