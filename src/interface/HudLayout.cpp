/*
 * Places the HUD's parts for the current screen class, each by an anchor, a pivot, an offset and a
 * size in canvas units. Update compares the parts now present with those the last arrangement was
 * made for and invalidates the layout when they differ; Arrange records them and hands over to the
 * method for the class. Those methods build their rows from shared margins and heights, so
 * changing one constant moves everything stacked on it. They share the helpers for the readouts
 * and the build tray.
 */
#include "interface/HudLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRow.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(HudLayout);

namespace {

// Anchors and pivots are fractions of a rectangle with y growing upwards, so offsets from a top
// edge are negative and those from a right edge too.
constexpr glm::vec2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopLeft{0, 1}, kTopRight{1, 1},
    kBottomCentre{0.5f, 0}, kCentre{0.5f, 0.5f};
constexpr float kButton = 64;  // a build or ability button's side
constexpr float kRowGap = 8;   // between the bar's buttons, and its padding
constexpr float kBarHeight = kButton + 2 * kRowGap;
constexpr float kFinger = 48;  // the height of the HUD's small buttons on touch screens
// A tablet this wide (units) has the readouts and the buttons in one row along the top.
constexpr float kTabletOneRow = 1000;

// Width of a row of n buttons with its padding.
float RowWidth(int n) {
    // One gap leads the row and one follows each button: three buttons take 8 + 3 * 72 = 224, none
    // leaves just the 8.
    return kRowGap + (kButton + kRowGap) * static_cast<float>(n);
}

}  // namespace

// Inactive children are left out, as in ArrangeReadouts, so showing or hiding a readout changes
// the count and leads to a new arrangement. Without a TopBar the count is 0.
int HudLayout::ReadoutCount() const {
    const GameObject* bar = FindPathQuiet("TopBar");
    int count = 0;
    if (bar)
        for (const Transform* child : bar->transform()->children())
            if (child->gameObject()->activeSelf()) ++count;
    return count;
}

HudLayout::Parts HudLayout::CurrentParts() const {
    return {ReadoutCount(), AbilityCount(), UITooltip::instance.get() != nullptr};
}

// Before the first arrangement the stored counts are -1, which no real count equals, so the first
// comparison invalidates. The check comes before the base class's update so that it runs with the
// layout already marked.
void HudLayout::Update() {
    if (!(CurrentParts() == arrangedParts_)) Invalidate();
    ClassLayout::Update();
}

int HudLayout::AbilityCount() const {
    const UIAbilityButton* bar = UIAbilityButton::instance.get();
    if (!bar) return 0;
    int count = 0;
    for (const UIButton& b : bar->abilityButtons)
        if (b.IsActive()) ++count;
    return count;
}

void HudLayout::Arrange(ScreenClass screenClass, glm::vec2 canvas) {
    // Recorded for every class, the desktop included; otherwise Update would find a difference
    // each time and keep invalidating.
    arrangedParts_ = CurrentParts();
    switch (screenClass) {
        case ScreenClass::PortraitPhone:
            ArrangePortrait(canvas);
            break;
        case ScreenClass::LandscapePhone:
            ArrangeLandscape(canvas);
            break;
        case ScreenClass::Tablet:
            ArrangeTablet(canvas);
            break;
        case ScreenClass::Desktop:
            // Drops the fixed card places a touch class may have set before the screen became a
            // desktop one.
            if (UITooltip* tooltip = UITooltip::instance.get()) tooltip->cardSpots.clear();
            break;
    }
}

// Sizes the bar to its active readouts and sets them out from the top left, filling each row
// before the next.
void HudLayout::ArrangeReadouts(int columns, glm::vec2 cell, float margin) {
    RectTransform* bar = RectAt("TopBar");
    if (!bar) return;
    std::vector<RectTransform*> items;
    for (Transform* child : bar->transform()->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) items.push_back(rt);
    // Division rounded up: 5 readouts in 3 columns give (5 + 2) / 3 = 2 rows.
    const int rows = static_cast<int>((items.size() + static_cast<std::size_t>(columns) - 1) /
                                      static_cast<std::size_t>(columns));
    constexpr float gap = 6;
    // Each cell brings a gap and the last one is taken off again: three cells of 120 make 3 * 126
    // - 6 = 372.
    const glm::vec2 size(static_cast<float>(columns) * (cell.x + gap) - gap,
                         static_cast<float>(rows) * (cell.y + gap) - gap);
    Place(bar, kTopLeft, kTopLeft, {margin, -margin}, size);
    auto* group = bar->GetComponent<HorizontalLayoutGroup>();
    if (rows <= 1) {
        Enable(group, true);
        for (RectTransform* item : items) Place(item, kTopLeft, kTopLeft, {0, 0}, cell);
        return;
    }
    // The group lines its children up in a single row, so it has to be off for the grid positions
    // below to hold.
    Enable(group, false);
    // Index 4 in 3 columns lands in column 1, row 1; with cells 34 high that is 40 units down,
    // hence the minus sign.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto col = static_cast<float>(static_cast<int>(i) % columns);
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        Place(items[i], kTopLeft, kTopLeft, {col * (cell.x + gap), -row * (cell.y + gap)}, cell);
    }
}

