/*
 * Checks the tower panel by what a player would see: which buttons and controls are shown, what
 * their labels say, and what a press does to the tower and the resources. Tests open the panel
 * either directly with UITowerSelect::Show, to go through tables of tower states, or with a click
 * on the tower's node, to go through selection as well. Presses then run through scripted input,
 * so frames must pass for the click to act, for the fades, and for construction or a sale to
 * finish. Resources, the selection and the panel are shared state, so a test sets or rebuilds what
 * its cases depend on.
 */
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"
#include "interface/TowerInterfaceLevel.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class TowerPanelTest : public TowerInterfaceTest {
  protected:
    // Icons go on the templates of the Gun's two conversions before a panel is shown, so a
    // conversion button has a known sprite name to compare.
    void OpenLevel() {
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild);
        Template(7)->icon = "BigGunIcon";
        Template(8)->icon = "RocketIcon";
    }
    // An unset image counts as inactive. activeSelf looks at the image's own object only, so a
    // hidden parent does not change the answer.
    static bool ObjectActive(const Ref<Image>& image) {
        return image.get() && image->gameObject()->activeSelf();
    }
};

TEST_F(TowerPanelTest, UpgradeButtonsShowOneButtonPerOptionAndTheSellButtonItsRefund) {
    OpenLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    UnitTower* pulse = BuildAndComplete(1, "Side", 6);
    ASSERT_TRUE(gun && pulse);
    // BuildPanel supplies a single upgrade button; the other two were added by the panel itself,
    // named after the first with a number.
    ASSERT_EQ(panel->upgradeButtons.size(), 3u);
    EXPECT_EQ(panel->upgradeButtons[1].rootObj->name, "BuildButton2");
    EXPECT_EQ(panel->upgradeButtons[2].rootObj->name, "BuildButton3");

    struct Upgrade {
        // When false, the loop skips the remaining fields, so whatever a hidden button still holds
        // is not compared.
        bool shown;
        bool conversion = false;  // the target's icon on imgMain, else imgAlt
        std::string icon = "";
        // The first resource only: the step from level 0 costs 20 and 1 (see the upgrade cases
        // below), and its label reads "20".
        std::string price = "";
    };
    struct Case {
        const char* name;
        UnitTower* tower;
        int level;
        bool disableSelling;
        std::vector<Upgrade> upgrades;
        bool sellShown;
        std::string sell;
    };
    // The level upgrade comes after the conversions, so a look left from them would show.
    const Case cases[] = {
        {"last level: two conversions",
         gun,
         2,
         false,
         {{true, true, "BigGunIcon", "50"}, {true, true, "RocketIcon", "40"}, {false}},
         true,
         "80"},
        {"first level: the next level",
         gun,
         0,
         false,
         {{true, false, "", "20"}, {false}, {false}},
         true,
         "40"},
        {"second level", gun, 1, false, {{true, false, "", "30"}, {false}, {false}}, true, "60"},
        {"a tower that cannot be sold", gun, 0, true, {{true, false, "", "20"}, {false}, {false}}, false, ""},
        {"no upgrades at all", pulse, 0, false, {{false}, {false}, {false}}, true, "5"},
    };
    // The same gun serves four cases, so level and disableSelling are both written every time;
    // otherwise a value from the case before would carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the level directly skips payment and construction.
        c.tower->level = c.level;
        c.tower->disableSelling = c.disableSelling;
        // No frame runs between Show and the checks, so names, buttons and prices must be filled
        // in by the call itself.
        UITowerSelect::Show(c.tower, true);
        EXPECT_EQ(panel->lbTowerName->text, c.tower->unitName);
        for (std::size_t i = 0; i < c.upgrades.size(); i++) {
            SCOPED_TRACE("upgrade button " + std::to_string(i));
            const UIButton& button = panel->upgradeButtons[i];
            const Upgrade& want = c.upgrades[i];
            EXPECT_EQ(button.IsActive(), want.shown);
            if (!want.shown) continue;
            EXPECT_EQ(ObjectActive(button.imgMain), want.conversion);
            EXPECT_EQ(ObjectActive(button.imgAlt), !want.conversion);
            if (want.conversion) {
                EXPECT_EQ(button.imgMain->sprite, want.icon);
            }
            EXPECT_EQ(button.lbMain->text, want.price);
        }
        EXPECT_EQ(panel->buttonSell.IsActive(), c.sellShown);
        if (c.sellShown) {
            EXPECT_EQ(panel->buttonSell.lbMain->text, c.sell);
        }
    }
}

