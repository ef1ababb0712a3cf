/*
 * Runs the shipped perk screen against a short list of test perks: the layout of its items,
 * opening and closing, buying, and its permanently open form in a menu. The scene decides the
 * behaviour: in PerkLevel the screen is hidden until Show is called, in PerkMenu it is open from
 * the start. Tests act through clicks or call SelectItem and OnPurchaseButton directly. They then
 * compare the screen's labels and items with the state held by PerkManager, which purchases change
 * for the rest of a test.
 */
#include <string>
#include <vector>

#include "interface/ScreenFixture.h"
#include "interface/UIPerkScreen.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::Time;

// Perks of tests/data/menus: Sharp (2), Tough (3), Veteran (1, needs Sharp), Costly (99), Spare
// (1); the perk manager holds 4 perk points.
class PerkScreenTest : public ScreenFixture {
  protected:
    // Only the prefab is read from the shipped data; the root goes back to the test data
    // afterwards. Returns null if the prefab could not be spawned, so callers assert on the result
    // first. Two frames are needed because the screen refreshes its contents one frame after it
    // starts.
    UIPerkScreen* LoadWithScreen(const std::string& scene) {
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene));
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        GameObject* root = Spawn("UIPerkScreen");
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
        if (!root) return nullptr;
        Frames(2);
        return root->GetComponent<UIPerkScreen>();
    }

    // Finds the item through its linked perk, not its position. If none matches, the test is
    // marked as failed and the first item is returned to have something to refer to, so the list
    // must not be empty. The reference lasts as long as the list is not resized.
    static UIPerkItem& Item(UIPerkScreen* screen, const std::string& perkName) {
        for (UIPerkItem& item : screen->itemList)
            if (Perk* perk = PerkManager::GetPerkFromList(item.linkedPerkIdx); perk && perk->name == perkName)
                return item;
        ADD_FAILURE() << "no item for " << perkName;
        return screen->itemList.front();
    }
    static bool Pressable(const UIPerkItem& item) { return item.button->interactable; }
    static bool Lit(const UIPerkItem& item) { return item.imgHighlight->gameObject()->activeSelf(); }
};

TEST_F(PerkScreenTest, AutomaticLayoutMakesOneItemPerPerkInListOrder) {
    UIPerkScreen* screen = LoadWithScreen("PerkLevel");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->itemList.size(), 5u);
    // The scene's own item keeps its name and serves the first perk; the copies are numbered from
    // 1, so the perk at index 4 has "Item4".
    const std::vector<std::string> names = {"Item", "Item1", "Item2", "Item3", "Item4"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(screen->itemList[i].rootObj->name, names[i]);
        EXPECT_EQ(screen->itemList[i].linkedPerkIdx, static_cast<int>(i));
        EXPECT_EQ(screen->itemList[i].rootObj->transform()->parent(),
                  screen->itemList[0].rootObj->transform()->parent())
            << "copies sit beside the scene's item";
    }
    EXPECT_EQ(screen->lbPerkName->text, "Sharp") << "the first item is selected at start";
}

TEST_F(PerkScreenTest, OpeningStopsTheClockAndClosingRestoresIt) {
    UIPerkScreen* screen = LoadWithScreen("PerkLevel");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->gameObject()->activeSelf()) << "hidden in a level until opened";
    // A scale other than 1 tells a restored value apart from a default.
    Time::SetTimeScale(3.0f);
    UIPerkScreen::Show();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(15);
    // The fade completes although the time scale is 0, so it cannot depend on game time.
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.0f);
    ClickOn(screen->buttonClose.rootObj.get());
    // The scale returns right at the click; the object is switched off only after the fade that
    // follows.
    EXPECT_FLOAT_EQ(Time::timeScale(), 3.0f);
    Frames(15);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(PerkScreenTest, BuyingThroughTheScreenLightsTheItemAndUnblocksItsDependants) {
    UIPerkScreen* screen = LoadWithScreen("PerkLevel");
    ASSERT_NE(screen, nullptr);
    UIPerkScreen::Show();
    Frames(15);
    EXPECT_EQ(screen->lbPerkCount->text, "Purchased Perk: 0");

    // Veteran waits for Sharp: its item takes no presses and says why.
    UIPerkItem& veteran = Item(screen, "Veteran");
    EXPECT_FALSE(Pressable(veteran));
    // Index 2 is Veteran, as items follow the perk list. It is selected by a direct call because
    // the item itself takes no presses.
    screen->SelectItem(2);
    EXPECT_EQ(screen->lbPerkUnavailable->text, "require Sharp");
    EXPECT_FALSE(screen->buttonPurchase.IsActive());

    // Select Sharp by clicking its item, then buy it with the purchase button.
    ClickOn(Item(screen, "Sharp").rootObj.get());
    EXPECT_EQ(screen->lbPerkName->text, "Sharp");
    EXPECT_EQ(screen->costItemList[0].lbMain->text, "2");
    ASSERT_TRUE(screen->buttonPurchase.IsActive());
    ClickOn(screen->buttonPurchase.rootObj.get());
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 1);
    // Sharp costs 2 of the 4 points, which leaves 2.
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_EQ(screen->lbPerkCount->text, "Purchased Perk: 1");
    EXPECT_TRUE(Lit(Item(screen, "Sharp")));
    EXPECT_FALSE(screen->buttonPurchase.IsActive());
    EXPECT_TRUE(Pressable(veteran)) << "its prerequisite is bought";

    // Tough costs 3 of the 2 left: the manager refuses and the screen stays as it was.
    screen->SelectItem(1);
    // Called directly to see the refusal as a return value, which a click would not give.
    EXPECT_FALSE(screen->OnPurchaseButton());
    EXPECT_EQ(screen->lbPerkCount->text, "Purchased Perk: 1");
    EXPECT_FALSE(Lit(Item(screen, "Tough")));
}

TEST_F(PerkScreenTest, InAMenuTheScreenStaysOpenAndItsCloseButtonDoesNothing) {
    UIPerkScreen* screen = LoadWithScreen("PerkMenu");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(screen->lbPerkCount->text, "Purchased Perk: 0") << "refreshed one frame after start";
    EXPECT_FALSE(Pressable(Item(screen, "Veteran")));
    GameObject* close = screen->buttonClose.rootObj.get();
    // Switched on by hand so that the click has an active button to land on, and the result shows
    // what the button does, not merely that it is hidden.
    close->SetActive(true);
    ClickOn(close);
    // The same wait that lets a closed screen disappear in a level; here the screen must still be
    // open after it.
    Frames(15);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace td::test
