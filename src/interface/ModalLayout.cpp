#include "interface/ModalLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "interface/UIPerkScreen.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(ModalLayout);
TD_REGISTER_COMPONENT(PerkScreenLayout);

namespace {
constexpr float kMargin = 8;
constexpr glm::vec2 kCentre{0.5f, 0.5f};
}  // namespace

void ModalLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass == ScreenClass::Desktop) return;
    RectTransform* panel = RectAt("Panel");
    if (!panel) return;
    const glm::vec2 size = glm::min(panel->sizeDelta, room - 2.0f * kMargin);
    if (size == panel->sizeDelta) return;
    Resize(panel, size);
    for (Transform* child : panel->transform()->children()) {
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        if (rt && rt->anchorMin == rt->anchorMax && rt->sizeDelta.x > size.x - 2 * kMargin)
            Resize(rt, {size.x - 2 * kMargin, rt->sizeDelta.y});
    }
}

void PerkScreenLayout::Update() {
    // The screen makes its items when it starts, after the first arrangement.
    if (const UIPerkScreen* screen = GetComponent<UIPerkScreen>())
        if (screen->itemList.size() != arrangedItems_) Invalidate();
    ClassLayout::Update();
}

glm::vec2 PerkScreenLayout::Room() const {
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->rect().size() : glm::vec2(0.0f);
}

void PerkScreenLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass == ScreenClass::Desktop) return;
    UIPerkScreen* screen = GetComponent<UIPerkScreen>();
    RectTransform* panel = RectAt("Panel");
    if (!screen || !panel) return;
    const glm::vec2 size = glm::min(room - 2.0f * kMargin, glm::vec2(panel->sizeDelta.x, 620.0f));
    Place(panel, kCentre, kCentre, {0, 0}, size);
    arrangedItems_ = screen->itemList.size();

    std::vector<RectTransform*> items;
    for (const UIPerkItem& item : screen->itemList)
        if (item.rootObj.get() && item.rootObj->activeSelf())
            if (auto* rt = item.rootObj->GetComponent<RectTransform>()) items.push_back(rt);
    const float cell = items.empty() ? 60.0f : items.front()->sizeDelta.x + 8.0f;
    const bool beside = size.x > 1.8f * size.y;  // a phone on its side: grid left, details right
    const float gridWidth = beside ? size.x * 0.58f : size.x - 2 * kMargin;
    const int columns = std::max(1, static_cast<int>(std::floor((gridWidth + 8.0f) / cell)));
    const int rows = std::max(1, static_cast<int>((items.size() + static_cast<std::size_t>(columns) - 1) /
                                                  static_cast<std::size_t>(columns)));
    const glm::vec2 grid(static_cast<float>(columns) * cell, static_cast<float>(rows) * cell);

    const float top = size.y * 0.5f;
    const float gridX = beside ? -size.x * 0.5f + kMargin + gridWidth * 0.5f : 0.0f;
    const float titleY = top - 26;
    Place("Panel/Title", kCentre, kCentre, {gridX, titleY}, {160, 40});
    Place("Panel/ButtonClose", kCentre, kCentre, {size.x * 0.5f - kMargin - 45, titleY}, {90, 44});
    const float gridTop = titleY - 30;
    Place("Panel/Items", kCentre, kCentre, {gridX, gridTop - grid.y * 0.5f}, grid);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto col = static_cast<float>(static_cast<int>(i) % columns);
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        Place(items[i], kCentre, kCentre,
              {(col - 0.5f * static_cast<float>(columns - 1)) * cell,
               (0.5f * static_cast<float>(rows - 1) - row) * cell},
              items[i]->sizeDelta);
    }

    // The details: count, name, description, why not, price and purchase.
    const float detailX =
        beside ? gridX + gridWidth * 0.5f + (size.x * 0.5f - (gridX + gridWidth * 0.5f)) * 0.5f : 0.0f;
    const float detailWidth =
        beside ? size.x * 0.5f - (gridX + gridWidth * 0.5f) - kMargin : size.x - 2 * kMargin;
    float y = beside ? titleY - 34 : gridTop - grid.y - 20;
    Place("Panel/PerkCount", kCentre, kCentre, {detailX, beside ? y : titleY - 30 - grid.y - 8},
          {detailWidth, 24});
    if (!beside) {
        Place("Panel/Items", kCentre, kCentre, {gridX, gridTop - 24 - grid.y * 0.5f}, grid);
        y -= 30;
    } else {
        y -= 36;
    }
    Place("Panel/PerkName", kCentre, kCentre, {detailX, y}, {detailWidth, 30});
    y -= 40;
    Place("Panel/PerkDesp", kCentre, kCentre, {detailX, y}, {detailWidth, 44});
    y -= 36;
    Place("Panel/PerkUnavailable", kCentre, kCentre, {detailX, y}, {detailWidth, 24});
    const float buyY = -top + kMargin + 24;
    Place("Panel/Cost", kCentre, kCentre, {detailX - 80, buyY}, {120, 36});
    Place("Panel/ButtonPurchase", kCentre, kCentre, {detailX + 70, buyY}, {150, 48});
    // The selection frame follows its item to the new place.
    screen->SelectItem(screen->selectedIdx);
}

}  // namespace td