// The mode button needs a Turret and its switch. The direction slider needs those too, with its
// own switch, and a field of view strictly between 0 and 360: 1 and 359 show it, 0 and 360 do not.
TEST_F(TowerPanelTest, TargetControlsAreShownOnlyWhereTheyMeanSomething) {
    OpenLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    const struct {
        _TowerType type;
        float fov;
        bool allowMode, allowDir;
        bool modeShown, dirShown;
    } cases[] = {
        {_TowerType::Turret, 360, true, true, true, false},
        {_TowerType::Turret, 90, true, true, true, true},
        {_TowerType::Turret, 0, true, true, true, false},
        {_TowerType::Turret, 359, true, true, true, true},
        {_TowerType::Turret, 1, true, true, true, true},
        {_TowerType::Turret, 90, true, false, true, false},
        {_TowerType::Turret, 90, false, true, false, true},
        {_TowerType::AOE, 90, true, true, false, false},
        {_TowerType::Support, 90, true, true, false, false},
    };
    for (const auto& c : cases) {
        // The enum value indexes its name table, so a failure names the tower type and any switch
        // that is off.
        SCOPED_TRACE(std::string(EnumNames<_TowerType>::names[static_cast<int>(c.type)]) + " fov " +
                     std::to_string(c.fov) + (c.allowMode ? "" : " mode switch off") +
                     (c.allowDir ? "" : " direction switch off"));
        gun->towerType = c.type;
        gun->targetingFov = c.fov;
        // The slider's value is compared in every case, including those where its object is
        // hidden.
        gun->targetingDir = 40;
        panel->allowTargetModeSwitch = c.allowMode;
        panel->allowTargetDirSwitch = c.allowDir;
        UITowerSelect::Show(gun, true);
        EXPECT_EQ(panel->targetModeObj->activeSelf(), c.modeShown);
        EXPECT_EQ(panel->targetDirObj->activeSelf(), c.dirShown);
        EXPECT_FLOAT_EQ(panel->sliderTargetDir->value(), 40.0f)
            << "the slider starts at the tower's direction";
    }
}

struct UpgradeCase {
    const char* name;
    int level;
    // Index into upgradeButtons. At level 2, option 0 converts to prefab 7 and option 1 to prefab
    // 8.
    int option;
    std::vector<int> held;  // before the press
    bool done;
    std::vector<int> heldAfter;
    int standingPrefab;  // the tower on the node once the construction is over
};

class TowerPanelUpgradeTest : public TowerPanelTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(TowerPanelUpgradeTest, AnUpgradePressUpgradesWhenPaidForAndOtherwiseOnlyLogs) {
    const UpgradeCase& c = GetParam();
    OpenLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    // The level must be set before the click opens the panel, because the buttons are filled in
    // for the level at that time.
    gun->level = c.level;
    // Replaces what was left after the Gun was paid for, so each case starts from exact amounts.
    RscManager::instance->rscList = c.held;
    ClickAt(NodeScreen(4));
    Frames(15);
    ASSERT_TRUE(UITowerSelect::IsShowing());
    ASSERT_TRUE(panel->upgradeButtons[static_cast<std::size_t>(c.option)].IsActive());
    // Drops earlier messages, so the count below covers this press alone.
    Log::Clear();

