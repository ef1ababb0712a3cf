#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UIButton.h"
#include "interface/UIObject.h"
#include "interface/UIPerkItem.h"
#include "interface/UIScreen.h"

namespace td {

// The perk screen: one item per perk of the level (or items placed by hand in a tree), the
// selected perk's name, description, price and why it cannot be bought yet, and the purchase
// button. In a level it is a modal panel that stops the game clock while open; in a menu scene
// (the perk manager's inGameScene off) it is always shown, for purchases between levels.
class UIPerkScreen : public engine::ComponentT<UIPerkScreen, UIScreen> {
  public:
    static void Fields(engine::FieldList<UIPerkScreen>& f);

    bool customLayout = false;
    std::vector<UIPerkItem> itemList;  // automatic layout: the scene holds the first
    engine::Ref<engine::RectTransform> selectHighlightT;
    engine::Ref<engine::Text> lbPerkCount;
    engine::Ref<engine::Text> lbPerkName;
    engine::Ref<engine::Text> lbPerkDesp;
    engine::Ref<engine::Text> lbPerkUnavailable;
    std::vector<UIObject> costItemList;
    UIButton buttonPurchase;
    UIButton buttonClose;
    int selectedIdx = -1;  // run-time

    static inline engine::Ref<UIPerkScreen> instance;
    // Automatic layout: items in rows of this many, 8 units apart.
    static constexpr int kItemsPerRow = 8;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();
    static bool UseCustomLayout();
    static bool IsOn();

    void UpdateList();
    void SelectItem(int idx);
    // Buys the selected perk; false when the perk manager refuses.
    bool OnPurchaseButton();

  private:
    void _ShowPerk();
    void _HidePerk();
    void UpdateDisplay();
    engine::Routine RefreshNextFrame();
    static engine::GameObject* CloneItem(engine::GameObject* src, const std::string& name);

    bool open_ = false;
};

}  // namespace td
