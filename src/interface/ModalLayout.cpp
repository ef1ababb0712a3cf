#include "interface/ModalLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UIPerkScreen.h"
#include "perks/PerkManager.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(ModalLayout);
TD_REGISTER_COMPONENT(PerkScreenLayout);
TD_REGISTER_COMPONENT(ScreenCanvas);
TD_REGISTER_COMPONENT(CoachLayout);
TD_REGISTER_COMPONENT(HelpScreenLayout);
TD_REGISTER_COMPONENT(RunPanelLayout);
TD_REGISTER_COMPONENT(ResumeLayout);

namespace {
constexpr float kMargin = 8;
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopRight{1, 1}, kBottomRight{1, 0};
constexpr float kFinger = 44;
}  // namespace

void CoachLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    RectTransform* coach = RectAt("Coach");
    if (screenClass == ScreenClass::Desktop || !coach) return;
    // Below the readouts (two rows upright, one on its side), or above the tablet's build bar.
    const float width = std::min(coach->sizeDelta.x, room.x - 2 * kMargin);
    const float height = std::max(coach->sizeDelta.y, 2 * kFinger + 3 * kMargin);
    if (screenClass == ScreenClass::PortraitPhone)
        Place(coach, kTop, kTop, {0, -(2 * 34 + 6 + 2 * kMargin)}, {width, height + 24});
    else if (screenClass == ScreenClass::LandscapePhone)  // left, where the HUD puts the tower panel
        Place(coach, {0, 1}, {0, 1}, {kMargin, -(34 + 2 * kMargin)}, {std::min(width, 430.0f), height});
    else  // between the ability bar on the right and its width's worth on the left
        Place(coach, kBottom, kBottom, {0, 104}, {std::min(width, room.x - 2 * 316.0f), height});
    // Over the map and the next wave's preview, a hint shows nothing through it.
    MakeOpaque(coach->gameObject()->GetComponent<Image>());
    Place("Coach/ButtonNext", kTopRight, kTopRight, {-kMargin, -kMargin}, {110, kFinger});
    Place("Coach/ButtonSkip", kBottomRight, kBottomRight, {-kMargin, kMargin}, {110, kFinger});
}

void RunPanelLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass == ScreenClass::Desktop) return;
    const bool upright = screenClass == ScreenClass::PortraitPhone;
    const float width = std::min(460.0f, room.x - 2 * kMargin);
    // Under the game-over panel upright; beside it at the bottom right on a phone on its side.
    if (upright)
        Place("End", kBottom, kBottom, {0, kMargin}, {width, 100});
    else if (screenClass == ScreenClass::LandscapePhone)
        Place("End", kBottomRight, kBottomRight, {-kMargin, kMargin}, {0.5f * (room.x - 3 * kMargin), 88});
    // The two buttons share the panel's width, a quarter of it either side of the middle.
    const RectTransform* end = RectAt("End");
    const float endWidth = end ? end->sizeDelta.x : width;
    for (const char* button : {"End/ButtonWatch", "End/ButtonExport"}) {
        RectTransform* rt = RectAt(button);
        if (!rt) continue;
        const float side = rt->anchoredPosition().x < 0 ? -1.0f : 1.0f;
        Place(rt, rt->anchorMin, rt->pivot, {side * 0.25f * endWidth, rt->anchoredPosition().y},
              {std::min(rt->sizeDelta.x, 0.5f * endWidth - 2 * kMargin), 48});
    }
    if (RectTransform* message = RectAt("End/Message"))
        Resize(message, {endWidth - 2 * kMargin, message->sizeDelta.y});
    if (RectTransform* bar = RectAt("Progress/Bar"))
        Resize(bar, {std::min(bar->sizeDelta.x, room.x - 4 * kMargin), bar->sizeDelta.y});
    if (RectTransform* label = RectAt("Progress/Label"))
        Resize(label, {std::min(label->sizeDelta.x, room.x - 2 * kMargin), label->sizeDelta.y});

    // The viewer: its label above its buttons upright, all in one row otherwise.
    RectTransform* viewer = RectAt("Viewer");
    if (!viewer) return;
    const glm::vec2 left(0, 0.5f);
    if (!upright) {
        Resize(viewer, {std::min(viewer->sizeDelta.x, room.x - 2 * kMargin), 56});
        for (const char* button : {"Viewer/ButtonSpeed1", "Viewer/ButtonSpeed3", "Viewer/ButtonSpeed10",
                                   "Viewer/ButtonPause", "Viewer/ButtonLeave"})
            if (RectTransform* rt = RectAt(button)) Resize(rt, {rt->sizeDelta.x, kFinger});
        return;
    }
    Place(viewer, kTop, kTop, {0, -(2 * 34 + 6 + 2 * kMargin)},
          {room.x - 2 * kMargin, 2 * kFinger + 3 * kMargin + 8});
    Place("Viewer/Label", {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {room.x - 4 * kMargin, 28});
    float x = kMargin;
    const struct {
        const char* path;
        float width;
    } row[] = {{"Viewer/ButtonSpeed1", 56},
               {"Viewer/ButtonSpeed3", 56},
               {"Viewer/ButtonSpeed10", 56},
               {"Viewer/ButtonPause", 80},
               {"Viewer/ButtonLeave", 96}};
    for (const auto& b : row) {
        Place(b.path, {0, 0}, {0, 0}, {x, kMargin}, {b.width, kFinger});
        x += b.width + 6;
    }
    (void)left;
}

void ResumeLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass == ScreenClass::PortraitPhone) {
        Place("ButtonResume", kTop, kTop, {0, -272}, {344, 48});
        Place("Message", kTop, kTop, {0, -324}, {std::min(360.0f, room.x - 2 * kMargin), 24});
    } else if (screenClass == ScreenClass::LandscapePhone) {
        Place("ButtonResume", kTopRight, kTopRight, {-kMargin, -kMargin}, {180, kFinger});
        Place("Message", kTopRight, kTopRight, {-(180 + 2 * kMargin), -(kMargin + 10)}, {320, 24});
    } else if (screenClass == ScreenClass::Tablet) {
        if (RectTransform* message = RectAt("Message"))
            Resize(message, {std::min(message->sizeDelta.x, room.x - 2 * kMargin), message->sizeDelta.y});
    }
}

void HelpScreenLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass != ScreenClass::PortraitPhone && screenClass != ScreenClass::LandscapePhone) return;
    RectTransform* panel = RectAt("Panel");
    if (!panel) return;
    const glm::vec2 size = room - 2.0f * kMargin;
    Place(panel, kCentre, kCentre, {0, 0}, size);
    const float inner = size.x - 4 * kMargin;
    float y = -kMargin;
    auto put = [&](const char* path, float height, float x = 0, float width = 0) {
        Place(path, kTop, kTop, {x, y}, {width > 0 ? width : inner, height});
    };
    put("Panel/Title", 40);
    y -= 44;
    // Upright, one column; on its side, touch on the left and mouse over keyboard on the right.
    const bool twoColumns = screenClass == ScreenClass::LandscapePhone;
    const float column = twoColumns ? 0.5f * (inner - 2 * kMargin) : inner;
    const float left = twoColumns ? -0.25f * inner - 0.5f * kMargin : 0, right = -left;
    auto section = [&](const char* heading, const char* lines, float x, float top) {
        float at = top;
        Place(heading, kTop, kTop, {x, at}, {column, 28});
        at -= 30;
        RectTransform* body = RectAt(lines);
        if (!body) return at;
        Resize(body, {column, body->sizeDelta.y});
        const auto* text = body->gameObject()->GetComponent<Text>();
        const float height = text ? std::ceil(text->preferredHeight()) + 4 : body->sizeDelta.y;
        Place(body, kTop, kTop, {x, at}, {column, height});
        return at - height - kMargin;
    };
    const float afterTouch = section("Panel/TouchHeading", "Panel/TouchLines", left, y);
    const float afterMouse =
        section("Panel/MouseHeading", "Panel/MouseLines", right, twoColumns ? y : afterTouch);
    // The keyboard under whichever column ends higher.
    const bool underTouch = twoColumns && afterTouch > afterMouse;
    section("Panel/KeyboardHeading", "Panel/KeyboardLines", underTouch ? left : right,
            underTouch ? afterTouch : afterMouse);
    Place("Panel/ButtonClose", kBottom, kBottom, {0, kMargin}, {200, 46});
}