    ClickOn(panel->upgradeButtons[static_cast<std::size_t>(c.option)]);
    EXPECT_EQ(Held(), c.heldAfter);
    EXPECT_FALSE(AnyMessageShown()) << "the panel never pops up a message";
    if (c.done) {
        // Selection, panel state and range ring go at once, while the panel's object stays active
        // until its fade ends.
        EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
        EXPECT_FALSE(UITowerSelect::IsShowing());
        EXPECT_FALSE(ring->gameObject()->activeSelf());
        Frames(15);
        EXPECT_FALSE(panel->gameObject()->activeSelf()) << "faded out";
    } else {
        EXPECT_EQ(Log::CountContaining("Insufficient resources"), 1);
        EXPECT_EQ(SelectControl::GetSelectedUnit(), gun);
        EXPECT_TRUE(UITowerSelect::IsShowing());
        Frames(15);
        EXPECT_TRUE(panel->gameObject()->activeSelf());
        EXPECT_FALSE(gun->InConstruction());
    }
    // Long enough for the construction to finish. The tower is then looked up again through
    // Towers(), since a conversion leaves another prefab on the node.
    Seconds(2);
    const std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(towers[0]->prefabID, c.standingPrefab);
    EXPECT_EQ(towers[0]->nodeID, 4);
    // Only a tower that is still a Gun has a level to compare: a paid upgrade from 0 gives 1, a
    // refused one stays at 0.
    if (c.standingPrefab == 0) {
        EXPECT_EQ(towers[0]->level, c.done ? c.level + 1 : c.level);
    }
}

