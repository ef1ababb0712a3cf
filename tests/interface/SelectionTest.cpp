/*
 * Checks how selecting a tower drives the range ring, and what makes the selection go away again.
 * The fixture builds a small scene without running a frame, so a case can still change settings
 * before the components get their first one. Cases then make a tower in code, hand it to
 * SelectControl and read the result back from the ring's line points, its active flag and the
 * selected unit. Input cases depend on frame counts, because scripted presses are tied to frame
 * numbers.
 */
#include <cmath>

#include "economy/TowerManager.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "interface/InterfaceFixture.h"
#include "interface/RangeIndicator.h"
#include "interface/SelectControl.h"
#include "interface/UIControl.h"
#include "units/UnitTower.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class SelectionTest : public InterfaceTest {
  protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        GameObject* camObj = World::CreateGameObject("Main Camera");
        camObj->transform()->SetPosition({0, 40, 0});
        // Pitched 90 degrees about x from 40 units up, the camera looks along the vertical axis at
        // the ground where the towers stand.
        camObj->transform()->localRotation = Euler(90, 0, 0);
        camObj->AddComponent<Camera>();
        World::CreateGameObject("TowerManager")->AddComponent<TowerManager>();
        control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        ring = World::CreateGameObject("RangeIndicator")->AddComponent<RangeIndicator>();
        marker = World::CreateGameObject("NodeMarker");
        select = World::CreateGameObject("SelectControl")->AddComponent<SelectControl>();
        // Both indicators are wired up before the first frame, so SelectControl has them when it
        // begins to update.
        select->rIndicator = ring;
        select->nIndicator = marker;
    }

    // The sector's centre is `yaw` plus `dir`: the first turns the tower itself, the second is an
    // offset from that heading. The fixed position (3, 0, 4) is the centre that the ring checks
    // subtract, so change them together.
    static UnitTower* MakeTower(_TowerType type, float range, float fov = 360, float yaw = 0, float dir = 0) {
        auto* tower = World::CreateGameObject("Tower")->AddComponent<UnitTower>();
        tower->towerType = type;
        tower->statsList[0].attackRange = range;
        tower->targetingFov = fov;
        tower->targetingDir = dir;
        tower->transform()->SetPosition({3, 0, 4});
        tower->transform()->localRotation = Euler(0, yaw, 0);
        return tower;
    }

    UIControl* control = nullptr;
    RangeIndicator* ring = nullptr;
    GameObject* marker = nullptr;
    SelectControl* select = nullptr;
};

// For range 4 the line's radius is 4 x 7/8 = 3.5 and its width 4 / 4 = 1. Half the width lies
// outside the line, so the ribbon's outer edge falls at 3.5 + 0.5 = 4, exactly the range.
TEST_F(SelectionTest, SelectingATowerShowsItsRangeRingAtSevenEighthsOfTheRange) {
    Frames(1);
    UnitTower* tower = MakeTower(_TowerType::Turret, 4);
    SelectControl::SelectUnit(tower);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), tower);
    ASSERT_TRUE(ring->gameObject()->activeSelf());
    const LineRenderer* line = ring->line.get();
    // 50 segments need 51 points, since the last point closes the ring.
    ASSERT_EQ(line->positionCount(), 51) << "a full ring of maxSegmentCount segments";
    EXPECT_FLOAT_EQ(line->startWidth, 1.0f) << "a quarter of the range";
    for (int k = 0; k < line->positionCount(); k++) {
        // Raised by half the ribbon's width, so it is not buried in the ground.
        const glm::vec3 offset = line->GetPosition(k) - glm::vec3(3, 0.5f, 4);
        EXPECT_NEAR(glm::length(offset), 3.5f, 1e-4f) << k;
        // The length above includes height, so this check is what proves the 3.5 is measured flat
        // along the ground.
        EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
    }
    SelectControl::ClearUnit();
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
}

TEST_F(SelectionTest, ADirectionalTurretDrawsASectorCentredOnItsHeadingPlusDirection) {
    Frames(1);
    UnitTower* tower = MakeTower(_TowerType::Turret, 4, 90, 30, 20);
    SelectControl::SelectUnit(tower);
    const LineRenderer* line = ring->line.get();
    // 90 x 50 / 360 is 12.5, rounded up to 13 segments, hence 14 points with indices 0 to 13.
    ASSERT_EQ(line->positionCount(), 14) << "ceil(90 x 50 / 360) = 13 segments";
    // Degrees from +z towards +x; height plays no part, so the ribbon's raise needs no correction
    // here.
    auto heading = [&](int k) {
        const glm::vec3 d = line->GetPosition(k) - glm::vec3(3, 0, 4);
        return glm::degrees(std::atan2(d.x, d.z));
    };
    // Yaw 30 plus direction 20 centres the sector on 50, so it spans 5 to 95 degrees.
    EXPECT_NEAR(heading(0), 50.0f - 45.0f, 1e-3f);
    EXPECT_NEAR(heading(13), 50.0f + 45.0f, 1e-3f);
}

TEST_F(SelectionTest, OnlyTurretsAreaAndSupportTowersShowARing) {
    Frames(1);
    const struct {
        _TowerType type;
        bool ring;
    } cases[] = {{_TowerType::Turret, true},    {_TowerType::AOE, true},   {_TowerType::Support, true},
                 {_TowerType::Resource, false}, {_TowerType::Mine, false}, {_TowerType::Block, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Without this, a ring left on by the previous case could decide the result of the next
        // one.
        SelectControl::ClearAll();
        SelectControl::SelectUnit(MakeTower(c.type, 3));
        EXPECT_EQ(ring->gameObject()->activeSelf(), c.ring);
    }
}

TEST_F(SelectionTest, RingHidesWhenItsTowerIsGone) {
    Frames(1);
    UnitTower* tower = MakeTower(_TowerType::Turret, 4);
    SelectControl::SelectUnit(tower);
    World::Destroy(tower->gameObject());
    // Nothing clears the selection here, so the ring has to notice the loss during these frames.
    Frames(2);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
}

TEST_F(SelectionTest, APressOnEmptyGroundClearsTheSelectionButAPressOnTheInterfaceDoesNot) {
    GameObject* canvas = MakeCanvas();
    MakeButton(canvas, "Panel", {0, 0}, {200, 100});
    ScriptedInput script;
    // The first point is the centre of the 200 x 100 button, the second lies well outside it. Six
    // frames pass before the first checks, which takes in the press at 3 but not the one at 6.
    script.Click(3, {100, 50}).Click(6, {700, 400});
    Script(std::move(script));
    Frames(1);
    UnitTower* tower = MakeTower(_TowerType::Turret, 4);
    SelectControl::SelectUnit(tower);
    // Switched on by hand, so that the last check sees it being switched off.
    marker->SetActive(true);
    Frames(5);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), tower) << "the press landed on a button";
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    Frames(3);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_FALSE(marker->activeSelf()) << "point-and-build also drops the node marker";
}

TEST_F(SelectionTest, FreeFormPlacementTurnsPointAndBuildIntoDragAndDropOnce) {
    TowerManager::instance->freeFormMode = true;
    // Several frames run so that a message logged per frame would push the count above 1.
    Frames(3);
    EXPECT_TRUE(UIControl::UseDragNDropMode());
    EXPECT_EQ(
        Log::CountContaining("PointNBuild mode is not supported when using FreeFormMode in TowerManager, "
                             "changed to DragNDrop instead"),
        1);
}

}  // namespace
}  // namespace td::testing_interface
