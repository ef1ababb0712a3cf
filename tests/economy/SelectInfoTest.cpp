/*
 * A screen position, or a platform node named directly, is turned into a SelectInfo, and these
 * tests check what it allows to be built there. Points found by ray go through
 * TowerManager::GetSelectInfo, which looks for a platform cell and, if told to, for terrain. The
 * offers are the manager's buildable list, less the types at their limit and the platform's own
 * exclusions. A drag may get back the point stored in TowerManager::sInfo, so several checks
 * compare pointers and not contents.
 */
#include <string>
#include <vector>

#include "core/Vorn.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "units/TowerScene.h"

namespace td::test {
namespace {

using engine::World;

// A dead reference becomes -1 instead of being dropped, so the length and order of the list still
// count in a comparison.
std::vector<int> PrefabIDs(const std::vector<engine::Ref<UnitTower>>& list) {
    std::vector<int> ids;
    for (const auto& ref : list) ids.push_back(ref ? ref->prefabID : -1);
    return ids;
}

class SelectInfoTest : public TowerSceneTest {
  protected:
    // The base fixture is set up first, since the level is loaded into the state it prepares.
    void SetUp() override {
        TowerSceneTest::SetUp();
        LoadLevel();
    }
    // A drag ID of -1 marks a tap, which neither uses nor changes the stored drag point.
    static std::shared_ptr<const SelectInfo> Tap(const glm::vec3& world) {
        return TowerManager::GetSelectInfo(ScreenOf(world), -1, 1.0f);
    }
    static std::shared_ptr<const SelectInfo> DragOver(const glm::vec3& world, int dragID) {
        return TowerManager::GetSelectInfo(ScreenOf(world), dragID, 0.5f);
    }
};

TEST_F(SelectInfoTest, TapsOnNothingTerrainOrAPlatform) {
    struct Case {
        const char* name;
        bool ground;
        bool raycastForTerrain;
        glm::vec3 at;
        bool valid, worldPoint;
        std::string text;
        int nodeID;
    };
    // A miss has node -1 and the same text whether or not terrain was hit; what differs is whether
    // a world point is known.
    const std::vector<Case> cases = {
        {"nothing under the pointer",
         false,
         true,
         {0, 0, 10},
         false,
         false,
         "No platform has been found",
         -1},
        {"bare terrain", true, true, {0, 0, 10}, false, true, "No platform has been found", -1},
        {"terrain is transparent without terrain casts",
         true,
         false,
         {0, 0, 10},
         false,
         false,
         "No platform has been found",
         -1},
        {"a platform cell", true, true, {2.2f, 0, 4.7f}, true, true, "", 4},
    };
    // Fetched once before the loop, because the cases switch the object off and on.
    engine::GameObject* ground = World::Find("Ground");
    ASSERT_NE(ground, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ground->SetActive(c.ground);
        TowerManager::instance->raycastForTerrain = c.raycastForTerrain;
        const std::shared_ptr<const SelectInfo> info = Tap(c.at);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->HasValidPoint(), c.valid);
        EXPECT_EQ(info->HasWorldPoint(), c.worldPoint);
        EXPECT_EQ(info->invalidText, c.text);
        EXPECT_EQ(info->nodeID, c.nodeID);
        if (c.worldPoint && !c.valid) {
            EXPECT_LT(glm::distance(info->GetPos(), glm::vec3(c.at.x, 0, c.at.z)), 1e-3f)
                << "the terrain point";
        }
        // The tap at (2.2, 4.7) snaps to the centre of cell 4 at (2, 4.5). Types 0 to 5 are on
        // offer, so type 6 is refused.
        if (c.valid) {
            EXPECT_EQ(info->platform.get(), PlatformNamed("Side"));
            EXPECT_LT(glm::distance(info->GetPos(), glm::vec3(2, 0, 4.5f)), 1e-5f) << "the cell centre";
            EXPECT_TRUE(info->AvailableForBuild());
            EXPECT_EQ(PrefabIDs(info->GetBuildableList()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
            EXPECT_TRUE(info->CanBuildTower(3));
            EXPECT_FALSE(info->CanBuildTower(6));
        }
    }
}

TEST_F(SelectInfoTest, TerrainInFrontOfAPlatformHidesItOnlyWhenTerrainIsCast) {
    // The roof is one unit high and centred at height 5, so a ray from above meets it at 5.5
    // before it reaches the platform.
    engine::GameObject* roof = World::CreateGameObject("Roof");
    roof->layer = Vorn::GetLayerTerrain();
    roof->transform()->SetPosition({2, 5, 4.5f});
    roof->AddComponent<engine::BoxCollider>()->size = {2, 1, 2};

    const std::shared_ptr<const SelectInfo> blocked = Tap({2, 0, 4.5f});
    EXPECT_FALSE(blocked->HasValidPoint());
    EXPECT_TRUE(blocked->HasWorldPoint());
    EXPECT_NEAR(blocked->GetPos().y, 5.5f, 1e-3f) << "the roof's top";

    // The roof still stands, but with terrain casts off the ray ignores it and finds cell 4 below.
    TowerManager::instance->raycastForTerrain = false;
    const std::shared_ptr<const SelectInfo> through = Tap({2, 0, 4.5f});
    EXPECT_TRUE(through->HasValidPoint());
    EXPECT_EQ(through->nodeID, 4);
}

// An occupied node and a blocked one stay valid points, so validity alone does not mean that a
// tower can be built; AvailableForBuild must be asked as well.
TEST_F(SelectInfoTest, NodeThatCannotTakeATowerOffersNothing) {
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    PlatformNamed("Side")->GetNode(6)->SetBlockedForTower(true);
    struct Case {
        int node;
        UnitTower* tower;
    };
    for (const Case& c : {Case{4, gun}, Case{6, nullptr}}) {
        SCOPED_TRACE(c.node);
        const SelectInfo info = SelectInfo::Node(PlatformNamed("Side"), c.node);
        EXPECT_TRUE(info.HasValidPoint()) << "still a build point, for selecting what stands there";
        EXPECT_EQ(info.GetTower(), c.tower);
        EXPECT_FALSE(info.AvailableForBuild());
        EXPECT_TRUE(info.GetBuildableList().empty());
    }
}

TEST_F(SelectInfoTest, LimitsAndThePlatformsExclusionsRemoveOffers) {
    // The walls stand on the other platform, so type 5 is missing from Side's offers because of
    // the count and not because a node is taken.
    ASSERT_NE(BuildAndComplete(5, "Far", 1), nullptr);
    ASSERT_NE(BuildAndComplete(5, "Far", 2), nullptr);  // walls have reached their limit of 2
    TowerManager::AddBuildable(3, -1);                  // the mine is offered twice
    BuildPlatform* side = PlatformNamed("Side");
    struct Case {
        std::vector<int> unavailable;
        std::vector<int> expected;
    };
    // Type 5 is gone in all four cases. In the last, 7 is not on offer, so its entry removes
    // nothing.
    const std::vector<Case> cases = {
        {{}, {0, 1, 2, 3, 4, 3}},
        {{3}, {0, 1, 2, 4, 3}},  // each entry removes only the first offer of its type
        {{3, 3}, {0, 1, 2, 4}},
        {{0, 7}, {1, 2, 3, 4, 3}},
    };
    for (const Case& c : cases) {
        // The exclusions are changed between queries and take effect at once, so the offers are
        // worked out anew for each SelectInfo.
        side->unavailablePrefabIDList = c.unavailable;
        EXPECT_EQ(PrefabIDs(SelectInfo::Node(side, 8).GetBuildableList()), c.expected);
    }
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), (std::vector<int>{0, 1, 2, 3, 4, 5, 3}))
        << "the manager's own list is untouched";
}

TEST_F(SelectInfoTest, DragReusesTheStoredPointOnlyOverTheSameNode) {
    // Side's node 5 is (2, 0, 5.5); Far's node 5 is (-2, 0, 5.5).
    std::shared_ptr<const SelectInfo> first = DragOver({2.1f, 0, 5.4f}, 3);
    TowerManager::sInfo = first;  // what the drag stores
    // Both pointer positions lie within half a unit of node 5's centre. Comparing shared pointers
    // compares addresses, so an equal but newly made point would fail here.
    EXPECT_EQ(DragOver({1.8f, 0, 5.7f}, 3), first) << "same drag, same node: the very same point";
    EXPECT_EQ(TowerManager::lastSelectID, 3);

    const std::shared_ptr<const SelectInfo> tap = Tap({2, 0, 5.5f});
    EXPECT_NE(tap, first) << "a tap never reads the cache";
    EXPECT_EQ(TowerManager::lastSelectID, 3) << "nor writes it";

    // Far's node has the same index, 5, so the platform has to match as well as the node number.
    const std::shared_ptr<const SelectInfo> otherPlatform = DragOver({-2, 0, 5.5f}, 3);
    EXPECT_NE(otherPlatform, first);
    EXPECT_EQ(otherPlatform->platform.get(), PlatformNamed("Far"));
    EXPECT_EQ(otherPlatform->nodeID, 5);
    EXPECT_NE(DragOver({2, 0, 6.5f}, 3), first) << "another node";
    // The pointer is back on node 5 and the drag ID alone differs, which is enough to get a new
    // point.
    EXPECT_NE(DragOver({2, 0, 5.5f}, 4), first) << "a new drag";
    EXPECT_EQ(TowerManager::lastSelectID, 4);
}

TEST_F(SelectInfoTest, RotationFollowsThePlatformsYawOnly) {
    engine::GameObject* object = World::CreateGameObject("Turned");
    object->transform()->SetPosition({10, 0, 10});
    // The platform lies flat through a pitch of 90 degrees and is turned by 30. A tower must not
    // take over the pitch or it would lie on its side, so the build rotation keeps the 30 alone.
    object->transform()->SetRotation(engine::Euler(90, 30, 0));
    object->transform()->localScale = {3, 3, 1};
    BuildPlatform* turned = object->AddComponent<BuildPlatform>();
    turned->Format(1.0f, false);
    const SelectInfo node = SelectInfo::Node(turned, 4);
    EXPECT_LT(engine::Angle(node.GetRot(), engine::Euler(0, 30, 0)), 0.01f);
    EXPECT_LT(glm::distance(node.GetPos(), turned->GetNode(4)->pos), 1e-5f);

    TowerManager::instance->freeFormMode = true;
    // A free-form point has no platform to turn with, so its rotation is the identity and its
    // position is the one given.
    const SelectInfo free = SelectInfo::FreeForm({3, 0, 3});
    EXPECT_LT(engine::Angle(free.GetRot(), glm::quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_EQ(free.GetPos(), glm::vec3(3, 0, 3));
    EXPECT_TRUE(free.AvailableForBuild());
    EXPECT_TRUE(free.CanBuildTower(6)) << "free-form placement takes any tower";
    // Knowing a world position does not make an invalid point fit for building.
    EXPECT_FALSE(SelectInfo::Invalid("x", {1, 0, 1}).AvailableForBuild());
}

}  // namespace
}  // namespace td::test
