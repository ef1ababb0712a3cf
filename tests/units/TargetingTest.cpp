/*
 * Checks how a tower picks, keeps and drops its attack target. The scanning tests place creeps and
 * a tower through the fixture, call ScanForTarget themselves and compare attackTarget with the
 * creep they expect. Creeps enter the spawn manager in the order they are made, and that order
 * settles ties. Tests that loop over a table rebuild the world for each row with ResetProcessState
 * followed by SetUp, so unit pointers must not be carried from one row to the next.
 */
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "units/TargetingFixture.h"
#include "units/TargetingInfo.h"

namespace td::test {
namespace {

TEST_F(TargetingTest, ModesPickByTheirRuleAndTheEarlierCandidateWinsTies) {
    struct Case {
        const char* what;
        _TargetMode mode;
        std::vector<CreepSpec> creeps;
        int expected;  // index into creeps; -1 for none
    };
    // Creep values are positional: position, hp, sh, pathDist, wpIdx, subWpIdx, distToTargetPos. A
    // smaller pathDist ranks ahead, so in the first row 20 beats 30 although the other creep has
    // the higher waypoint numbers. The hit point rows compare hp plus sh: 10, 13 and 12 give index
    // 1 for the most, and 10, 5 and 4 give index 2 for the least.
    const std::vector<Case> cases = {
        {"later path beats any progress on an earlier one",
         _TargetMode::NearestToDestination,
         {{{1, 0, 0}, 10, 0, 30, 5, 9, 0.1f}, {{2, 0, 0}, 10, 0, 20, 0, 0, 9}},
         1},
        {"same path: further waypoint",
         _TargetMode::NearestToDestination,
         {{{1, 0, 0}, 10, 0, 20, 1, 5, 0}, {{2, 0, 0}, 10, 0, 20, 2, 0, 9}},
         1},
        {"same waypoint: further sub-waypoint",
         _TargetMode::NearestToDestination,
         {{{1, 0, 0}, 10, 0, 20, 2, 1, 0}, {{2, 0, 0}, 10, 0, 20, 2, 3, 9}},
         1},
        {"same sub-waypoint: nearer its target point",
         _TargetMode::NearestToDestination,
         {{{1, 0, 0}, 10, 0, 20, 2, 3, 4}, {{2, 0, 0}, 10, 0, 20, 2, 3, 1}, {{3, 0, 0}, 10, 0, 20, 2, 3, 2}},
         1},
        {"equal on every count: first listed",
         _TargetMode::NearestToDestination,
         {{{1, 0, 0}, 10, 0, 20, 2, 3, 1}, {{2, 0, 0}, 10, 0, 20, 2, 3, 1}},
         0},
        {"nearest to self", _TargetMode::NearestToSelf, {{{3, 0, 0}}, {{0, 0, 1}}, {{-2, 0, 0}}}, 1},
        {"nearest to self, tie", _TargetMode::NearestToSelf, {{{3, 0, 0}}, {{0, 0, 2}}, {{-2, 0, 0}}}, 1},
        {"most hit points plus shield",
         _TargetMode::MostHP,
         {{{1, 0, 0}, 10, 0}, {{2, 0, 0}, 5, 8}, {{3, 0, 0}, 12, 0}},
         1},
        {"most, tie", _TargetMode::MostHP, {{{1, 0, 0}, 5, 5}, {{2, 0, 0}, 10, 0}}, 0},
        {"most, nobody has any", _TargetMode::MostHP, {{{1, 0, 0}, 0, 0}, {{2, 0, 0}, 0, 0}}, -1},
        {"most, a single candidate is chosen anyway", _TargetMode::MostHP, {{{1, 0, 0}, 0, 0}}, 0},
        {"least hit points plus shield",
         _TargetMode::LeastHP,
         {{{1, 0, 0}, 10, 0}, {{2, 0, 0}, 2, 3}, {{3, 0, 0}, 4, 0}},
         2},
        {"least, tie", _TargetMode::LeastHP, {{{1, 0, 0}, 4, 1}, {{2, 0, 0}, 5, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, creeps of the previous row would still be registered and could win
        // this one.
        ResetProcessState();
        SetUp();
        std::vector<Dummy*> creeps;
        for (const CreepSpec& setup : c.creeps) creeps.push_back(Creep(setup));
        Dummy* tower = Tower([&](Dummy& u) { u.targetMode = c.mode; });
        tower->ScanForTarget();
        // An expected index of -1 is turned into null before it can be used to index creeps.
        EXPECT_EQ(tower->attackTarget.get(), c.expected < 0 ? nullptr : creeps[c.expected]);
        EXPECT_EQ(tower->targetMode, c.mode) << "a tower keeps its mode";
    }
}

TEST_F(TargetingTest, RandomModeDrawsOneIndexAmongTheCandidates) {
    std::vector<Dummy*> creeps = {Creep({1, 0, 0}), Creep({2, 0, 0}), Creep({3, 0, 0})};
    Dummy* tower = Tower([](Dummy& u) { u.targetMode = _TargetMode::Random; });
    int chosen[3] = {};
    // Seeding twice with the same value rewinds the generator, so the scan's draw must repeat the
    // one made here. An extra draw before the pick, or a different range, would make the two
    // disagree for some seeds.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::Seed(seed);
        const int expected = engine::Random::RangeInt(0, 3);
        engine::Random::Seed(seed);
        // A target still in range would be held, and the scan would then make no new choice.
        tower->attackTarget.reset();
        tower->ScanForTarget();
        ASSERT_EQ(tower->attackTarget.get(), creeps[expected]) << "seed " << seed;
        ++chosen[expected];
    }
    // Guards against a draw that is stuck on one index, which the comparison in the loop would not
    // notice.
    EXPECT_GT(chosen[0], 0);
    EXPECT_GT(chosen[1], 0);
    EXPECT_GT(chosen[2], 0);
}

// The limit is inclusive: 4 + 0.25 = 4.25 still holds the creep, while 4.3 drops it.
TEST_F(TargetingTest, HeldTargetStaysWithinRangePlusItsRadius) {
    struct Case {
        float distance;
        bool kept;
    };
    // Range 4, radius 0.25.
    const Case cases[] = {{3, true}, {4.2f, true}, {4.25f, true}, {4.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("held at " + std::to_string(c.distance));
        ResetProcessState();
        SetUp();
        Dummy* creep = Creep({3, 0, 0});
        Dummy* tower = Tower();
        tower->ScanForTarget();
        ASSERT_EQ(tower->attackTarget.get(), creep);
        // The creep is moved only after it has been chosen, so the second scan tests holding and
        // not choosing. It is the sole creep, so dropping it leaves the target null.
        creep->transform()->SetPosition({c.distance, 0, 0});
        tower->ScanForTarget();
        EXPECT_EQ(tower->attackTarget.get(), c.kept ? creep : nullptr);
    }
}

TEST_F(TargetingTest, DestroyedTargetIsReplaced) {
    Dummy* first = Creep({1, 0, 0});
    Dummy* second = Creep({2, 0, 0});
    Dummy* tower = Tower([](Dummy& u) { u.targetMode = _TargetMode::NearestToSelf; });
    tower->ScanForTarget();
    ASSERT_EQ(tower->attackTarget.get(), first);
    // 100 damage is well above the 50 hit points a creep gets by default here.
    first->ApplyAttack(AttackInfo(100.0f));
    // Taken off the active list by hand, so the next scan has only the second creep to offer.
    SpawnManager::instance->RemoveActiveUnit(first);
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), second);
}

TEST_F(TargetingTest, FieldOfViewFiltersNewTargetsButNotAHeldOne) {
    struct Case {
        const char* what;
        float fov, dir;
        glm::vec3 creepPos;
        bool chosen;
    };
    // The view angle is the full width, so 90 reaches 45 degrees to either side and the rows at 44
    // and 46 straddle its edge. Directions count from north (+z) towards east (+x), which is why x
    // uses the sine and z the cosine. Creeps stand 3 units away, inside the range of 4, so the
    // angle alone decides.
    const Case cases[] = {
        {"ahead in a 90-degree view", 90, 0, {0, 0, 3}, true},
        {"behind", 90, 0, {0, 0, -3}, false},
        {"44 degrees off",
         90,
         0,
         {3 * std::sin(glm::radians(44.0f)), 0, 3 * std::cos(glm::radians(44.0f))},
         true},
        {"46 degrees off",
         90,
         0,
         {3 * std::sin(glm::radians(46.0f)), 0, 3 * std::cos(glm::radians(46.0f))},
         false},
        {"view turned east", 90, 90, {3, 0, 0}, true},
        {"view turned east, creep north", 90, 90, {0, 0, 3}, false},
        {"360 is no filter", 360, 0, {0, 0, -3}, true},
        {"0 is no filter", 0, 0, {0, 0, -3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        SetUp();
        Dummy* creep = Creep(c.creepPos);
        Dummy* tower = Tower([&](Dummy& u) {
            u.targetingFov = c.fov;
            u.targetingDir = c.dir;
        });
        tower->ScanForTarget();
        EXPECT_EQ(tower->attackTarget.get(), c.chosen ? creep : nullptr);
    }

    // Chosen ahead, then walking behind the tower: still held while in range.
    Dummy* creep = Creep({0, 0, 3});
    // The world of the last row is still in place, with its creep behind the origin and listed
    // first. Both creeps are equal in path progress, so the new one is chosen only because the
    // 90-degree view leaves the other out.
    Dummy* tower = Tower([](Dummy& u) { u.targetingFov = 90; });
    tower->ScanForTarget();
    ASSERT_EQ(tower->attackTarget.get(), creep);
    creep->transform()->SetPosition({0, 0, -3});
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), creep);
}

TEST_F(TargetingTest, FieldOfViewFollowsTheTowersFacing) {
    Creep({0, 0, 3});  // listed first: it would win every tie
    Dummy* east = Creep({3, 0, 0});
    Dummy* tower = Tower([](Dummy& u) { u.targetingFov = 60; });
    // Turning the tower by 90 degrees points its view along +x. A 60-degree view reaches 30
    // degrees to either side, so the creep to the north, now 90 degrees off, falls outside.
    tower->transform()->SetRotation(engine::Euler(0, 90, 0));
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), east);
}

TEST_F(TargetingTest, CycleTargetModeStepsThroughAllFive) {
    Dummy* tower = Tower();
    // The start mode comes last, so the fifth step also checks the wrap-around.
    const _TargetMode order[] = {_TargetMode::NearestToSelf, _TargetMode::MostHP, _TargetMode::LeastHP,
                                 _TargetMode::Random, _TargetMode::NearestToDestination};
    ASSERT_EQ(tower->targetMode, _TargetMode::NearestToDestination);
    for (_TargetMode expected : order) {
        tower->CycleTargetMode();
        EXPECT_EQ(tower->targetMode, expected);
    }
}

TEST_F(TargetingTest, DirectionalTargetingAndDetectionRange) {
    Dummy* tower = Tower();
    // Directional means strictly between 0 and 360; both ends and anything above count as seeing
    // all round.
    const std::pair<float, bool> fovs[] = {{0, false},  {0.5f, true}, {90, true},
                                           {359, true}, {360, false}, {400, false}};
    for (auto [fov, directional] : fovs) {
        tower->targetingFov = fov;
        EXPECT_EQ(tower->UseDirectionalTargeting(), directional) << fov;
    }
    Dummy* creep = Creep({1, 0, 0});
    creep->unitRadius = 0.75f;
    // Attack range 4 plus the creep's own radius of 0.75.
    EXPECT_FLOAT_EQ(tower->GetDetectionRange(creep), 4.75f);
}

TEST_F(TargetingTest, TargetingInfoForms) {
    const TargetingInfo none;
    EXPECT_FALSE(none.valid);
    const TargetingInfo point({1, 2, 3}, true);
    EXPECT_TRUE(point.valid);
    EXPECT_EQ(point.pos, glm::vec3(1, 2, 3));
    // A bare point is a valid target without a unit, so users must check tgtUnit separately from
    // valid.
    EXPECT_FALSE(point.tgtUnit.IsAssigned());
    Dummy* creep = Creep({4, 0, 1});
    const TargetingInfo unit(creep);
    EXPECT_TRUE(unit.valid);
    EXPECT_EQ(unit.tgtUnit.get(), creep);
    EXPECT_EQ(unit.pos, glm::vec3(4, 0, 1));
}

}  // namespace
}  // namespace td::test