// Puts the bar in a masked, scrolling tray, made on the first call and only placed again on later
// ones. The bar is looked up under both paths because that first call moves it from the HUD's root
// into the tray.
void HudLayout::ArrangeTray(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, float width) {
    GameObject* barObject = FindPath("BuildBar");
    if (!barObject) barObject = FindPath("BuildTray/BuildBar");
    if (!barObject) return;
    auto* bar = barObject->GetComponent<RectTransform>();
    if (UIControl::UsePieMenuForBuild()) {
        Place(bar, anchor, pivot, position, {width, kBarHeight});
        return;
    }
    // Whole buttons only: the row is as wide as the buttons that fit, and settles a button at a time.
    const int fit = std::max(1, static_cast<int>(std::floor((width - kRowGap) / (kButton + kRowGap))));
    Transform* tray = transform()->Find("BuildTray");
    if (!tray) {
        GameObject* object = World::CreateGameObject("BuildTray");
        tray = object->transform();
        tray->SetParent(transform(), false);
        // Gives the tray the bar's place among its siblings, and so its drawing order. The index
        // must be read before the bar is moved into the tray, after which it would count within
        // the tray.
        tray->SetSiblingIndex(barObject->transform()->GetSiblingIndex());
        object->AddComponent<RectTransform>();
        object->AddComponent<RectMask>();
        object->AddComponent<ScrollRow>()->step = kButton + kRowGap;
        barObject->transform()->SetParent(tray, false);
    }
    // The tray may be narrower than asked: a width of 374 holds floor(366 / 72) = 5 buttons, so it
    // becomes 368 wide. At least one button is kept however small the width.
    Place(tray->gameObject()->GetComponent<RectTransform>(), anchor, pivot, position,
          {RowWidth(fit), kBarHeight});
}

void HudLayout::ArrangePortrait(glm::vec2 canvas) {
    constexpr float m = 8;
    const float w = canvas.x;
    // The 12 is the two gaps of 6 between three cells. A canvas 390 wide gives floor(362 / 3) =
    // 120 per cell.
    ArrangeReadouts(3, {std::floor((w - 2 * m - 12) / 3), 34}, m);

    // The bottom block, from the edge up: tray; abilities and Spawn; perk, pause, fast-forward.
    ArrangeTray(kBottomCentre, kBottomCentre, {0, m}, w - 2 * m);
    // Rows stack upwards from the tray: rowA is 8 + 80 + 8 = 96, rowB 96 + 80 + 8 = 184, and the
    // block ends at 240.
    const float rowA = m + kBarHeight + m;
    Place("AbilityBar", kBottomLeft, kBottomLeft, {m, rowA}, {RowWidth(3), kBarHeight + 52});
    Place("AbilityBar/AbilityButtons", kBottomLeft, kBottomLeft, {0, 0},
          {RowWidth(AbilityCount()), kBarHeight});
    const float rowB = rowA + kBarHeight + m;
    // Its offset is within the ability bar, which starts at rowA: 96 + 88 = 184 puts it level with
    // the rowB buttons.
    Place("AbilityBar/ButtonClearSelect", kBottomLeft, kBottomLeft, {0, kBarHeight + m}, {120, kFinger});
    Place("ButtonSpawn", kBottomRight, kBottomRight, {-m, rowA + 10}, {130, 56});
    Place("SpawnTimer", kBottomRight, kBottomRight, {-m, rowA}, {130, 6});
    Place("ButtonFF", kBottomRight, kBottomRight, {-m, rowB}, {52, kFinger});
    Place("ButtonPause", kBottomRight, kBottomRight, {-m - 60, rowB}, {52, kFinger});
    Place("ButtonPerk", kBottomRight, kBottomRight, {-m - 120, rowB}, {72, kFinger});
    const float block = rowB + kFinger + m;

    // The tower panel as a sheet over the bottom block, hiding what it covers: name and target
    // mode, description, figures, record, and the upgrade and sell buttons along the bottom.
    const float sheet = std::max(block, 334.0f);
    // The sheet comes to 334 units: the record ends 254 below its top and the lower buttons reach
    // 68 above its bottom, which leaves 12 between them.
    if (RectTransform* panel = RectAt("TowerPanel")) {
        Stretch(panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, sheet});
        MakeOpaque(panel->gameObject()->GetComponent<Image>());
    }
    // The name stops at w - 168 and the target mode button begins at w - 158, so 10 units part
    // them.
    Place("TowerPanel/Name", kTopLeft, kTopLeft, {12, -12}, {w - 180, 30});
    Place("TowerPanel/ButtonTargetMode", kTopRight, kTopRight, {-m, -m}, {150, kFinger});
    Place("TowerPanel/Description", kTopLeft, kTopLeft, {12, -56}, {w - 24, 44});
    PlaceIfThere("TowerPanel/Stats", kTopLeft, kTopLeft, {12, -104}, {w - 24, 110});
    PlaceIfThere("TowerPanel/Record", kTopLeft, kTopLeft, {12, -218}, {w - 24, 36});
    Place("TowerPanel/Upgrades", kBottomLeft, kBottomLeft, {10, 12}, {240, 56});
    Place("TowerPanel/ButtonSell", kBottomRight, kBottomRight, {-10, 12}, {100, 56});

    // Under the readouts: the next wave; the wave banner as wide as the screen allows.
    const float readouts = 2 * 34 + 6 + 2 * m;
    // Starts 90 units down: two readout rows of 34, their gap of 6 and a margin on either side.
    PlaceIfThere("WaveInfo", kTopLeft, kTopLeft, {m, -readouts}, {w - 2 * m, 96});
    if (RectTransform* banner = RectAtQuiet("WaveBanner"))
        Resize(banner, {std::min(banner->sizeDelta.x, w - 2 * m), banner->sizeDelta.y});
    if (RectTransform* tip = RectAt("TooltipLayer/Tooltip"))
        Place(tip, kBottomLeft, kBottomLeft, {m, m}, {w - 2 * m, tip->sizeDelta.y});
    // The first place is 248 up, one margin above the 240-unit block; the second is 194 down, one
    // margin below the next wave's 96-unit area.
    if (UITooltip* tooltip = UITooltip::instance.get())
        tooltip->cardSpots = {{kBottomLeft, {m, block + m}, 0}, {kTopLeft, {m, -(readouts + 96 + m)}, 1}};
}

