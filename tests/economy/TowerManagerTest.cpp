/*
 * Checks how towers are offered, built, placed, counted, previewed and dragged, all through the
 * static calls and shared instance of the tower manager. Most cases load a level, act, and let
 * frames pass before looking, because registration, removal and construction take time. Buildable
 * templates and their preview copies sit in two lists with matching positions, and a preview never
 * becomes a registered tower. The drag cases run a small loop in place of the interface: the
 * manager turns the pointer into a drop, and the player's commands turn the drop into a new tower.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/Vorn.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "run/Player.h"
#include "units/TowerScene.h"

namespace td::test {
namespace {

using engine::World;

// An empty reference becomes -1, so a lost entry shows up as a mismatch in the compared list
// instead of crashing the test.
std::vector<int> PrefabIDs(const std::vector<engine::Ref<UnitTower>>& list) {
    std::vector<int> ids;
    for (const auto& ref : list) ids.push_back(ref ? ref->prefabID : -1);
    return ids;
}

// Collects the pop-up messages of refused actions.
struct Popups {
    std::vector<std::string> texts;
    int token;
    // The handler captures this, so the object must stay where it is and unsubscribe before it
    // dies. A handler left behind would write into a destroyed vector.
    Popups() : token(Vorn::onPopupMessageE.Subscribe([this](const std::string& t) { texts.push_back(t); })) {}
    ~Popups() { Vorn::onPopupMessageE.Unsubscribe(token); }
};

class TowerManagerTest : public TowerSceneTest {
  protected:
    // A tower placed in the level outside the manager (as level data places one).
    static UnitTower* PlaceInLevel(int prefabID, const glm::vec3& pos) {
        // Instantiating the template directly bypasses BuildTower: no price is paid and no node is
        // chosen. The tower has to find or make its own platform when it registers.
        engine::GameObject* copy =
            World::Instantiate(Template(prefabID)->gameObject(), pos, glm::quat(1, 0, 0, 0));
        return copy->GetComponent<UnitTower>();
    }
};

TEST_F(TowerManagerTest, BuildableListOffersTheDatabaseExceptUnavailableAndHiddenTypes) {
    LoadLevel();
    // A second level manager configured before it wakes: the level's own is replaced.
    World::Destroy(TowerManager::instance->gameObject());
    // Destroy does not act at once, so a frame passes before the replacement wakes. This way the
    // old manager is gone when the new one becomes the instance.
    Frames();
    engine::GameObject* object = World::CreateGameObject("Manager");
    object->SetActive(false);
    TowerManager* manager = object->AddComponent<TowerManager>();
    manager->unavailablePrefabIDList = {3};
    // Activation is the moment the lists are built, so unavailablePrefabIDList has to be filled
    // while the object is still inactive.
    object->SetActive(true);
    ASSERT_EQ(TowerManager::instance.get(), manager);

    // Type 3 is missing because it was made unavailable. Type 7 is missing because it is hidden:
    // the database knows it, as AddBuildable can add it, but it is not offered by default.
    EXPECT_EQ(PrefabIDs(manager->buildableList), (std::vector<int>{0, 1, 2, 4, 5}));
    ASSERT_EQ(manager->sampleList.size(), manager->buildableList.size());
    for (std::size_t i = 0; i < manager->sampleList.size(); ++i) {
        UnitTower* sample = manager->sampleList[i].get();
        ASSERT_NE(sample, nullptr);
        EXPECT_NE(sample, manager->buildableList[i].get()) << "a copy, not the template";
        EXPECT_EQ(sample->prefabID, manager->buildableList[i]->prefabID);
        EXPECT_TRUE(sample->isPreview);
        EXPECT_FALSE(sample->gameObject()->activeSelf());
        EXPECT_EQ(sample->gameObject()->layer, Vorn::GetLayerTerrain());
        EXPECT_EQ(sample->transform()->parent(), object->transform());
    }
}

TEST_F(TowerManagerTest, AddBuildableAppendsOrReplaces) {
    struct Case {
        const char* name;
        int prefabID, replacePID;
        std::vector<int> expected;
        int newEvents, replaceEvents, replacedAt;
    };
    // The replaced entry is looked up by prefabID, and -1 means none. Replacing type 2 with 7
    // changes position 2 in place and raises the replace event with that position. Type 6 is not
    // offered, so 7 goes to the end and raises the new event instead. Duplicates are accepted:
    // adding 0 again gives a second entry.
    const std::vector<Case> cases = {
        {"append", 7, -1, {0, 1, 2, 3, 4, 5, 7}, 1, 0, -1},
        {"replace type 2", 7, 2, {0, 1, 7, 3, 4, 5}, 0, 1, 2},
        {"replace an absent type: append", 7, 6, {0, 1, 2, 3, 4, 5, 7}, 1, 0, -1},
        {"a type already offered", 0, -1, {0, 1, 2, 3, 4, 5, 0}, 1, 0, -1},
        {"not in the database", 42, -1, {0, 1, 2, 3, 4, 5}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddBuildable changes the manager's lists, so each case starts from a fresh level;
        // otherwise the 7 appended first would still be there in the next row.
        ResetProcessState();
        LoadLevel();
        int newEvents = 0, replaceEvents = 0, replacedAt = -1;
        UnitTower* announced = nullptr;
        Vorn::onNewBuildableE.Subscribe([&](UnitTower* t) {
            ++newEvents;
            announced = t;
        });
        Vorn::onReplaceBuildableE.Subscribe([&](int idx, UnitTower* t) {
            ++replaceEvents;
            replacedAt = idx;
            announced = t;
        });
        TowerManager::AddBuildable(c.prefabID, c.replacePID);
        TowerManager& manager = *TowerManager::instance;
        EXPECT_EQ(PrefabIDs(manager.buildableList), c.expected);
        EXPECT_EQ(PrefabIDs(manager.sampleList), c.expected) << "one preview per entry, same positions";
        EXPECT_EQ(newEvents, c.newEvents);
        EXPECT_EQ(replaceEvents, c.replaceEvents);
        EXPECT_EQ(replacedAt, c.replacedAt);
        if (c.newEvents + c.replaceEvents > 0) {
            // The events hand over the database template, not the preview copy made for
            // sampleList.
            EXPECT_EQ(announced, Template(c.prefabID));
        }
        EXPECT_EQ(engine::Log::Contains("Invalid prefabID?"), c.prefabID == 42);
    }
}

TEST_F(TowerManagerTest, CountsTowersPerTypeForTheirLimit) {
    LoadLevel();
    UnitTower* a = BuildAndComplete(5, "Side", 1);  // walls: at most 2 at once
    ASSERT_NE(a, nullptr);
    // The check asks whether one more may be built: with a limit of 2, one wall passes (1 < 2) and
    // two walls fail.
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(5, 2));
    ASSERT_NE(BuildAndComplete(5, "Side", 2), nullptr);
    EXPECT_FALSE(TowerManager::CheckTowerCounterLimit(5, 2));
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(5, 0)) << "0 means no limit";
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(1, 1)) << "a type never built has no count";
    a->Sell();
    Frames(2);
    const TowerManager& manager = *TowerManager::instance;
    // Counts are kept in two lists matched by position: the type in one, its number in the other.
    // After the sale the entry for type 5 stays and its count falls from 2 to 1.
    EXPECT_EQ(manager.towerCounterPrefabID, std::vector<int>{5});
    EXPECT_EQ(manager.towerCounterList, std::vector<int>{1});
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(5, 2)) << "one more may be built";
}

TEST_F(TowerManagerTest, InstanceIDsFollowRegistrationAndAreNeverReused) {
    LoadLevel();
    std::vector<UnitTower*> built;
    for (int node : {1, 2, 3}) built.push_back(BuildAndComplete(0, "Side", node));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(built[i]->instanceID, i);
    built[1]->Sell();
    Seconds(1);
    // Node 2 is free again after the sale, but the new tower gets 3. An ID taken from the number
    // of standing towers would be 2 and clash with the third tower.
    EXPECT_EQ(BuildAndComplete(0, "Side", 2)->instanceID, 3);
}

TEST_F(TowerManagerTest, BuildingNeedsItsPriceAndStandsOnTheNode) {
    LoadLevel();
    RscManager::instance->rscList = {9, 10};
    EXPECT_EQ(Build(0, "Side", 4), nullptr) << "the gun costs 10 gold";
    // A refused build must leave no trace: the 9 gold stay, no tower is registered and the node
    // remains free.
    EXPECT_EQ(Held(), (std::vector<int>{9, 10}));
    EXPECT_TRUE(Towers().empty());
    EXPECT_FALSE(PlatformNamed("Side")->GetNode(4)->IsOccupied());

    // The last argument turns payment off, so the same 9 gold that were refused above are enough
    // and stay untouched.
    UnitTower* free = Build(0, "Side", 4, false);
    ASSERT_NE(free, nullptr) << "a conversion builds without paying";
    EXPECT_EQ(Held(), (std::vector<int>{9, 10}));

    // On a platform turned by 30° the tower stands upright, turned by the same 30°.
    engine::GameObject* object = World::CreateGameObject("Turned");
    object->transform()->SetPosition({10, 0, 10});
    // The 90° pitch lays the platform flat. The tower must take over only the 30° turn, because
    // copying the whole rotation would tip it onto its side.
    object->transform()->SetRotation(engine::Euler(90, 30, 0));
    object->transform()->localScale = {3, 3, 1};
    BuildPlatform* turned = object->AddComponent<BuildPlatform>();
    turned->Format(1.0f, false);
    // The free build left 9 gold, one short of the price, and this build does pay.
    RscManager::instance->rscList = {100, 10};
    UnitTower* tower = TowerManager::BuildTower(Template(0), turned, 4, true);
    ASSERT_NE(tower, nullptr);
    EXPECT_LT(glm::distance(tower->GetPos(), turned->GetNode(4)->pos), 1e-5f);
    EXPECT_LT(engine::Angle(tower->transform()->rotation(), engine::Euler(0, 30, 0)), 0.01f);
    EXPECT_EQ(turned->GetNode(4)->GetTower(), tower);
    EXPECT_EQ(tower->buildPlatform.get(), turned);
    EXPECT_EQ(tower->nodeID, 4);
}

TEST_F(TowerManagerTest, TowerPlacedInTheLevelRegistersOnTheNearestNodeOrItsOwnPlatform) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlacedLevel")) << engine::SceneManager::LastError();
    UnitTower* nearNode = World::Find("PlacedGun")->GetComponent<UnitTower>();  // 0.4 from (2, 0, 4.5)
    UnitTower* open = World::Find("PlacedPulse")->GetComponent<UnitTower>();
    Frames();
    EXPECT_EQ(nearNode->instanceID, -1) << "registration waits one frame after the start";
    Frames();
    EXPECT_EQ(nearNode->instanceID, 0);
    EXPECT_EQ(open->instanceID, 1);
    // The level names type 4 itself and the database offers it again, so 4 appears twice; the
    // lists are joined without removing duplicates.
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), (std::vector<int>{4, 0, 1, 2, 3, 4, 5}))
        << "the level's own entries come first";

    EXPECT_EQ(nearNode->buildPlatform.get(), PlatformNamed("Side"));
    EXPECT_EQ(nearNode->nodeID, 4);
    EXPECT_LT(glm::distance(nearNode->GetPos(), glm::vec3(2, 0, 4.5f)), 1e-5f) << "moved onto the node";
    EXPECT_EQ(PlatformNamed("Side")->GetNode(4)->GetTower(), nearNode);

    // No node is near enough to this tower, so it gets a platform of its own: a child object with
    // a single node at the tower's position, which the tower occupies.
    BuildPlatform* own = open->buildPlatform.get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject()->name, "platform");
    EXPECT_EQ(own->gameObject()->layer, Vorn::GetLayerPlatform());
    EXPECT_EQ(own->transform()->parent(), open->transform());
    ASSERT_EQ(own->nodeGraph.size(), 1u);
    EXPECT_LT(glm::distance(own->nodeGraph[0].pos, glm::vec3(-6, 0, 12)), 1e-5f);
    EXPECT_EQ(own->GetNode(0)->GetTower(), open);
    auto* collider = own->gameObject()->GetComponent<engine::SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FLOAT_EQ(collider->radius, 0.5f);

    // Both keep the one-second construction they were made with.
    EXPECT_TRUE(nearNode->InConstruction());
    // The two checks bracket the one second of construction: after 0.9 s it is still running,
    // after 1.1 s it is over. The few frames run before add too little to matter.
    Seconds(0.9);
    EXPECT_TRUE(nearNode->InConstruction());
    Seconds(0.2);
    EXPECT_FALSE(nearNode->InConstruction());
    EXPECT_FALSE(open->InConstruction());
    EXPECT_EQ(Held(), (std::vector<int>{100, 10})) << "placed towers cost nothing";
}

TEST_F(TowerManagerTest, LevelNamingAnUnknownTowerIsRefusedWithTheReason) {
    // An unknown tower fails the whole load instead of leaving a gap in the list. The error has to
    // name both the ID and the field, so that the level's data can be corrected.
    EXPECT_FALSE(engine::SceneManager::LoadScene("BrokenTowerLevel"));
    const std::string& error = engine::SceneManager::LastError();
    EXPECT_NE(error.find("no tower with prefabID 42 in DB/TowerDB"), std::string::npos) << error;
    EXPECT_NE(error.find("buildableList"), std::string::npos) << error;
}

TEST_F(TowerManagerTest, ConvertedFreeStandingTowerStandsUprightAndKeepsItsPlatform) {
    LoadLevel();
    UnitTower* gun = PlaceInLevel(0, {-6, 0, 12});
    // Gives the tower time to register, make its platform and finish its one-second construction
    // before it is converted.
    Seconds(1.5);
    // The level is set directly to reach the stage where Upgrade converts the tower into another
    // type instead of raising its level.
    gun->level = 2;
    BuildPlatform* own = gun->buildPlatform.get();
    ASSERT_NE(own, nullptr);
    UnitTower* rocket = gun->Upgrade(1);
    ASSERT_NE(rocket, nullptr);
    Frames(2);
    ASSERT_TRUE(engine::Ref<BuildPlatform>(own)) << "the platform outlives the old tower";
    // The platform was a child of the old tower and would be destroyed along with it, so the
    // conversion has to hand it to the new tower first.
    EXPECT_EQ(own->transform()->parent(), rocket->transform());
    EXPECT_LT(engine::Angle(rocket->transform()->rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    EXPECT_LT(glm::distance(rocket->GetPos(), glm::vec3(-6, 0, 12)), 1e-5f);
    EXPECT_EQ(own->GetNode(0)->GetTower(), rocket);
}

TEST_F(TowerManagerTest, RangeQueriesCountTheTowersBody) {
    LoadLevel();
    UnitTower* right = BuildAndComplete(0, "Side", 4);  // (2, 0, 4.5), radius 0.25
    UnitTower* left = BuildAndComplete(1, "Far", 4);    // (-2, 0, 4.5)
    struct Case {
        float range;
        std::vector<Unit*> expected;
    };
    // The centre of the right tower is 2 away and its radius is 0.25, so its edge is at 1.75: a
    // range of 1.7 falls short and 1.8 reaches it. Comparing centres alone would miss it at both
    // ranges.
    for (const Case& c : {Case{1.7f, {}}, Case{1.8f, {right, left}}}) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(TowerManager::GetUnitsWithinRange(glm::vec3(0, 0, 4.5f), c.range), c.expected);
    }
    // The left tower is exactly 4 away from the right one. Both lists follow the order in which
    // the towers were built.
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(right, 4.0f), (std::vector<Unit*>{right, left}))
        << "from a unit's position, itself included";
    EXPECT_EQ(TowerManager::GetActiveUnitList(), (std::vector<Unit*>{right, left}));
}

TEST_F(TowerManagerTest, SamplePreviewIsShownAtTheBuildPointAndHidden) {
    LoadLevel();
    std::vector<Unit*> selected;
    TowerManager::onSelectUnitE.Subscribe([&](Unit* u) { selected.push_back(u); });
    const SelectInfo node = SelectInfo::Node(PlatformNamed("Side"), 4);
    // The first argument is a position in sampleList, not a prefabID; the two agree here because
    // the default list starts 0, 1, 2.
    TowerManager::ShowSampleTower(1, node);
    UnitTower* sample = TowerManager::instance->sampleList[1].get();
    EXPECT_TRUE(sample->gameObject()->activeSelf());
    EXPECT_LT(glm::distance(sample->GetPos(), glm::vec3(2, 0, 4.5f)), 1e-5f);
    EXPECT_EQ(TowerManager::instance->activeSampleTowerIdx, 1);
    // Two seconds are far longer than a placed tower needs to register, so an empty list shows
    // that the preview flag prevents it, not a lack of time.
    Seconds(2);
    EXPECT_TRUE(Towers().empty()) << "a preview is never registered";

    TowerManager::ShowSampleTower(0, node);
    EXPECT_FALSE(sample->gameObject()->activeSelf()) << "one preview at a time";
    TowerManager::HideSampleTower();
    EXPECT_FALSE(TowerManager::instance->sampleList[0]->gameObject()->activeSelf());
    // A position past the end of the list shows nothing and leaves the active index at -1, the
    // value for no preview.
    TowerManager::ShowSampleTower(99, node);
    EXPECT_EQ(TowerManager::instance->activeSampleTowerIdx, -1);
    // Selection listeners first receive the preview that was shown, and the last thing they hear
    // is null, so nothing stays selected once it is hidden.
    EXPECT_EQ(selected.front(), sample);
    EXPECT_EQ(selected.back(), nullptr);
}

// Drag-and-drop as the interface drives it: each frame it passes the pointer to the manager and
// builds a drop through the player's commands; then the frame runs.
class DragTest : public TowerManagerTest {
  protected:
    glm::vec3 pointer{0.0f};
    UnitTower* built = nullptr;

    // A drop carries either a free point or a platform and node, and freeForm tells which command
    // fits. built changes only when a drop comes back, and a refused build sets it to null. The
    // tick comes last, so the manager sees this frame's pointer before time moves on.
    void DragFrame(bool released = false, bool cancelled = false) {
        if (const std::optional<TowerManager::Drop> drop =
                TowerManager::FollowDrag(ScreenOf(pointer), released, cancelled))
            built = drop->freeForm ? Player::BuildAt(drop->prefab, drop->point)
                                   : Player::Build(drop->prefab, drop->platform, drop->nodeID);
        engine::Engine::Tick(0.02);
    }
    // Presses the build button (starting the drag) and moves over `over`, past the debounce.
    UnitTower* StartDrag(int prefabID, const glm::vec3& over) {
        UnitTower* tower = TowerManager::CreateDragNDropTower(Template(prefabID));
        pointer = over;
        // Eleven frames of 0.02 s make 0.22 s, after which a release counts. Ending the loop
        // earlier could leave the next release inside the debounce, where it is ignored.
        for (int i = 0; i < 11; ++i) DragFrame();
        return tower;
    }
};

TEST_F(DragTest, ReleaseOverAFreeNodeBuildsThere) {
    LoadLevel();
    engine::Ref<UnitTower> dragged = StartDrag(0, {2.1f, 0, 4.6f});
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(TowerManager::InDragNDropPhase());
    // The pointer is 0.1 off the node on both axes, so this tells snapping apart from merely
    // following the pointer.
    EXPECT_LT(glm::distance(dragged->GetPos(), glm::vec3(2, 0, 4.5f)), 1e-4f) << "snapped to the node";
    EXPECT_TRUE(TowerManager::DnDHasValidPos());
    DragFrame(true);

    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Towers(), std::vector<UnitTower*>{built});
    EXPECT_FALSE(built->isPreview);
    EXPECT_FALSE(dragged) << "the dragged copy goes; the tower is built like any other";
    EXPECT_EQ(built->prefabID, 0);
    DragFrame();
    EXPECT_EQ(built->constructState, _ConstructState::Build);
    EXPECT_TRUE(built->InConstruction());
    EXPECT_EQ(PlatformNamed("Side")->GetNode(4)->GetTower(), built);
    // The drop pays the gun's price of 10 gold like a normal build.
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
    EXPECT_TRUE(TowerManager::InDragNDropPhase()) << "just after a drop";
    // The phase outlasts the drop for a short while: it still holds after two ticks (0.04 s) and
    // has ended after nine (0.18 s).
    for (int i = 0; i < 7; ++i) DragFrame();
    EXPECT_FALSE(TowerManager::InDragNDropPhase());
}

TEST_F(DragTest, ReleaseWithinTheDebounceIsNotSeen) {
    LoadLevel();
    UnitTower* dragged = TowerManager::CreateDragNDropTower(Template(0));
    pointer = {2, 0, 4.5f};
    DragFrame();
    DragFrame(true);  // 0.04 s into the drag
    // The early release is not remembered either: ten more frames pass the debounce and the drag
    // is still going on.
    for (int i = 0; i < 10; ++i) DragFrame();
    EXPECT_EQ(TowerManager::GetDragNDropTower(), dragged) << "still dragging";
    EXPECT_TRUE(Towers().empty());
}

TEST_F(DragTest, RefusedDropsReportAndEndTheDrag) {
    struct Case {
        const char* name;
        glm::vec3 over;
        std::vector<int> held;
        std::string message;
    };
    // The first drop finds no node under the pointer; the second finds one but has 5 gold for a
    // price of 10. Both must give one message, spend nothing and end the drag.
    const std::vector<Case> cases = {
        {"over bare terrain", {0, 0, 10}, {100, 10}, "Invalid Build Point"},
        {"without the price", {2, 0, 4.5f}, {5, 10}, "Insufficient Resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        LoadLevel();
        RscManager::instance->rscList = c.held;
        Popups popups;
        engine::Ref<UnitTower> dragged = StartDrag(0, c.over);
        DragFrame(true);
        EXPECT_EQ(popups.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
        EXPECT_TRUE(Towers().empty());
        EXPECT_EQ(Held(), c.held) << "nothing is spent";
        // The drag has already ended, but the preview object needs another frame to be destroyed.
        DragFrame();
        EXPECT_FALSE(dragged) << "the preview is gone";
    }
}

TEST_F(DragTest, SecondaryButtonCancels) {
    LoadLevel();
    std::vector<Unit*> selected;
    TowerManager::onSelectUnitE.Subscribe([&](Unit* u) { selected.push_back(u); });
    engine::Ref<UnitTower> dragged = StartDrag(0, {2, 0, 4.5f});
    // The address is kept because the reference becomes empty when the copy is destroyed. It is
    // compared later, never followed.
    const Unit* preview = dragged.get();
    DragFrame(false, true);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    DragFrame();
    EXPECT_FALSE(dragged);
    EXPECT_TRUE(Towers().empty());
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], preview) << "the dragged tower is shown as selected";
    EXPECT_EQ(selected[1], nullptr) << "and the selection cleared when the drag ends";
}

TEST_F(DragTest, DraggedTowerFollowsThePointer) {
    LoadLevel();
    UnitTower* dragged = StartDrag(0, {-5, 0, 8});
    EXPECT_LT(glm::distance(dragged->GetPos(), glm::vec3(-5, 0, 8)), 1e-3f) << "on the terrain point";
    // With the terrain ray off, a pointer away from any node hits nothing.
    TowerManager::instance->raycastForTerrain = false;
    pointer = {-5, 0, 9};
    DragFrame();
    // Over nothing it floats 15 units in front of the camera (at height 30) under the pointer.
    EXPECT_LT(glm::distance(dragged->GetPos(), glm::vec3(-5, 15, 9)), 1e-3f);
    pointer = {-2, 0, 7.7f};
    DragFrame();
    // Nodes are found even with the terrain ray off, and the copy moves from z 7.7 to the node's
    // 7.5.
    EXPECT_LT(glm::distance(dragged->GetPos(), glm::vec3(-2, 0, 7.5f)), 1e-4f) << "Far's node 7";
}

TEST_F(DragTest, DraggedCopyIsSeenByNoQueryOfTheGame) {
    LoadLevel();
    UnitTower* dragged = StartDrag(0, {-5, 0, 8});
    const engine::LayerMask towers = engine::LayerMask::Layer(Vorn::GetLayerTower());
    // The overlap is limited to the tower layer, so the copy must not have a collider there. The
    // range query below goes through the manager's list, which must not hold the copy either.
    EXPECT_TRUE(engine::Physics::OverlapSphere(dragged->GetPos(), 2.0f, towers).empty())
        << "a route planned during the drag must not bend round it";
    EXPECT_TRUE(TowerManager::GetUnitsWithinRange(dragged->GetPos(), 2.0f).empty());
}

TEST_F(DragTest, FreeFormDropsOnClearTerrainOnly) {
    LoadLevel();
    TowerManager::instance->freeFormMode = true;
    StartDrag(1, {-6, 0, 12});
    ASSERT_NE(TowerManager::sInfo, nullptr);
    EXPECT_TRUE(TowerManager::sInfo->HasValidPoint()) << "the dragged copy does not stand in the way";
    DragFrame(true);
    UnitTower* first = built;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Towers(), std::vector<UnitTower*>{first});
    // In free-form mode there is no platform to build on, so the new tower brings its own as a
    // child, as a free-standing placed tower does.
    BuildPlatform* own = first->buildPlatform.get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->transform()->parent(), first->transform());
    EXPECT_LT(glm::distance(first->GetPos(), glm::vec3(-6, 0, 12)), 1e-3f);

    // Subscribed after the first drop, so the list holds messages from the second drop alone.
    Popups popups;
    for (int i = 0; i < 10; ++i) DragFrame();
    // A drop that never comes leaves built as it was, so the first tower has to be cleared for the
    // null check below to mean anything.
    built = nullptr;
    UnitTower* second = StartDrag(1, {-6.5f, 0, 12});  // within its radius (0.5) of the first
    ASSERT_NE(TowerManager::sInfo, nullptr);
    EXPECT_FALSE(TowerManager::sInfo->HasValidPoint());
    EXPECT_EQ(TowerManager::sInfo->invalidText, "Invalid build-point!");
    // The point is refused for building but still known, which lets the copy follow the pointer
    // over a spot where it cannot be dropped.
    EXPECT_TRUE(TowerManager::sInfo->HasWorldPoint());
    EXPECT_LT(glm::distance(second->GetPos(), glm::vec3(-6.5f, 0, 12)), 1e-3f);
    DragFrame(true);
    EXPECT_EQ(popups.texts, std::vector<std::string>{"Invalid Build Point"});
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(Towers(), std::vector<UnitTower*>{first});
}

}  // namespace
}  // namespace td::test
