/*
 * Checks the resource type database: its contents and labels, lookups outside its range, the copy
 * a manager takes of it, and what remains when its data cannot be loaded.
 */
#include <vector>

#include "economy/EconomyFixture.h"

namespace td::test {
namespace {

class RscDBTest : public EconomyTest {};

TEST_F(RscDBTest, TheGameDataHoldsTwoResourceTypes) {
    ASSERT_NE(RscDB::Init(), nullptr);
    EXPECT_EQ(RscDB::GetDB(), RscDB::Init());
    ASSERT_EQ(RscDB::GetCount(), 2);
    EXPECT_EQ(RscDB::GetName(0), "Gold");
    EXPECT_EQ(RscDB::GetName(1), "Crystal");
    EXPECT_EQ(RscDB::GetIcon(0), "rsc_gold");
    EXPECT_TRUE(RscDB::GetItem(0)->enableCarry);
    EXPECT_FALSE(RscDB::GetItem(1)->enableCarry);
    // A label is the list index and the name joined by a dash, so labels change when types are
    // reordered.
    EXPECT_EQ(RscDB::rsclb, (std::vector<std::string>{"0 - Gold", "1 - Crystal"}));
    EXPECT_EQ(engine::Log::CountContaining("RscDB"), 0);
}

TEST_F(RscDBTest, LookupsOutsideTheListFindNothing) {
    // With two types the last index is 1, so 2 tests the first index past the end.
    for (int idx : {-1, 2, 100}) {
        EXPECT_EQ(RscDB::GetItem(idx), nullptr);
        EXPECT_EQ(RscDB::GetName(idx), "");
        EXPECT_EQ(RscDB::GetIcon(idx), "");
    }
}

TEST_F(RscDBTest, AManagerCopiesTheTypesAtSetUp) {
    RscManager* manager = AddManager();
    EXPECT_EQ(manager->rscList, (std::vector<int>{100, 0}));
    RscDB::GetItem(0)->name = "Changed";  // the copy is the manager's own
    EXPECT_EQ(RscManager::GetRscName(0), "Gold");
    EXPECT_EQ(RscManager::GetRscIcon(1), "rsc_crystal");
}

TEST_F(RscDBTest, AMissingDatabaseLeavesNoTypesAndSaysWhy) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/no_such_folder");
    EXPECT_EQ(RscDB::Init(), nullptr);
    EXPECT_EQ(RscDB::GetCount(), 0);
    EXPECT_TRUE(engine::Log::Contains("DB/RscDB"));
    // The one start amount is dropped to match zero known types, so there is nothing to pay a
    // price of 1 from.
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {5}; });
    EXPECT_TRUE(manager->rscList.empty());
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<float>{1}));
}

}  // namespace
}  // namespace td::test