// Each refused case lacks just one resource: 19 is one short of the price of 20, and 2 gems are
// one short of the big gun's 3 (10 down to 7 when paid).
INSTANTIATE_TEST_SUITE_P(
    Cases, TowerPanelUpgradeTest,
    ::testing::Values(UpgradeCase{"next level paid", 0, 0, {100, 10}, true, {80, 9}, 0},
                      UpgradeCase{"conversion to the rocket", 2, 1, {100, 10}, true, {60, 10}, 8},
                      UpgradeCase{"conversion to the big gun", 2, 0, {100, 10}, true, {50, 7}, 7},
                      UpgradeCase{"next level short of gold", 0, 0, {19, 10}, false, {19, 10}, 0},
                      UpgradeCase{"next level short of gems", 1, 0, {100, 1}, false, {100, 1}, 0},
                      UpgradeCase{"conversion short of gems", 2, 0, {100, 2}, false, {100, 2}, 0}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "next level paid"
        // becomes "next_level_paid". The cast matters because isalnum is undefined for negative
        // char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(TowerPanelTest, SellRefundsTheTowerAndClosesThePanel) {
    OpenLevel();
    UnitTower* gun = GunWithPanel();
    ASSERT_NE(gun, nullptr);
    // 100 at the start less the Gun's 10. The sale at level 0 adds 40, which gives the 130 below.
    ASSERT_EQ(Held(), (std::vector<int>{90, 10}));
    ClickOn(panel->buttonSell);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    Seconds(1);  // the sale takes half a second
    EXPECT_TRUE(Towers().empty());
    EXPECT_EQ(Held(), (std::vector<int>{130, 10})) << "the level's sell value";
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(TowerPanelTest, UpgradeAndSellPressesDoNothingOnceThePanelIsClosing) {
    const struct {
        const char* name;
        bool sell;
    } cases[] = {{"sell", true}, {"upgrade", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body already runs inside one SetUp, so each case tears that down first and starts on
        // a fresh level; the last one is left for the framework.
        TearDown();
        SetUp();
        OpenLevel();
        UnitTower* gun = GunWithPanel();
        ASSERT_NE(gun, nullptr);
        UITowerSelect::Hide(false);
        ASSERT_TRUE(panel->gameObject()->activeSelf()) << "still fading out, so still clickable";
        ClickOn(c.sell ? panel->buttonSell : panel->upgradeButtons[0], 2);
        EXPECT_FALSE(gun->InConstruction());
        EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
        // A sale takes half a second, so one wrongly started by the press would have removed the
        // tower by now.
        Seconds(1);
        ASSERT_EQ(Towers(), std::vector<UnitTower*>{gun});
        EXPECT_EQ(gun->level, 0);
    }
}

TEST_F(TowerPanelTest, TargetModeButtonCyclesTheFiveModesAndWraps) {
    OpenLevel();
    UnitTower* gun = GunWithPanel();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(panel->targetModeObj->activeSelf());
    EXPECT_EQ(panel->buttonTargetMode.lbMain->text, "Nearest") << "the Gun starts at NearestToSelf";
    const struct {
        _TargetMode mode;
        const char* label;
    } presses[] = {
        {_TargetMode::MostHP, "Strongest"},      {_TargetMode::LeastHP, "Weakest"},
        {_TargetMode::Random, "Random"},         {_TargetMode::NearestToDestination, "Nearest To Goal"},
        {_TargetMode::NearestToSelf, "Nearest"}, {_TargetMode::MostHP, "Strongest"}};
    // The fifth press comes back to the starting mode, and the sixth shows that the cycle goes on
    // from there.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.label);
        ClickOn(panel->buttonTargetMode);
        EXPECT_EQ(gun->targetMode, p.mode);
        EXPECT_EQ(panel->buttonTargetMode.lbMain->text, p.label);
    }
    EXPECT_TRUE(UITowerSelect::IsShowing()) << "changing the mode keeps the panel open";
}

TEST_F(TowerPanelTest, DirectionSliderTurnsTheTowerAndTheRangeSectorFollows) {
    OpenLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    // Set before the click, as the slider is shown only for a partial field of view.
    gun->targetingFov = 90;
    ClickAt(NodeScreen(4));
    Frames(15);
    ASSERT_TRUE(panel->targetDirObj->activeSelf());
    const LineRenderer* line = ring->line.get();
    // Heading of line point k seen from the tower: 0 along +z, growing towards +x. Adding 360
    // before fmod keeps it positive, so -90 becomes 270.
    auto heading = [&](int k) {
        const glm::vec3 d = line->GetPosition(k) - gun->transform()->position();
        return std::fmod(glm::degrees(std::atan2(d.x, d.z)) + 360.0f, 360.0f);
    };
    // targetingDir is relative to the tower's own rotation, so the expected headings add this yaw.
    const float yaw = std::fmod(EulerAngles(gun->transform()->rotation()).y + 360.0f, 360.0f);

    // A press on the slider 135 pixels from its start: 135 of its 0..360 degrees.
    const ScreenRect r = panel->sliderTargetDir->GetComponent<RectTransform>()->GetScreenRect();
    ClickAt({r.min.x + 135.0f, (r.min.y + r.max.y) * 0.5f});
    EXPECT_NEAR(gun->targetingDir, 135.0f, 0.01f);
    EXPECT_EQ(panel->lbTargetDir->text, "135");
    // With a 90 degree field turned to 135, the sector runs from yaw + 90 to yaw + 180, its ends
    // being the line's first and last points.
    EXPECT_NEAR(heading(0), std::fmod(yaw + 135.0f - 45.0f, 360.0f), 0.01f)
        << "the sector starts at fov / 2 before";
    EXPECT_NEAR(heading(line->positionCount() - 1), std::fmod(yaw + 135.0f + 45.0f, 360.0f), 0.01f);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), gun);
    EXPECT_TRUE(UITowerSelect::IsShowing());
}

TEST_F(TowerPanelTest, ATowerPressedWhileThePanelFadesOutKeepsThePanelOpen) {
    OpenLevel();
    UnitTower* first = BuildAndComplete(0, "Side", 4);
    UnitTower* second = BuildAndComplete(1, "Side", 8);
    ASSERT_TRUE(first && second);
    ClickAt(NodeScreen(4));
    Frames(15);
    // Only three frames, so that the next press comes while the fade-out is still running.
    ClickAt(glm::vec2(ScreenOf({8, 0, 10})), 3);  // bare ground: the panel starts fading out
    ASSERT_FALSE(UITowerSelect::IsShowing());
    ClickAt(NodeScreen(8));
    // Twice the wait used elsewhere for a fade, so a leftover fade-out would have closed the panel
    // before the checks.
    Frames(30);
    EXPECT_TRUE(UITowerSelect::IsShowing());
    EXPECT_EQ(panel->lbTowerName->text, second->unitName);
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "the old fade-out must not close the new panel";
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1.0f);
}

}  // namespace
}  // namespace td::testing_interface
