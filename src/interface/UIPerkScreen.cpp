/*
 * Builds the perk screen's items from the perk manager's list and keeps them in step with what is
 * bought or available. Start links each item to a perk by its position in that list, either by
 * matching prefab IDs in a hand-made layout or by cloning the first item into a grid. After that a
 * press runs SelectItem, which refreshes the details through UpdateDisplay, while UpdateList
 * refreshes the state of all items. A purchase goes through Player and then updates the list. In a
 * level, opening and closing also pause and resume the player.
 */
#include "interface/UIPerkScreen.h"

#include <cmath>
#include <string>

#include "core/ProcessState.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "interface/PerkIcons.h"
#include "interface/RscIcons.h"
#include "interface/UIButtonPress.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"
#include "run/Player.h"

namespace td {

TD_REGISTER_COMPONENT(UIPerkScreen);

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

void SetIcon(const UIObject& item, const std::string& sprite) {
    if (engine::Image* img = item.imgMain.get()) img->sprite = sprite;
}

// Rounds to the nearest whole number; in the default rounding mode halves go to the even
// neighbour, so 2.5 gives "2" and 3.5 gives "4".
std::string Whole(float value) {
    return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

}  // namespace

void UIPerkItem::Fields(engine::FieldList<UIPerkItem>& f) {
    // linkedPerkIdx is left out of the fields because Start works it out from the current perk
    // list.
    f.Include<UIButton>();
    f.Add("linkedPerkPID", &UIPerkItem::linkedPerkPID);
    f.Add("connector", &UIPerkItem::connector);
    f.Add("connectorB", &UIPerkItem::connectorB);
}

void UIPerkScreen::Fields(engine::FieldList<UIPerkScreen>& f) {
    f.Add("customLayout", &UIPerkScreen::customLayout);
    f.Add("itemList", &UIPerkScreen::itemList);
    f.Add("selectHighlightT", &UIPerkScreen::selectHighlightT);
    f.Add("lbPerkCount", &UIPerkScreen::lbPerkCount);
    f.Add("lbPerkName", &UIPerkScreen::lbPerkName);
    f.Add("lbPerkDesp", &UIPerkScreen::lbPerkDesp);
    f.Add("lbPerkUnavailable", &UIPerkScreen::lbPerkUnavailable);
    f.Add("costItemList", &UIPerkScreen::costItemList);
    f.Add("buttonPurchase", &UIPerkScreen::buttonPurchase);
    f.Add("buttonClose", &UIPerkScreen::buttonClose);
}

void UIPerkScreen::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIPerkScreen::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// A copy of an item beside its source: same parent, laid out in rows of kItemsPerRow.
engine::GameObject* UIPerkScreen::CloneItem(engine::GameObject* src, const std::string& name) {
    engine::Transform* parent = src->transform()->parent();
    engine::GameObject* copy = engine::World::Instantiate(src, src->transform()->localPosition,
                                                          src->transform()->localRotation, parent);
    if (!copy) return nullptr;
    copy->name = name;
    // Instantiate is handed the position, rotation and parent but no scale, so the source's scale
    // is copied separately.
    copy->transform()->localScale = src->transform()->localScale;
    return copy;
}

void UIPerkScreen::Start() {
    if (!PerkManager::IsEnabled()) {
        _Hide(true);
        return;
    }

    // Price display: one item per resource type, or the perk currency alone.
    if (!costItemList.empty() && (costItemList[0].Init(), costItemList[0].rootObj)) {
        if (PerkManager::UseRscManagerForCost()) {
            const int count = RscManager::GetResourceCount();
            engine::GameObject* src = costItemList[0].rootObj.get();
            // The scene's item serves resource 0, so cloning starts at 1. Each copy is moved right
            // by its index times its width: at width 60, item 2 lands 120 units along.
            for (int i = 1; i < count; ++i) {
                UIObject item;
                item.rootObj = CloneItem(src, src->name + std::to_string(i));
                if (engine::RectTransform* rt = item.rootObj->GetComponent<engine::RectTransform>())
                    rt->SetAnchoredPosition(rt->anchoredPosition() +
                                            glm::vec2(rt->sizeDelta.x * static_cast<float>(i), 0.0f));
                item.Init();
                costItemList.push_back(item);
            }
            // Item i shows resource i, the same order in which UpdateDisplay writes the prices.
            // The second bound matters when the list and the resource count differ in length.
            for (int i = 0; i < count && i < static_cast<int>(costItemList.size()); ++i)
                SetIcon(costItemList[static_cast<std::size_t>(i)], RscIcons::For(i));
        } else {
            // With no currency icon given, the sprite set in the scene stays.
            if (const std::string icon = PerkIcons::RscIcon(); !icon.empty()) SetIcon(costItemList[0], icon);
        }
    }

    const std::span<Perk> perks = PerkManager::GetPerkList();
    if (customLayout) {
        for (std::size_t i = 0; i < itemList.size(); ++i) {
            UIPerkItem& item = itemList[i];
            const int idx = static_cast<int>(i);
            // The callback captures the item's position and not its address, so it does not depend
            // on where the vector keeps its elements.
            if (!BindPress(item, [this, idx](engine::GameObject*) { SelectItem(idx); })) continue;
            item.linkedPerkIdx = -1;
            // Translates the prefab ID set in the layout into a list position. If two perks share
            // an ID the later one is taken, since the loop runs to the end; -1 means no match, and
            // the item is hidden.
            for (std::size_t p = 0; p < perks.size(); ++p)
                if (perks[p].prefabID == item.linkedPerkPID) item.linkedPerkIdx = static_cast<int>(p);
            if (item.linkedPerkIdx < 0) {
                engine::Log::Warning("INTERFACE: No perk with matching prefab found");
                item.SetActive(false);
                continue;
            }
            SetIcon(item, PerkIcons::IconFor(perks[static_cast<std::size_t>(item.linkedPerkIdx)]));
            // Lines go first among the item's siblings so they are drawn behind the items.
            for (engine::GameObject* line : {item.connector.get(), item.connectorB.get()})
                if (line) {
                    // The parent is set first because sibling order counts only among the children
                    // of one parent.
                    line->transform()->SetParent(item.rootT.get() ? item.rootT->parent() : nullptr, true);
                    line->transform()->SetAsFirstSibling();
                }
        }
    } else if (!itemList.empty() && itemList[0].rootObj) {
        // Taken before the resize, which may move the list's elements; the pointer is to the scene
        // object and stays good.
        engine::GameObject* src = itemList[0].rootObj.get();
        // At least one entry is kept even without perks, so the scene's own item can still be
        // reached and hidden below.
        itemList.resize(std::max<std::size_t>(perks.size(), 1));
        for (std::size_t i = 0; i < perks.size(); ++i) {
            UIPerkItem& item = itemList[i];
            if (i > 0) {
                // Starts from a blank item so that no reference or perk link from an entry set in
                // the scene survives in the clone.
                item = UIPerkItem();
                item.rootObj = CloneItem(src, "Item" + std::to_string(i));
                if (engine::RectTransform* rt = item.rootObj->GetComponent<engine::RectTransform>()) {
                    // Index 10 with 8 per row gives column 2, row 1. For a 60 by 60 item the shift
                    // is 2 * 68 = 136 to the right and 68 down, y being negative for lower rows.
                    const int col = static_cast<int>(i) % kItemsPerRow;
                    const int row = static_cast<int>(i) / kItemsPerRow;
                    rt->SetAnchoredPosition(rt->anchoredPosition() +
                                            glm::vec2((rt->sizeDelta.x + 8.0f) * static_cast<float>(col),
                                                      -(rt->sizeDelta.y + 8.0f) * static_cast<float>(row)));
                }
            }
            const int idx = static_cast<int>(i);
            if (!BindPress(item, [this, idx](engine::GameObject*) { SelectItem(idx); })) continue;
            item.linkedPerkIdx = idx;
            SetIcon(item, PerkIcons::IconFor(perks[i]));
        }
        if (perks.empty()) itemList[0].SetActive(false);
    }

    BindPress(buttonPurchase, [this](engine::GameObject*) { OnPurchaseButton(); });
    if (PerkManager::InGameScene()) {
        BindPress(buttonClose, [](engine::GameObject*) { Hide(); });
        // Skipped if the screen was opened before Start ran, since open_ then already stands for a
        // paused player.
        if (!open_) _Hide(true);
    } else {
        // In a menu scene the close button gets its parts but no press action. open_ stays false
        // here, so IsOn reports false and Hide leaves the screen up.
        buttonClose.Init();
        _Show(true);
        StartRoutine(RefreshNextFrame());
    }
    // Fills the details at once for the first item; in a menu scene RefreshNextFrame repeats this
    // a frame later and sets the item states too.
    SelectItem(0);
}

engine::Routine UIPerkScreen::RefreshNextFrame() {
    co_await engine::NextFrame();
    UpdateList();
    UpdateDisplay();
}

void UIPerkScreen::Show() {
    if (UIPerkScreen* screen = instance.get()) screen->_ShowPerk();
}

void UIPerkScreen::Hide() {
    if (UIPerkScreen* screen = instance.get()) screen->_HidePerk();
}

bool UIPerkScreen::UseCustomLayout() {
    UIPerkScreen* screen = instance.get();
    return screen && screen->customLayout;
}

bool UIPerkScreen::IsOn() {
    UIPerkScreen* screen = instance.get();
    return screen && screen->open_;
}

void UIPerkScreen::_ShowPerk() {
    if (open_) return;  // opening twice would remember 0 as the scale to go back to
    open_ = true;
    Player::Pause();
    // Purchases and availability may have changed while the screen was closed, so both parts are
    // refreshed before it appears.
    UpdateList();
    UpdateDisplay();
    _Show(false, 0.25f);
}

void UIPerkScreen::_HidePerk() {
    if (!open_) return;
    open_ = false;
    Player::Resume();
    _Hide(false, 0.25f);
}

void UIPerkScreen::UpdateList() {
    for (UIPerkItem& item : itemList) {
        Perk* perk = PerkManager::GetPerkFromList(item.linkedPerkIdx);
        // An item without a perk keeps its present look.
        if (!perk) continue;
        const bool bought = perk->IsPurchased();
        if (engine::Image* hl = item.imgHighlight.get()) hl->gameObject()->SetActive(bought);
        // Bought perks stay pressable so their details can still be read; one that is neither
        // bought nor available cannot be pressed. Only connector follows the purchase, connectorB
        // is not touched.
        if (engine::Button* b = item.button.get()) b->interactable = bought || perk->IsAvailable();
        if (engine::GameObject* line = item.connector.get()) line->SetActive(bought);
    }
    SetText(lbPerkCount, "Purchased Perk: " + std::to_string(PerkManager::GetPurchasedPerkCount()));
}

void UIPerkScreen::SelectItem(int idx) {
    // An index out of range falls back to 0: with 5 items, 7 selects the first. With an empty list
    // it is 0 as well, which is why users of selectedIdx also check that the list has items.
    selectedIdx = idx >= 0 && idx < static_cast<int>(itemList.size()) ? idx : 0;
    UpdateDisplay();
}

void UIPerkScreen::UpdateDisplay() {
    if (itemList.empty()) return;
    // selectedIdx is -1 until the first SelectItem, and the first item stands in for it.
    const UIPerkItem& item = itemList[static_cast<std::size_t>(selectedIdx < 0 ? 0 : selectedIdx)];
    Perk* perk = PerkManager::GetPerkFromList(item.linkedPerkIdx);
    if (engine::RectTransform* hl = selectHighlightT.get())
        if (engine::RectTransform* rt = item.rectT.get())
            hl->SetLocalPosition(rt->localPosition() - glm::vec3(35.0f, -35.0f, 0.0f));
    if (!perk) {
        // The texts keep the last perk's contents; hiding the button is what prevents a purchase
        // with nothing behind the selection.
        buttonPurchase.SetActive(false);
        return;
    }
    SetText(lbPerkName, perk->name);
    SetText(lbPerkDesp, perk->desp);
    SetText(lbPerkUnavailable, perk->GetDespUnavailable());
    if (PerkManager::UseRscManagerForCost()) {
        const std::vector<float> cost = perk->GetPurchaseCostRsc();
        // Stops at the shorter of the two lists, so a cost without a display item is not shown.
        for (std::size_t i = 0; i < cost.size() && i < costItemList.size(); ++i)
            SetText(costItemList[i].lbMain, Whole(cost[i]));
    } else if (!costItemList.empty()) {
        SetText(costItemList[0].lbMain, std::to_string(perk->GetPurchaseCost()));
    }
    buttonPurchase.SetActive(perk->IsAvailable() && !perk->IsPurchased());
}

bool UIPerkScreen::OnPurchaseButton() {
    if (itemList.empty() || selectedIdx < 0) return false;
    if (!Player::PurchasePerk(itemList[static_cast<std::size_t>(selectedIdx)].linkedPerkIdx)) return false;
    // One purchase can make other perks available, so the whole list is refreshed and not just the
    // bought item.
    UpdateList();
    // The perk just bought is still selected, so its button goes without a full UpdateDisplay.
    buttonPurchase.SetActive(false);
    return true;
}

TD_PROCESS_RESET(ResetUIPerkScreen) {
    UIPerkScreen::instance.reset();
}

}  // namespace td
