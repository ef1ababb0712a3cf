/*
 * Checks ItemDB, a base for databases loaded from resource files, and the TDItem record, using
 * small databases defined here. Each database gives a resource path, hands out its vector through
 * Items() and lists its fields for loading. The static functions of the base load the file on
 * first use and share one instance, which the reset hook drops. The expected names and numbers
 * come from data files in the directory the fixture passes on, so a change to those files must be
 * matched here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "economy/ItemDB.h"
#include "economy/TDItem.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"

namespace td {

// A record database (like effects) and a template database (like towers), for the tests only.
struct TestEffect : TDItem {
    // Stays 0 when a record does not set it, which the fourth record relies on.
    float strength = 0;
    // Including the base's fields lets one record set prefabID, name and the like next to
    // `strength`.
    static void Fields(engine::FieldList<TestEffect>& f) {
        f.Include<TDItem>();
        f.Add("strength", &TestEffect::strength);
    }
};

// Passes itself to the base, which can then reach the path and Items() without virtual calls. Each
// database instantiates a base of its own, so static members declared there are not shared between
// databases.
class TestEffectDB : public ItemDB<TestEffectDB, TestEffect> {
  public:
    static constexpr const char* kResourcePath = "DB/TestEffectDB";
    std::vector<TestEffect> effectList;
    // Returns a reference because GetList(true) must remove entries from the stored vector, not
    // from a copy.
    std::vector<TestEffect>& Items() { return effectList; }
    static void Fields(engine::FieldList<TestEffectDB>& f) { f.Add("effectList", &TestEffectDB::effectList); }
};
TD_REGISTER_COMPONENT(TestEffectDB);

// Same records, read from files that are missing or broken.
class TestMissingDB : public ItemDB<TestMissingDB, TestEffect> {
  public:
    // Nothing exists under this path, which gives the missing-file case.
    static constexpr const char* kResourcePath = "DB/NoSuchDB";
    std::vector<TestEffect> effectList;
    std::vector<TestEffect>& Items() { return effectList; }
    static void Fields(engine::FieldList<TestMissingDB>& f) {
        f.Add("effectList", &TestMissingDB::effectList);
    }
};
TD_REGISTER_COMPONENT(TestMissingDB);

class TestBrokenDB : public ItemDB<TestBrokenDB, TestEffect> {
  public:
    // The file exists but spells a field "strenght"; the whole load fails, and the list stays
    // empty.
    static constexpr const char* kResourcePath = "DB/TestBrokenDB";
    std::vector<TestEffect> effectList;
    std::vector<TestEffect>& Items() { return effectList; }
    static void Fields(engine::FieldList<TestBrokenDB>& f) { f.Add("effectList", &TestBrokenDB::effectList); }
};
TD_REGISTER_COMPONENT(TestBrokenDB);

// Holds its identifier on a component of a template, so the database has to follow a reference to
// read it.
class TestUnit : public engine::ComponentT<TestUnit> {
  public:
    int prefabID = -1;
    std::string unitName = "Unit";
    static void Fields(engine::FieldList<TestUnit>& f) {
        f.Add("prefabID", &TestUnit::prefabID);
        f.Add("unitName", &TestUnit::unitName);
    }
};
TD_REGISTER_COMPONENT(TestUnit);

// Items here are references, so unlike a record an entry can be empty. The data relies on that:
// Cannon, a missing entry, Mortar.
class TestUnitDB : public ItemDB<TestUnitDB, engine::Ref<TestUnit>> {
  public:
    static constexpr const char* kResourcePath = "DB/TestUnitDB";
    std::vector<engine::Ref<TestUnit>> unitList;
    std::vector<engine::Ref<TestUnit>>& Items() { return unitList; }
    static void Fields(engine::FieldList<TestUnitDB>& f) { f.Add("unitList", &TestUnitDB::unitList); }
};
TD_REGISTER_COMPONENT(TestUnitDB);

// A database added to these tests must be listed here too, or its instance would carry over into
// the next test.
TD_PROCESS_RESET(ResetTestDatabases) {
    TestEffectDB::ResetInstance();
    TestMissingDB::ResetInstance();
    TestBrokenDB::ResetInstance();
    TestUnitDB::ResetInstance();
}

namespace {

class ItemDBTest : public test::ProcessTest {
  protected:
    // Points resource loading at the test data instead of the game's own.
    ItemDBTest() : test::ProcessTest(TD_TEST_DATA_DIR) {}
};

TEST_F(ItemDBTest, GetItemOutsideTheListFindsNothing) {
    ASSERT_EQ(TestEffectDB::GetList().size(), 5u);
    struct Case {
        int index;
        const char* expectedName;  // null: none
    };
    // Covers both sides of each end: -1 and 0, then 4 and 5 for a list of five.
    for (const Case& c :
         {Case{-1, nullptr}, Case{0, "Spark"}, Case{4, "Freeze"}, Case{5, nullptr}, Case{99, nullptr}}) {
        const TestEffect* item = TestEffectDB::GetItem(c.index);
        if (c.expectedName) {
            ASSERT_NE(item, nullptr) << c.index;
            EXPECT_EQ(item->name, c.expectedName);
        } else {
            EXPECT_EQ(item, nullptr) << c.index;
        }
    }
    EXPECT_EQ(TestUnitDB::GetItem(3), nullptr) << "index equal to the count";
    EXPECT_EQ(TestUnitDB::GetItem(1), nullptr) << "a missing entry";
}

TEST_F(ItemDBTest, RecordsLoadTheirBaseFieldsAndKeepDefaultsForTheRest) {
    // Entry 1 sets the fields checked here; entry 3 leaves them out and must show the defaults of
    // TDItem and TestEffect.
    const TestEffect* slow = TestEffectDB::GetItem(1);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->prefabID, 4);
    EXPECT_EQ(slow->desp, "Slows a creep");
    EXPECT_EQ(slow->strength, 0.5f);
    const TestEffect* stun = TestEffectDB::GetItem(3);
    EXPECT_EQ(stun->desp, "Item's description");
    EXPECT_EQ(stun->instanceID, -1);
    EXPECT_EQ(stun->strength, 0.0f);
}

TEST_F(ItemDBTest, VerifyDropsMissingEntriesForGood) {
    // The unverified reads have to come first, since GetList(true) removes the empty entry from
    // the shared list. The entry's identifier reads as -1 until then.
    EXPECT_EQ(TestUnitDB::GetPrefabIDList(), (std::vector<int>{3, -1, 5}));
    EXPECT_EQ(TestUnitDB::GetList().size(), 3u) << "without verify the list is left as it is";
    auto& verified = TestUnitDB::GetList(true);
    ASSERT_EQ(verified.size(), 2u);
    EXPECT_EQ(verified[0]->unitName, "Cannon");
    EXPECT_EQ(verified[1]->unitName, "Mortar");
    EXPECT_EQ(&verified, &TestUnitDB::GetList()) << "the list itself, not a copy";
    EXPECT_EQ(TestUnitDB::GetList().size(), 2u) << "later reads see the verified list";
    // Mortar moved from position 2 to 1 when the empty entry went, so an index kept from before
    // verifying no longer fits.
    EXPECT_EQ(TestUnitDB::GetPrefabIndex(5), 1);
}

TEST_F(ItemDBTest, LookupsByIdentifierFindTheEarliestMatch) {
    struct Case {
        int pID;
        int expectedIndex;
        const char* expectedName;
    };
    // The identifiers in list order are 1, 4, 7, 9, 7. Neither 2 nor -1 is among them, so those
    // give index -1 and a null item.
    const std::vector<Case> cases = {
        {7, 2, "Burn"},  // also at 4: the earlier entry wins
        {1, 0, "Spark"}, {9, 3, "Stun"}, {2, -1, nullptr}, {-1, -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TestEffectDB::GetPrefabIndex(c.pID), c.expectedIndex) << c.pID;
        const TestEffect* found = TestEffectDB::GetPrefab(c.pID);
        if (c.expectedName) {
            ASSERT_NE(found, nullptr) << c.pID;
            EXPECT_EQ(found->name, c.expectedName);
        } else {
            EXPECT_EQ(found, nullptr) << c.pID;
        }
    }
    // Item 4 is Freeze with identifier 7. The lookup compares identifiers, not addresses, and so
    // stops at Burn, position 2.
    EXPECT_EQ(TestEffectDB::GetPrefabIndex(TestEffectDB::GetItem(4)), 2) << "by item: its prefabID decides";
    // The cast selects the lookup by item; null gives -1 like any item not found.
    EXPECT_EQ(TestEffectDB::GetPrefabIndex(static_cast<const TestEffect*>(nullptr)), -1);
    EXPECT_EQ(TestEffectDB::GetPrefabIDList(), (std::vector<int>{1, 4, 7, 9, 7}));
    EXPECT_EQ(TestUnitDB::GetPrefab(3)->unitName, "Cannon");
}

TEST_F(ItemDBTest, LabelsArePositionAndDisplayName) {
    TestEffectDB::Init();
    EXPECT_EQ(TestEffectDB::label,
              (std::vector<std::string>{"0 - Spark", "1 - Slow", "2 - Burn", "3 - Stun", "4 - Freeze"}));
    TestUnitDB::Init();
    // The empty entry keeps its place as "1 - none", so a label's number still matches the list
    // index.
    EXPECT_EQ(TestUnitDB::label, (std::vector<std::string>{"0 - Cannon", "1 - none", "2 - Mortar"}));
    TestUnitDB::GetList(true);
    // The test refreshes the labels itself after verifying, because positions have shifted.
    TestUnitDB::UpdateLabel();
    EXPECT_EQ(TestUnitDB::label, (std::vector<std::string>{"0 - Cannon", "1 - Mortar"}));
}

TEST_F(ItemDBTest, EachItemHasOneLabelWhicheverOperationComesFirst) {
    struct Case {
        const char* first;
        void (*use)();
    };
    // Lambdas without captures convert to the plain function pointer in `use`.
    const Case cases[] = {
        {"UpdateLabel", [] { TestEffectDB::UpdateLabel(); }},
        {"Init", [] { TestEffectDB::Init(); }},
        {"GetList", [] { TestEffectDB::GetList(); }},
        {"GetPrefab", [] { TestEffectDB::GetPrefab(7); }},
    };
    const std::vector<std::string> expected{"0 - Spark", "1 - Slow", "2 - Burn", "3 - Stun", "4 - Freeze"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Drops the loaded database, so that `use` really is the first operation on it.
        RestartProgram();
        c.use();
        EXPECT_EQ(TestEffectDB::label, expected);
        // A repeated update must rebuild the five labels, not append to them and end with ten.
        TestEffectDB::UpdateLabel();
        EXPECT_EQ(TestEffectDB::label, expected) << "again";
    }
}

TEST_F(ItemDBTest, TheDatabaseLoadsOnceAndIsShared) {
    TestEffectDB* first = TestEffectDB::Init();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TestEffectDB::GetDB(), first);
    EXPECT_EQ(TestEffectDB::instance.get(), first);
    EXPECT_TRUE(first->gameObject()->IsTemplate()) << "databases live outside every scene";
}

TEST_F(ItemDBTest, AMissingOrBrokenFileIsReportedOnceAndFindsNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> expectedInMessage;
        // Function pointers, because the two databases are unrelated types; each lambda reduces
        // its result to a type both share.
        bool (*init)();
        std::size_t (*listSize)();
        bool (*itemFound)();
        int (*index)();
    };
    const std::vector<Case> cases = {
        {"missing file",
         {"NoSuchDB.json"},
         [] { return TestMissingDB::Init() != nullptr; },
         [] { return TestMissingDB::GetList(true).size(); },
         [] { return TestMissingDB::GetItem(0) != nullptr || TestMissingDB::GetPrefab(1) != nullptr; },
         [] { return TestMissingDB::GetPrefabIndex(1); }},
        {"unknown field",
         {"DB/TestBrokenDB.json", "object 'TestBrokenDB'", "unknown field 'strenght'"},
         [] { return TestBrokenDB::Init() != nullptr; },
         [] { return TestBrokenDB::GetList().size(); },
         [] { return TestBrokenDB::GetItem(0) != nullptr || TestBrokenDB::GetPrefab(1) != nullptr; },
         [] { return TestBrokenDB::GetPrefabIndex(1); }},
    };
    for (const Case& c : cases) {
        // Without this, the error of the previous row would be counted as well.
        engine::Log::Clear();
        // Each attempt makes five calls that need the database, so fifteen calls together may
        // leave one log entry. A failed load must therefore be remembered and not reported again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(c.init()) << c.what;
            EXPECT_EQ(c.listSize(), 0u) << c.what;
            EXPECT_FALSE(c.itemFound()) << c.what;
            EXPECT_EQ(c.index(), -1) << c.what;
        }
        const std::vector<engine::Log::Entry> entries = engine::Log::Entries();
        // Asserts, since the lines below read entry 0.
        ASSERT_EQ(entries.size(), 1u) << c.what << ": reported once";
        EXPECT_EQ(entries[0].level, engine::Log::Level::Error);
        for (const std::string& part : c.expectedInMessage)
            EXPECT_NE(entries[0].text.find(part), std::string::npos) << c.what << ": " << entries[0].text;
    }
}

TEST_F(ItemDBTest, NewItemDefaultsAndClone) {
    TDItem item;
    EXPECT_EQ(item.prefabID, -1);
    EXPECT_EQ(item.instanceID, -1);
    EXPECT_EQ(item.name, "Item");
    EXPECT_EQ(item.desp, "Item's description");
    EXPECT_TRUE(item.icon.empty());

    TDItem source;
    // All five fields get values different from the defaults `target` starts with, so a field
    // Clone forgot would show.
    source.prefabID = 4;
    source.instanceID = 12;
    source.icon = "fire";
    source.name = "Burn";
    source.desp = "Burns";
    TDItem target;
    TDItem::Clone(source, target);
    EXPECT_EQ(target.prefabID, 4);
    EXPECT_EQ(target.instanceID, 12);
    EXPECT_EQ(target.icon, "fire");
    EXPECT_EQ(target.name, "Burn");
    EXPECT_EQ(target.desp, "Burns");
}

}  // namespace
}  // namespace td
