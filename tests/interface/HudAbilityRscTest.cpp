/*
 * Builds a small HUD in code over the ability test level and checks how UIHUD presents ability
 * energy and the perk currency. A level is loaded before the HUD is made, so the HUD's first frame
 * meets that level's managers. The tests then compare label text, slider values, sprites and
 * active flags with the state of AbilityManager and PerkDB. Sprites named "prefab_..." are markers
 * set by hand: whether one survives tells if the HUD replaced the icon.
 */
#include <functional>

#include "abilities/AbilityManager.h"
#include "abilities/AbilityScene.h"
#include "interface/InterfaceFixture.h"
#include "interface/UIControl.h"
#include "interface/UIHUD.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// The ability test level (tests/data/abilities: energy cap 100, no regeneration, energy icon
// "test_energy", a perk manager) with a HUD built in code.
class HudAbilityRscTest : public InterfaceOver<test::AbilitySceneTest> {
  protected:
    // Call this after LoadLevel. Every reference is assigned before the single frame at the end,
    // so the HUD finds its parts in place when it first runs.
    void BuildHud() {
        World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        GameObject* canvas = MakeCanvas();
        GameObject* hudObj = MakeRect(canvas, "HUD", {0, 0}, {1366, 768});
        hud = hudObj->AddComponent<UIHUD>();
        hud->lifeItem = UIObject(MakeItem(hudObj, "Life", {10, 700}));
        hud->waveItem = UIObject(MakeItem(hudObj, "Wave", {120, 700}));
        hud->rscItemList = {UIObject(MakeItem(hudObj, "Rsc", {230, 700}))};
        hud->perkRscItem = UIObject(MakeItem(hudObj, "PerkRsc", {560, 700}));
        GameObject* energy = MakeRect(hudObj, "AbilityRsc", {450, 700}, {100, 40});
        hud->sliderAbilityRsc = energy->AddComponent<Slider>();
        hud->imgAbilityRsc = MakeRect(energy, "Image", {0, 0}, {30, 30})->AddComponent<Image>();
        hud->imgAbilityRsc->sprite = "prefab_energy";
        hud->lbAbilityRsc = MakeRect(energy, "Text", {30, 0}, {70, 40})->AddComponent<Text>();
        spacer = MakeRect(hudObj, "SpaceAbility", {440, 700}, {10, 40});
        hud->spaceObjAbility = spacer;
        Frames(1);
    }
    std::string EnergyText() const { return hud->lbAbilityRsc->text; }
    float EnergySlider() const { return hud->sliderAbilityRsc->value(); }

    UIHUD* hud = nullptr;
    GameObject* spacer = nullptr;
};

TEST_F(HudAbilityRscTest, EnergyTextAndSliderFollowTheAbilityManager) {
    LoadLevel();
    BuildHud();
    EXPECT_TRUE(hud->sliderAbilityRsc->gameObject()->activeSelf());
    EXPECT_TRUE(spacer->activeSelf());
    EXPECT_EQ(hud->imgAbilityRsc->sprite, "test_energy") << "the ability database's icon";
    EXPECT_EQ(EnergyText(), "100/100");
    EXPECT_FLOAT_EQ(EnergySlider(), 1.0f);

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* text;
        float slider;
    };
    // The cases run in order on one running state. From 100/100, spending 30 leaves 70. Raising
    // the cap by 100 adds 100 energy as well, giving 170/200 and a slider of 0.85. Lowering it by
    // 150 cuts both to 50.
    const Case cases[] = {
        {"spent", [] { AbilityManager::SpendRsc(30); }, "70/100", 0.7f},
        {"raised cap", [] { AbilityManager::ModifyRscCap(100); }, "170/200", 0.85f},
        {"lowered cap", [] { AbilityManager::ModifyRscCap(-150); }, "50/50", 1.0f},
        // The real 75, read as the cap and a surplus that stands out.
        {"gained past the cap", [] { AbilityManager::GainRsc(25); }, "50<color=#66e0ffff>+25</color>/50",
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame runs between the change and the checks, so the HUD has to refresh within the
        // manager's own call.
        c.change();
        EXPECT_EQ(EnergyText(), c.text);
        EXPECT_NEAR(EnergySlider(), c.slider, 1e-5f);
    }
}

TEST_F(HudAbilityRscTest, EnergyIsHiddenWithoutAManagerOrWhenAbilitiesCostResources) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    };
    const Case cases[] = {
        {"abilities cost resources", [] { Manager().useRscManagerForCost = true; }},
        {"no ability manager", [] { Destroy(Manager().gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevel();
        c.setup();
        // The changed or destroyed manager gets a frame to settle before the HUD exists.
        Frames(1);
        BuildHud();
        EXPECT_FALSE(hud->sliderAbilityRsc->gameObject()->activeSelf());
        EXPECT_FALSE(spacer->activeSelf());
        // The marker is still there, so the database icon is not taken for energy that is hidden.
        EXPECT_EQ(hud->imgAbilityRsc->sprite, "prefab_energy");
    }
}

TEST_F(HudAbilityRscTest, PerkCurrencyTakesThePerkDatabaseIconWhenItNamesOne) {
    struct Case {
        const char* icon;
        const char* expected;
    };
    // The first case expects the prefab's own sprite to remain, the second expects the database's
    // sprite in its place.
    for (const Case& c : {Case{"", "prefab_perk"}, Case{"test_perk", "test_perk"}}) {
        SCOPED_TRACE(c.icon);
        LoadLevel();
        ASSERT_TRUE(PerkManager::IsEnabled());
        PerkDB::SetRscIcon(c.icon);
        World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        GameObject* canvas = MakeCanvas();
        GameObject* hudObj = MakeRect(canvas, "HUD", {0, 0}, {1366, 768});
        auto* perkHud = hudObj->AddComponent<UIHUD>();
        GameObject* item = MakeItem(hudObj, "PerkRsc", {560, 700});
        // Only the perk item is wired here. The life, wave and energy fields stay unset, and the
        // HUD has to get through its frame without them.
        perkHud->perkRscItem = UIObject(item);
        // Index 0 is the picture because MakeItem adds "Image" before "Text".
        Image* icon = item->transform()->children()[0]->gameObject()->GetComponent<Image>();
        icon->sprite = "prefab_perk";
        Frames(1);
        EXPECT_TRUE(item->activeSelf());
        EXPECT_EQ(icon->sprite, c.expected);
    }
}

}  // namespace
}  // namespace td::testing_interface
