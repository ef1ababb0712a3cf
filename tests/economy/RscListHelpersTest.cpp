/*
 * Checks the static list helpers that resize, add to, multiply and convert resource lists. They
 * change the caller's list in place, except for the conversion, which builds a new one. The cases
 * need no manager; only the resizing depends on the three types chosen in SetUp. Note that integer
 * lists truncate modifiers but round multiplied amounts half to even.
 */
#include <vector>

#include "economy/EconomyFixture.h"

namespace td::test {
namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

class RscListHelpersTest : public EconomyTest {
  protected:
    // The base set-up runs first, then the game's two types are replaced by three, which is the
    // length MatchRscList fits lists to.
    void SetUp() override {
        EconomyTest::SetUp();
        UseTypes({{"Gold"}, {"Crystal"}, {"Ore"}});
    }
};

TEST_F(RscListHelpersTest, MatchRscListPadsOrTrimsToTheTypeCount) {
    struct Case {
        Ints in;
        Ints out;
    };
    const Case cases[] = {
        {{}, {-1, -1, -1}}, {{5}, {5, -1, -1}}, {{1, 2, 3}, {1, 2, 3}}, {{1, 2, 3, 4, 5}, {1, 2, 3}}};
    for (const Case& c : cases) {
        Ints list = c.in;
        // The returned reference is the list passed in, not a copy, so calls can be chained.
        EXPECT_EQ(&RscManager::MatchRscList(list, -1), &list);
        EXPECT_EQ(list, c.out);
        Floats floats(c.in.begin(), c.in.end());
        RscManager::MatchRscList(floats, 0.5f);
        EXPECT_EQ(floats.size(), 3u);
        // Checks the padded tail only; for inputs of three or more entries the loop does not run.
        for (std::size_t i = c.in.size(); i < 3; ++i) EXPECT_EQ(floats[i], 0.5f);
    }
}

TEST_F(RscListHelpersTest, IntModifierTruncatesTowardZero) {
    struct Case {
        Ints list;
        Floats mod;
        Ints out;
    };
    // The modifier is truncated before it is added, not the sum: -2.7 becomes -2, so 10 gives 8,
    // whereas truncating 7.3 would give 7. In the same way 0.5 adds nothing.
    const Case cases[] = {
        {{10, 10, 10}, {2.7f, -2.7f, 0.5f}, {12, 8, 10}},
        {{1, 2, 3}, {1, 1}, {1, 2, 3}},  // other length: unchanged
        {{1, 2}, {5, 5, 5}, {1, 2}},
        {{1, 2, 3}, {}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Ints list = c.list;
        EXPECT_EQ(&RscManager::ApplyModifier(list, c.mod), &list);
        EXPECT_EQ(list, c.out);
    }
}

TEST_F(RscListHelpersTest, FloatModifierAndMultipliersWorkEntryByEntry) {
    Floats list{1, 2, 3};
    RscManager::ApplyModifier(list, {0.5f, -1, 0});
    EXPECT_EQ(list, (Floats{1.5f, 1, 3}));
    // Two entries against three: a list of another length is ignored as a whole, not applied to
    // the entries it covers.
    RscManager::ApplyModifier(list, {9, 9});
    EXPECT_EQ(list, (Floats{1.5f, 1, 3}));
    RscManager::ApplyMultiplier(list, Floats{2, 3, 0.5f});
    EXPECT_EQ(list, (Floats{3, 3, 1.5f}));
    RscManager::ApplyMultiplier(list, Floats{2, 2, 2, 2});
    EXPECT_EQ(list, (Floats{3, 3, 1.5f}));
    EXPECT_EQ(&RscManager::ApplyMultiplier(list, 2.0f), &list);
    EXPECT_EQ(list, (Floats{6, 6, 3}));
}

TEST_F(RscListHelpersTest, IntMultiplierRoundsHalfToEven) {
    Ints list{3, 5, -5, 7, 1};
    // A single factor does not depend on the type count, so five entries work with three types.
    RscManager::ApplyMultiplier(list, 0.5f);  // 1.5, 2.5, -2.5, 3.5, 0.5
    EXPECT_EQ(list, (Ints{2, 2, -2, 4, 0}));
    Ints prices{15, 13, 4};
    RscManager::ApplyMultiplier(prices, 1.5f);  // 22.5, 19.5, 6
    EXPECT_EQ(prices, (Ints{22, 20, 6}));
}

TEST_F(RscListHelpersTest, IntToFloatListCopies) {
    const Ints list{4, -2, 0};
    EXPECT_EQ(RscManager::IntToFloatList(list), (Floats{4, -2, 0}));
}

}  // namespace
}  // namespace td::test
