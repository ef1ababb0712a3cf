/*
 * Looks up damage factors by armour and damage type through DamageTable, with a data folder chosen
 * per test: checked-in test data, a missing folder, a table file written on the spot, or the
 * game's own data. The data root has to be set before the first lookup, since GetModifier loads
 * the table by itself when Init has not run. Bad or missing data is judged by two things together:
 * the factor returned, which should be the neutral 1, and the text left in the engine log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "combat/DamageTable.h"
#include "combat/DamageTableDB.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"

namespace td::test {
namespace {

class DamageTableTest : public ProcessTest {
  protected:
    void TearDown() override {
        // The path stays empty in tests that never wrote a table, so they have nothing to remove.
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
        ProcessTest::TearDown();
    }
    // A data folder of its own holding one damage table file with the given text.
    void UseTableFile(const std::string& text) {
        // The running test's name is part of the folder name, which keeps tests from reading each
        // other's table. Repeated calls within one test reuse the folder and overwrite the file.
        scratch =
            std::filesystem::temp_directory_path() /
            ("td_damage_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(scratch / "DB");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can load it.
        std::ofstream(scratch / "DB" / "DamageTableDB.json") << text;
        engine::Resources::SetDataRoot(scratch);
    }
    std::filesystem::path scratch;
};

// Two armour types, three damage types; armour 1 takes (1, 0.5, 2).
TEST_F(DamageTableTest, FactorsComeFromTheTableAndOutOfRangeIdsGiveOne) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/damage_table");
    struct Case {
        int armor, damage;
        float factor;
    };
    // The two ends of the range differ: an id below 0 reads entry 0, so (-1, -1) gives 0.8, while
    // an id past the end gives 1, as armour 2 does in a table of two.
    const Case cases[] = {
        {1, 1, 0.5f},   {1, 2, 2.0f},  {1, 0, 1.0f}, {0, 1, 1.25f},
        {0, 2, 0.6f},   {-3, 0, 0.8f},  // negative armour reads armour 0
        {1, -1, 1.0f},  {0, -7, 0.8f},  // negative damage reads damage 0
        {-1, -1, 0.8f}, {2, 0, 1.0f},  {1, 3, 1.0f}, {99, 99, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "armour " << c.armor << " damage " << c.damage);
        EXPECT_FLOAT_EQ(DamageTable::GetModifier(c.armor, c.damage), c.factor);
    }
    // Out-of-range ids are an ordinary input here and must not fill the log.
    EXPECT_EQ(engine::Log::CountContaining("COMBAT:"), 0);
}

TEST_F(DamageTableTest, TheListsInUseAreTheDatabasesAndLabelsNameThem) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/damage_table");
    EXPECT_TRUE(DamageTable::GetAllArmorType().empty());  // nothing before the first Init
    DamageTable::Init();
    ASSERT_NE(DamageTableDB::instance.get(), nullptr);
    // Addresses are compared, not contents, so an accessor returning a copy of the list would
    // fail.
    EXPECT_EQ(&DamageTable::GetAllArmorType(), &DamageTableDB::GetArmorList());
    EXPECT_EQ(&DamageTable::GetAllDamageType(), &DamageTableDB::GetDamageList());
    EXPECT_EQ(DamageTable::GetAllDamageType().size(), 3u);
    EXPECT_EQ(DamageTableDB::armorlb, (std::vector<std::string>{"0 - Light", "1 - Heavy"}));
    EXPECT_EQ(DamageTableDB::damagelb, (std::vector<std::string>{"0 - Normal", "1 - Pierce", "2 - Siege"}));

    // Labelling first loads the table, and labels each type once.
    ResetProcessState();
    DamageTableDB::UpdateLabel();
    EXPECT_EQ(DamageTableDB::armorlb, (std::vector<std::string>{"0 - Light", "1 - Heavy"}));
    EXPECT_EQ(DamageTableDB::damagelb, (std::vector<std::string>{"0 - Normal", "1 - Pierce", "2 - Siege"}));
}

TEST_F(DamageTableTest, WithoutADatabaseEveryPairIsOneAfterOneWarning) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/no_such_folder");
    // Sixteen lookups must leave a single warning, so a failed load has to be remembered and not
    // reported again on each call.
    for (int armor = -1; armor < 3; ++armor)
        for (int damage = -1; damage < 3; ++damage) EXPECT_EQ(DamageTable::GetModifier(armor, damage), 1.0f);
    EXPECT_EQ(engine::Log::CountContaining("Loading Damage Table failed"), 1);
    EXPECT_TRUE(DamageTable::GetAllArmorType().empty());
    EXPECT_TRUE(DamageTableDB::GetDamageList().empty());
}

TEST_F(DamageTableTest, BrokenTableFilesAreReportedAndReadAsNeutral) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;  // part of the logged report
    };
    const Case cases[] = {
        {"not JSON", "{ \"objects\": [", "DamageTableDB"},
        {"wrong field type",
         R"({ "objects": [ { "name": "DamageTableDB", "components": [ { "type": "DamageTableDB",
              "armorTypeList": [ { "name": "Heavy", "modifiers": "strong" } ],
              "damageTypeList": [ { "name": "Normal" } ] } ] } ] })",
         "modifiers"},
        {"no table component", R"({ "objects": [ { "name": "DamageTableDB", "components": [] } ] })",
         "holds no DamageTableDB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the table of the previous case could stay in use, and without the
        // clear its report could satisfy this case: "DamageTableDB" also occurs in the third
        // message.
        ResetProcessState();
        engine::Log::Clear();
        UseTableFile(c.text);
        EXPECT_EQ(DamageTable::GetModifier(0, 0), 1.0f);
        EXPECT_TRUE(engine::Log::Contains(c.message)) << "log lacks '" << c.message << "'";
    }
}

TEST_F(DamageTableTest, AShortModifierListIsReportedAndItsMissingPairsAreOne) {
    UseTableFile(R"({ "objects": [ { "name": "DamageTableDB", "components": [ { "type": "DamageTableDB",
        "armorTypeList": [ { "name": "Plated", "modifiers": [0.5] } ],
        "damageTypeList": [ { "name": "Normal" }, { "name": "Fire" } ] } ] } ] })");
    // The pair inside the list keeps its 0.5; damage type 1 exists but lies past the single
    // modifier, so it reads as 1.
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(DamageTable::GetModifier(0, 1), 1.0f);
    EXPECT_EQ(engine::Log::CountContaining("armour type 0 'Plated' has 1 modifiers for 2 damage types"), 1);
}

TEST_F(DamageTableTest, TheGameDataHasAFactorForEveryPair) {
    engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    DamageTable::Init();
    const auto& armors = DamageTable::GetAllArmorType();
    const auto& damages = DamageTable::GetAllDamageType();
    ASSERT_GE(armors.size(), 3u);
    ASSERT_GE(damages.size(), 3u);
    bool anyNotOne = false;
    for (std::size_t a = 0; a < armors.size(); ++a) {
        EXPECT_FALSE(armors[a].name.empty());
        // The sizes are compared directly because a pair missing from a short list also reads as
        // 1, which the factor check below would accept.
        ASSERT_EQ(armors[a].modifiers.size(), damages.size()) << armors[a].name;
        for (std::size_t d = 0; d < damages.size(); ++d) {
            const float factor = DamageTable::GetModifier(static_cast<int>(a), static_cast<int>(d));
            EXPECT_GT(factor, 0.0f) << armors[a].name << " vs " << damages[d].name;
            anyNotOne = anyNotOne || factor != 1.0f;
        }
    }
    // A table of nothing but ones would pass the checks above, yet armour would then make no
    // difference.
    EXPECT_TRUE(anyNotOne);
    EXPECT_EQ(engine::Log::Entries().size(), 0u);
}

}  // namespace
}  // namespace td::test