void HudLayout::ArrangeLandscape(glm::vec2 canvas) {
    constexpr float m = 8;
    const float w = canvas.x, h = canvas.y;
    // Here the 30 is five gaps of 6 between six cells, and a cell stops growing at 116.
    ArrangeReadouts(6, {std::min(116.0f, std::floor((w - 2 * m - 30) / 6)), 34}, m);

    // Down the right edge, from the bottom: abilities, Spawn, fast-forward, pause, perk.
    const int abilities = AbilityCount();
    // Counts at least one button, so the bar keeps a usable width on a level without abilities.
    const float abilityWidth = RowWidth(std::max(abilities, 1));
    Place("AbilityBar", kBottomRight, kBottomRight, {-m, m}, {abilityWidth, kBarHeight + kFinger + m});
    Place("AbilityBar/AbilityButtons", kBottomRight, kBottomRight, {0, 0}, {RowWidth(abilities), kBarHeight});
    const float spawnY = m + kBarHeight + m;
    // Sits in Spawn's row, to its left: the bar's own margin of 8 plus 88 equals spawnY, and 138
    // clears Spawn's 130 and a gap.
    Place("AbilityBar/ButtonClearSelect", kBottomRight, kBottomRight, {-(130 + m), kBarHeight + m},
          {110, kFinger});
    Place("ButtonSpawn", kBottomRight, kBottomRight, {-m, spawnY}, {130, kFinger});
    // The timer takes units 89 to 94, inside the margin between the ability buttons' top at 88 and
    // Spawn at 96.
    Place("SpawnTimer", kBottomRight, kBottomRight, {-m, spawnY - 7}, {130, 5});
    const float column = spawnY + kFinger + m;
    Place("ButtonFF", kBottomRight, kBottomRight, {-m, column}, {56, kFinger});
    Place("ButtonPause", kBottomRight, kBottomRight, {-m, column + kFinger + m}, {56, kFinger});
    Place("ButtonPerk", kBottomRight, kBottomRight, {-m, column + 2 * (kFinger + m)}, {72, kFinger});

    // Three margins: left of the tray, between tray and right-hand controls, and right of those.
    // At least 250 is kept for the controls; with three abilities (224 wide) a canvas of 844
    // leaves 570.
    const float trayWidth = w - 3 * m - std::max(abilityWidth, 250.0f);
    ArrangeTray(kBottomLeft, kBottomLeft, {m, m}, trayWidth);

    // The tower panel on the left, between the tray and the readouts: name, description and the
    // buttons on the left, the figures and the record on the right.
    const float top = 34 + 2 * m;
    // What remains between the readouts (50 from the top) and the tray (96 from the bottom): 244
    // on a canvas 390 high. The description and figures take their heights from it.
    const float panelHeight = h - top - (kBarHeight + 2 * m);
    constexpr float panelWidth = 520;
    Place("TowerPanel", kBottomLeft, kBottomLeft, {m, kBarHeight + 2 * m}, {panelWidth, panelHeight});
    Place("TowerPanel/Name", kTopLeft, kTopLeft, {10, -8}, {250, 28});
    Place("TowerPanel/Description", kTopLeft, kTopLeft, {10, -38},
          {250, panelHeight - 38 - 2 * kFinger - 24});
    // Stands on the upgrades row: 8 + 56 for that row and 8 of gap make 72.
    Place("TowerPanel/ButtonTargetMode", kBottomLeft, kBottomLeft, {10, 56 + 16}, {150, 44});
    Place("TowerPanel/ButtonSell", kBottomLeft, kBottomLeft, {168, 56 + 16}, {92, 44});
    Place("TowerPanel/Upgrades", kBottomLeft, kBottomLeft, {10, 8}, {250, 56});
    PlaceIfThere("TowerPanel/Stats", kTopLeft, kTopLeft, {270, -8}, {240, panelHeight - 62});
    PlaceIfThere("TowerPanel/Record", kBottomLeft, kBottomLeft, {270, 8}, {240, 40});

    // Right of the panel, clear of the right-hand column: the next wave, and the cards.
    constexpr float cardWidth = 220;
    const float beside = m + panelWidth + m;
    PlaceIfThere("WaveInfo", kTopLeft, kTopLeft, {beside, -top}, {cardWidth, 96});
    if (RectTransform* banner = RectAtQuiet("WaveBanner"))
        Resize(banner, {std::min(banner->sizeDelta.x, w - 2 * m), banner->sizeDelta.y});
    if (RectTransform* tip = RectAt("TooltipLayer/Tooltip"))
        Place(tip, kBottomLeft, kBottomLeft, {m, m}, {cardWidth, tip->sizeDelta.y});
    if (UITooltip* tooltip = UITooltip::instance.get())
        tooltip->cardSpots = {{kTopLeft, {beside, -top}, 1}, {kTopLeft, {m, -top}, 1}};
}

