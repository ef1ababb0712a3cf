/*
 * Regeneration is tested here through the engine loop: frames are run, then the held amounts, the
 * fractions not yet paid and the change events are read back. The resource types are set before a
 * manager is added, and the manager takes its lists and its switch from a lambda. Earned fractions
 * gather per type in regenCachedList, and whole units move from there to rscList.
 */
#include <vector>

#include "economy/EconomyFixture.h"
#include "engine/Engine.h"

namespace td::test {
namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

class RscRegenerationTest : public EconomyTest {
  protected:
    // One fixed step per frame.
    static void Steps(int count, float step) {
        // The cap is raised so that a frame of half a second passes through whole and holds one
        // fixed step of the same length.
        engine::Time::SetMaximumDeltaTime(1.0f);
        engine::Engine::Run(count, step);
    }
};

// The accumulator must exceed 1.0: at exactly 1.0 nothing is paid yet.
TEST_F(RscRegenerationTest, PaysWholeUnitsOnceTheAccumulatorExceedsOne) {
    UseTypes({{"Gold"}});
    engine::Time::SetFixedDeltaTime(0.25f);
    RscManager* manager = AddManager([](RscManager& m) {
        m.rscList = {0};
        m.regenerateRsc = true;
        m.regenModList = {1};
        m.regenMulList = {1};
    });
    // Four steps of 0.25 reach exactly 1.0, with no rounding error to blur the boundary.
    Steps(4, 0.25f);
    EXPECT_EQ(manager->rscList, Ints{0});
    EXPECT_FLOAT_EQ(manager->regenCachedList[0], 1.0f);
    EXPECT_TRUE(rscEvents.empty());

    // The cache reaches 1.25, so one unit is paid and 0.25 stays.
    Steps(1, 0.25f);
    EXPECT_EQ(manager->rscList, Ints{1});
    EXPECT_FLOAT_EQ(manager->regenCachedList[0], 0.25f);
    ASSERT_EQ(rscEvents.size(), 1u);
    EXPECT_EQ(rscEvents[0], Ints{1});
}

TEST_F(RscRegenerationTest, FractionsAccumulatePerTypeAndOneEventCoversAStep) {
    UseTypes({{"Gold"}, {"Crystal"}, {"Ore"}});
    engine::Time::SetFixedDeltaTime(0.5f);
    RscManager* manager = AddManager([](RscManager& m) {
        m.rscList = {10, 10, 10};
        m.regenerateRsc = true;
        m.regenModList = {0.3f, 3, -4};  // per second
        m.regenMulList = {2, 1.5f, 1};
    });
    // The rate is the base times its multiplier, 0.3 * 2 and 3 * 1.5; index 3 lies past the last
    // type and gives zero.
    EXPECT_FLOAT_EQ(manager->GetRegenRate(0), 0.6f);
    EXPECT_FLOAT_EQ(manager->GetRegenRate(1), 4.5f);
    EXPECT_FLOAT_EQ(manager->GetRegenRate(3), 0.0f);

    // Gold earns 0.3 a step and pays at step 4; Crystal earns 2.25 a step, pays 2 a step and the
    // quarters it keeps back make a third unit at step 4; the
    // negative rate of Ore piles up below zero and never takes anything.
    Steps(3, 0.5f);
    EXPECT_EQ(manager->rscList, (Ints{10, 16, 10}));
    EXPECT_EQ(rscEvents.size(), 3u);
    Steps(1, 0.5f);
    EXPECT_EQ(manager->rscList, (Ints{11, 19, 10}));
    EXPECT_NEAR(manager->regenCachedList[0], 0.2f, 1e-5);
    EXPECT_NEAR(manager->regenCachedList[1], 0.0f, 1e-5);
    EXPECT_NEAR(manager->regenCachedList[2], -8.0f, 1e-5);
    ASSERT_EQ(rscEvents.size(), 4u);
    // An event carries the new totals, not the amounts just paid.
    EXPECT_EQ(rscEvents.back(), (Ints{11, 19, 10}));
}

TEST_F(RscRegenerationTest, NothingRegeneratesWhenSwitchedOffOrPaused) {
    UseTypes({{"Gold"}});
    engine::Time::SetFixedDeltaTime(0.5f);
    RscManager* off = AddManager([](RscManager& m) {
        m.rscList = {0};
        m.regenModList = {10};
    });
    Steps(4, 0.5f);
    EXPECT_EQ(off->rscList, Ints{0});

    off->regenerateRsc = true;
    engine::Time::SetTimeScale(0);
    Steps(4, 0.5f);
    EXPECT_EQ(off->rscList, Ints{0});
    engine::Time::SetTimeScale(1);
    // One step earns 10 * 0.5 = 5, so nothing was saved up while switched off or paused.
    Steps(1, 0.5f);
    EXPECT_EQ(off->rscList, Ints{5});
}

TEST_F(RscRegenerationTest, PerksAddToTheRatesAndTheirMultipliers) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) {
        m.regenModList = {1, 0};
        m.regenMulList = {1, 1};
    });
    RscManager::ModifyRegenModRate({2, 0.5f});
    RscManager::ModifyRegenMulRate({0.5f, 1});
    EXPECT_FLOAT_EQ(manager->GetRegenRate(0), 4.5f);  // (1 + 2) * (1 + 0.5)
    EXPECT_FLOAT_EQ(manager->GetRegenRate(1), 1.0f);  // 0.5 * 2

    engine::Log::Clear();
    // A list of the wrong length is refused whole: Gold does not get the 7.
    RscManager::ModifyRegenModRate({7});
    RscManager::ModifyRegenMulRate({});
    EXPECT_EQ(manager->regenModList, (Floats{3, 0.5f}));
    EXPECT_EQ(manager->regenMulList, (Floats{1.5f, 2}));
    EXPECT_EQ(engine::Log::CountContaining("1 entries for 2 resource types"), 1);
    EXPECT_EQ(engine::Log::CountContaining("0 entries for 2 resource types"), 1);
}

}  // namespace
}  // namespace td::test
