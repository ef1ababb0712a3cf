#include <string>
#include <vector>

#include "interface/TowerInterfaceLevel.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// Fingers get the two-step (a tap shows, the next tap acts) whatever the level says; a mouse
// keeps the level's own setting.
class TouchTwoStepTest : public TowerInterfaceTest {
  protected:
    // A finger down on the first point, moved along the others (`steps` frames a leg), held on
    // the last, then lifted.
    static void DragFinger(const std::vector<glm::vec2>& path, int steps = 6, int hold = 12) {
        ScriptedInput script;
        script.At(1, InputEvent::TouchBegin(0, path.front()));
        int frame = 1;
        for (std::size_t leg = 1; leg < path.size(); ++leg)
            for (int i = 1; i <= steps; ++i)
                script.At(++frame,
                          InputEvent::TouchMove(0, path[leg - 1] + (path[leg] - path[leg - 1]) *
                                                                       (static_cast<float>(i) / steps)));
        script.At(frame + hold, InputEvent::TouchEnd(0, path.back()));
        Script(std::move(script));
        Frames(frame + hold + 6);
    }
};

TEST_F(TouchTwoStepTest, AFingerPreviewsBeforeItBuildsAndAMouseBuildsAtOnce) {
    const struct {
        const char* name;
        bool finger;
        std::size_t towersAfterFirstPress;
    } cases[] = {{"mouse", false, 1}, {"finger", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild);  // the level's own touchMode is off
        auto press = [&](glm::vec2 at) { c.finger ? TapAt(at) : ClickAt(at); };
        press(NodeScreen(4));
        ASSERT_TRUE(bar->IsShown());
        Frames(15);
        const std::vector<int> before = Held();
        press(ButtonScreen(0));
        EXPECT_EQ(Towers().size(), c.towersAfterFirstPress);
        if (c.finger) {
            EXPECT_EQ(Held(), before) << "the first tap charges nothing";
            EXPECT_EQ(bar->touchModeButtonIdx, 0);
            press(ButtonScreen(0));
            EXPECT_EQ(Towers().size(), 1u) << "the second tap on the same button builds";
        }
        EXPECT_LT(Held()[0], before[0]);
    }
}

TEST_F(TouchTwoStepTest, UpgradeAndSellTakeTwoTapsAndATapElsewhereTakesTheFirstBack) {
    const struct {
        const char* name;
        bool sell;
    } cases[] = {{"upgrade", false}, {"sell", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild);
        UnitTower* gun = GunWithPanel();
        ASSERT_NE(gun, nullptr);
        const UIButton& button = c.sell ? panel->buttonSell : panel->upgradeButtons[0];
        const std::vector<int> before = Held();
        auto acted = [&] { return gun->InConstruction() || Held() != before || !UITowerSelect::IsShowing(); };

        TapAt(CentreOf(button.rootObj.get()));
        EXPECT_FALSE(acted()) << "the first tap only shows the card";
        EXPECT_EQ(panel->touchArmed, c.sell ? UITowerSelect::kSellArmed : 0);
        // A tap on the panel itself, beside the button, takes the first tap back.
        TapAt(CentreOf(panel->lbTowerName->gameObject()));
        EXPECT_EQ(panel->touchArmed, -1);
        TapAt(CentreOf(button.rootObj.get()));
        EXPECT_FALSE(acted()) << "after the first tap was taken back, a tap is a first tap again";
        TapAt(CentreOf(button.rootObj.get()));
        EXPECT_TRUE(acted()) << "the second tap on the same button acts";
        Seconds(1);  // a sale pays when the tower is gone
        EXPECT_NE(Held(), before);
    }
}

TEST_F(TouchTwoStepTest, OnADragAndDropBarAFingerTapShowsTheTowerAndADragOntoTheMapBuildsIt) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::DragNDrop);
    ASSERT_TRUE(bar->IsShown());
    const std::vector<int> before = Held();

    TapAt(ButtonScreen(0));
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr) << "a tap takes no tower out";
    EXPECT_EQ(bar->touchModeButtonIdx, 0) << "it selects the button to show its card";
    Seconds(0.3);

    // Sideways the finger takes nothing out.
    DragFinger({ButtonScreen(0), ButtonScreen(0) + glm::vec2(200, 0)});
    EXPECT_TRUE(Towers().empty());
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);

    // Up out of the bar first, then across to the build point.
    DragFinger({ButtonScreen(0), ButtonScreen(0) + glm::vec2(0, 120), NodeScreen(6)});
    const std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u) << "up onto the map the tower follows, and the drop builds it";
    EXPECT_EQ(towers[0]->nodeID, 6);
    EXPECT_LT(Held()[0], before[0]);
}

}  // namespace
}  // namespace td::testing_interface

namespace td::testing_interface {
namespace {

// Side is one cell wide (x 1.5 to 2.5, nodes at x = 2) and a cell is 32 pixels here; a finger
// reaches 24 CSS pixels (24 pixels at 96 dpi): 0.6 cells from a node's centre, just off the
// platform, is within reach, 1.5 cells is not.
TEST_F(TouchTwoStepTest, AFingerBesideAFreeBuildPointOrATowerPicksItAndAMouseMustHitIt) {
    const struct {
        const char* name;
        bool finger;
        float x;  // world x of the press, beside node 4 at x = 2
        bool tower;
        bool picked;
    } cases[] = {
        {"a finger just off the platform beside a free point", true, 2.6f, false, true},
        {"a finger a cell and a half away", true, 3.5f, false, false},
        {"a mouse just off the platform", false, 2.6f, false, false},
        {"a finger just off the platform beside a tower", true, 2.6f, true, true},
        {"a mouse beside a tower", false, 2.6f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild);
        UnitTower* gun = c.tower ? BuildAndComplete(0, "Side", 4) : nullptr;
        const glm::vec2 at(ScreenOf({c.x, 0, 4.5f}));
        c.finger ? TapAt(at) : ClickAt(at);
        if (c.tower) {
            EXPECT_EQ(UITowerSelect::IsShowing(), c.picked);
            EXPECT_EQ(SelectControl::GetSelectedUnit(), c.picked ? gun : nullptr);
        } else {
            EXPECT_EQ(bar->IsShown(), c.picked);
            if (c.picked) {
                ASSERT_NE(bar->sInfo, nullptr) << "the bar shows for a picked point";
                EXPECT_EQ(bar->sInfo->nodeID, 4) << "the nearest free point";
            }
        }
    }
}

}  // namespace
}  // namespace td::testing_interface