void HudLayout::ArrangeTablet(glm::vec2 canvas) {
    constexpr float m = 10;
    const float w = canvas.x;
    // A narrow tablet has no room for the readouts and the buttons in one row.
    if (w < kTabletOneRow) ArrangeReadouts(3, {120, 36}, m);
    // From here on, parts not named keep the placement they already have; on a wide tablet that
    // includes the readouts.
    Place("ButtonFF", kTopRight, kTopRight, {-m, -m}, {56, kFinger});
    Place("ButtonPause", kTopRight, kTopRight, {-m - 62, -m}, {56, kFinger});
    Place("ButtonPerk", kTopRight, kTopRight, {-m - 124, -m}, {80, kFinger});
    Place("ButtonSpawn", kBottomRight, kBottomRight, {-m, 250}, {180, 52});
    Place("SpawnTimer", kBottomRight, kBottomRight, {-m, 240}, {180, 8});
    Place("AbilityBar/ButtonClearSelect", kBottomRight, kBottomRight, {0, kBarHeight + m}, {120, 44});
    ArrangeTray(kBottomCentre, kBottomCentre, {0, m}, w - 2 * m);
    Place("TowerPanel/ButtonSell", kBottomRight, kBottomRight, {-10, 10}, {90, 44});
    Place("TowerPanel/ButtonTargetMode", kBottomLeft, kBottomLeft, {10, 10}, {140, 44});
    Place("TowerPanel/Upgrades", kBottomLeft, kBottomLeft, {10, 62}, {240, 56});
    // The next wave under the buttons, which grew.
    if (RectTransform* info = RectAtQuiet("WaveInfo")) Move(info, {-m, -(kFinger + 2 * m)});
    // Height taken by the readouts with margins: 98 for two rows on a narrow tablet, 56 for one.
    // The upper card place starts there.
    const float top = w < kTabletOneRow ? 2 * 36 + 6 + 2 * m : 36 + 2 * m;
    if (UITooltip* tooltip = UITooltip::instance.get())
        tooltip->cardSpots = {{kBottomLeft, {m, kBarHeight + 2 * m}, 0}, {kTopLeft, {m, -top}, 1}};
}

}  // namespace td