void ModalLayout::Arrange(ScreenClass screenClass, glm::vec2 room) {
    if (screenClass == ScreenClass::Desktop) return;
    RectTransform* panel = RectAt("Panel");
    if (!panel) return;
    // What hangs under the panel (the figures of a finished level) and the panel share the room:
    // one above the other, or side by side when stacked they would be taller than the screen.
    RectTransform* below = RectAtQuiet("EndSummary");
    const bool belowShown = below && below->gameObject()->activeSelf();
    const float stackHeight = panel->sizeDelta.y + (belowShown ? below->sizeDelta.y + kMargin : 0.0f);
    const bool sideBySide = belowShown && stackHeight > room.y - 2 * kMargin;
    const float share = sideBySide ? 0.5f * (room.x - 3 * kMargin) : room.x - 2 * kMargin;
    auto fit = [&](RectTransform* rect) {
        const glm::vec2 size(std::min(rect->sizeDelta.x, share),
                             std::min(rect->sizeDelta.y, room.y - 2 * kMargin));
        Resize(rect, size);
        for (Transform* child : rect->transform()->children()) {
            auto* rt = child->gameObject()->GetComponent<RectTransform>();
            if (rt && rt->anchorMin == rt->anchorMax && rt->sizeDelta.x > size.x - 2 * kMargin)
                Resize(rt, {size.x - 2 * kMargin, rt->sizeDelta.y});
        }
        return size;
    };
    const glm::vec2 panelSize = fit(panel);
    if (!belowShown) return;
    const glm::vec2 belowSize = fit(below);
    if (sideBySide) {
        Place(panel, kCentre, kCentre, {-0.5f * (share + kMargin), 0}, panelSize);
        Place(below, kCentre, kTop, {0.5f * (share + kMargin), 0.5f * belowSize.y}, belowSize);
    } else {
        const float top = 0.5f * (panelSize.y + kMargin + belowSize.y);
        Place(panel, kCentre, kCentre, {0, top - 0.5f * panelSize.y}, panelSize);
        Place(below, kCentre, kTop, {0, top - panelSize.y - kMargin}, belowSize);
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
    // The screen copies its first item for the others when it starts: until then the first item
    // keeps the scene's place, which the copies are placed from.
    if (screen->itemList.size() < PerkManager::GetPerkList().size()) return;
    arrangedItems_ = screen->itemList.size();
    std::vector<RectTransform*> items;
    for (const UIPerkItem& item : screen->itemList)
        if (item.rootObj.get() && item.rootObj->activeSelf())
            if (auto* rt = item.rootObj->GetComponent<RectTransform>()) items.push_back(rt);
    if (screenClass == ScreenClass::Tablet) {
        // The desktop's panel fits; only its small buttons grow to finger size. The items go back
        // on the scene's grid (eight to a row from the first), whatever layout stood when the
        // screen copied them.
        Resize(RectAt("Panel/ButtonClose"), {90, 44});
        Resize(RectAt("Panel/ButtonPurchase"), {160, 48});
        if (items.empty()) return;
        const glm::vec2 first = items.front()->anchoredPosition();
        const glm::vec2 step = items.front()->sizeDelta + glm::vec2(8.0f);
        for (std::size_t i = 1; i < items.size(); ++i)
            Move(items[i], first + glm::vec2(step.x * static_cast<float>(i % UIPerkScreen::kItemsPerRow),
                                             -step.y * static_cast<float>(i / UIPerkScreen::kItemsPerRow)));
        screen->SelectItem(screen->selectedIdx);
        return;
    }
    const int n = std::max(1, static_cast<int>(items.size()));
    const glm::vec2 size = glm::min(room - 2.0f * kMargin, glm::vec2(panel->sizeDelta.x * 2, 640.0f));
    Place(panel, kCentre, kCentre, {0, 0}, size);
    const float top = size.y * 0.5f, left = -size.x * 0.5f;
    auto rowsFor = [n](int columns) { return (n + columns - 1) / columns; };

    // Beside: as many rows as the height takes, the details in the room to the right.
    float cell = 60;
    const int rowsFit = static_cast<int>(std::floor((size.y - 64 - kMargin) / cell));
    int columns = rowsFit > 0 ? (n + rowsFit - 1) / rowsFit : n;
    const float detailWidth = size.x - static_cast<float>(columns) * cell - 3 * kMargin;
    const bool beside = size.x > size.y && rowsFit > 0 && detailWidth >= 190;
    if (!beside) {
        // Below: the largest cells whose rows leave room for the details (234 units).
        for (float c : {60.0f, 54.0f, 50.0f}) {
            cell = c;
            columns = std::max(1, static_cast<int>(std::floor((size.x - 2 * kMargin + 6) / cell)));
            if (234 + static_cast<float>(rowsFor(columns)) * cell <= size.y) break;
        }
    }
    const int rows = rowsFor(columns);
    const glm::vec2 grid(static_cast<float>(columns) * cell, static_cast<float>(rows) * cell);
    const float gridX = beside ? left + kMargin + grid.x * 0.5f : 0.0f;
    const float gridTop = beside ? top - 56 : top - 76;

    Place("Panel/Title", kCentre, kCentre, {beside ? gridX : left + kMargin + 80, top - 26}, {160, 40});
    Place("Panel/ButtonClose", kCentre, kCentre, {size.x * 0.5f - kMargin - 45, top - 26}, {90, 44});
    Place("Panel/Items", kCentre, kCentre, {gridX, gridTop - grid.y * 0.5f}, grid);
    const float item = std::min(items.empty() ? cell : items.front()->sizeDelta.x, cell - 6);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto col = static_cast<float>(static_cast<int>(i) % columns);
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        Place(items[i], kCentre, kCentre,
              {(col - 0.5f * static_cast<float>(columns - 1)) * cell,
               (0.5f * static_cast<float>(rows - 1) - row) * cell},
              {item, item});
    }

    // The details: count, name, description, why not, then price and purchase along the bottom.
    const float width = beside ? detailWidth : size.x - 2 * kMargin;
    const float x = beside ? left + 2 * kMargin + grid.x + width * 0.5f : 0.0f;
    float y = beside ? top - 64 : top - 60;
    Place("Panel/PerkCount", kCentre, kCentre, {x, y}, {width, 24});
    if (!beside) y = gridTop - grid.y - 6 + 34;
    Place("Panel/PerkName", kCentre, kCentre, {x, y - 34}, {width, 28});
    Place("Panel/PerkDesp", kCentre, kCentre, {x, y - 74}, {width, 40});
    Place("Panel/PerkUnavailable", kCentre, kCentre, {x, y - 110}, {width, 24});
    // Price left and purchase right, or the price above when the column is narrow.
    const float buyY = -top + kMargin + 24;
    const bool narrow = width < 120 + 150 + kMargin;
    Place("Panel/Cost", kCentre, kCentre, {x - width * 0.5f + 60, narrow ? buyY + 44 : buyY}, {120, 36});
    Place("Panel/ButtonPurchase", kCentre, kCentre, {x + width * 0.5f - 75, buyY}, {150, 48});
    // The selection frame follows its item to the new place.
    screen->SelectItem(screen->selectedIdx);
}

}  // namespace td
