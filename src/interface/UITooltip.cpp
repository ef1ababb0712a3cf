/*
 * Fills and places the one tooltip card that towers, upgrades, sales and abilities share. The
 * static Show functions look up the live instance, set the price row and hand the texts to
 * Present, which sizes the card, picks its place and makes it visible; without an instance they do
 * nothing. In touch mode PickCardSpot may replace the caller's position with one of the spots in
 * cardSpots, avoiding the coach's hint and the point left by KeepClearOf. Showing and hiding work
 * through the alpha of the canvas group, so the object stays active after Hide.
 */
#include "interface/UITooltip.h"

#include <algorithm>

#include "abilities/Ability.h"
#include "abilities/AbilityDB.h"
#include "abilities/AbilityManager.h"
#include "core/ProcessState.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/RscIcons.h"
#include "interface/TowerFigures.h"
#include "interface/UI.h"
#include "interface/UICoach.h"
#include "interface/UIControl.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

void UITooltip::Fields(FieldList<UITooltip>& f) {
    f.Add("labelName", &UITooltip::labelName);
    f.Add("labelDesp", &UITooltip::labelDesp);
    f.Add("rectName", &UITooltip::rectName);
    f.Add("rectDesp", &UITooltip::rectDesp);
    f.Add("rscItemList", &UITooltip::rscItemList);
}

void UITooltip::Awake() {
    UIScreen::Awake();
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UITooltip::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UITooltip::Start() {
    // Grows the price row from its first item to one per resource type. With three types the list
    // ends up with the original and two copies, whose names end in 1 and 2.
    if (!rscItemList.empty() && rscItemList[0].rootObj.get()) {
        // Entries beyond the first are dropped, so the list index matches the resource index once
        // the copies are added.
        rscItemList.resize(1);
        rscItemList[0].Init();
        const int count = RscManager::GetResourceCount();
        for (int i = 1; i < count; i++) {
            GameObject* prev = rscItemList.back().rootObj.get();
            UIObject item(
                UI::Clone(rscItemList[0].rootObj.get(), rscItemList[0].rootObj->name + std::to_string(i)));
            // Places the copy right after the item before it, so the order on screen follows the
            // resource order.
            item.rootObj->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex() + 1);
            item.Init();
            rscItemList.push_back(item);
        }
    }
    // Present and Hide touch only the alpha, so the two input flags set here hold for good. If the
    // card blocked raycasts, it would take the pointer from the button under it.
    if (CanvasGroup* group = canvasGroup.get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void UITooltip::Update() {
    UpdateHeight();
}

// The pivot is a fraction of the card's size measured from its bottom left, so (1, 1) is the top
// right. A number outside 1 to 3 gives the bottom left.
glm::vec2 UITooltip::PivotOfCorner(int corner) {
    switch (corner) {
        case 1:
            return {0, 1};
        case 2:
            return {1, 1};
        case 3:
            return {1, 0};
        default:
            return {0, 0};
    }
}

// With a name 20 high and a description 60 high the result is 43 + 20 + 60 = 123. With no
// description it is 63, which a minimum of 120 raises to 120 and a minimum of -1 leaves alone.
float UITooltip::GetHeight() const {
    float height = kPadding;
    if (const RectTransform* r = rectName.get()) height += r->rect().height();
    if (const RectTransform* r = rectDesp.get()) height += r->rect().height();
    return minHeight > 0 ? std::max(height, minHeight) : height;
}

void UITooltip::UpdateHeight() {
    // Axis 1 is the vertical one; the width is left as it is.
    if (RectTransform* r = rectT.get()) r->SetSizeWithCurrentAnchors(1, GetHeight());
}

namespace {
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
}  // namespace

// Entry i of the price belongs to resource i. Items past the end of the price are hidden, and an
// empty price hides the whole row.
void UITooltip::SetPrice(const std::vector<float>& price) {
    for (std::size_t i = 0; i < rscItemList.size(); i++) {
        UIObject& item = rscItemList[i];
        const bool used = i < price.size();
        item.SetActive(used);
        if (!used) continue;
        if (Image* img = item.imgMain.get()) img->sprite = RscIcons::For(static_cast<int>(i));
        // Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
        SetText(item.lbMain, std::to_string(RoundHalfEven(price[i])));
    }
}

// An ability paid from its own resource has a single cost, so the first item carries it with
// another icon and the rest are hidden. SetPrice sets the icon again on each used item, so the two
// can alternate.
void UITooltip::SetAbilityRscPrice(int cost) {
    for (std::size_t i = 0; i < rscItemList.size(); i++) rscItemList[i].SetActive(i == 0);
    if (rscItemList.empty()) return;
    if (Image* img = rscItemList[0].imgMain.get()) img->sprite = RscIcons::AbilityRsc();
    SetText(rscItemList[0].lbMain, std::to_string(cost));
}

void UITooltip::KeepClearOf(glm::vec2 screenPoint) {
    if (UITooltip* self = instance.get()) self->keepClear_ = screenPoint;
}

bool UITooltip::PickCardSpot(glm::vec3& pos, int& pivotCorner) {
    const std::optional<glm::vec2> keep = keepClear_;
    // The point is used up by this call even when the card stays beside its button, so an old
    // build point cannot steer a later card.
    keepClear_.reset();
    RectTransform* r = rectT.get();
    const Canvas* canvas = r ? r->canvas() : nullptr;
    if (!canvas || cardSpots.empty() || !UIControl::InTouchMode()) return false;
    const float scale = canvas->ScaleFactor();
    const glm::vec2 screen(Screen::width(), Screen::height());
    // The rect is in canvas units and the spots are compared in screen pixels, hence the scale.
    // The height comes from GetHeight, so it already counts the new texts and minimum.
    const glm::vec2 size = glm::vec2(r->rect().width(), GetHeight()) * scale;
    // A coach's hint is read beside the card, never through it: a spot under the hint moves
    // clear of it, away from the edge the spot hangs from.
    std::optional<ScreenRect> hint;
    if (const UICoach* coach = UICoach::instance.get(); coach && coach->IsShowing())
        if (const auto* rect = coach->GetComponent<RectTransform>()) hint = rect->GetScreenRect();
    for (const CardSpot& spot : cardSpots) {
        glm::vec2 at = spot.anchor * screen + spot.offset * scale;
        const glm::vec2 pivot = PivotOfCorner(spot.pivotCorner);
        // Bottom-left corner of the card. A 300 by 200 card hung by its top right corner (pivot 1,
        // 1) at (1900, 800) has it at (1600, 600).
        glm::vec2 low = at - pivot * size;
        if (hint && low.x < hint->max.x && hint->min.x < low.x + size.x && low.y < hint->max.y &&
            hint->min.y < low.y + size.y) {
            const float gap = 8 * scale;
            // A card hung from its top goes below the hint, any other above it. In the example
            // above, a hint from y 700 to 760 at scale 1 puts the bottom at 700 - 8 - 200 = 492,
            // and the anchor point follows to 692.
            low.y = pivot.y > 0.5f ? hint->min.y - gap - size.y : hint->max.y + gap;
            at.y = low.y + pivot.y * size.y;
        }
        // Both tests run after the move, because dodging the hint may push the card off the screen
        // or over the kept point. Only the vertical edges are tested.
        const bool offScreen = low.y < 0 || low.y + size.y > screen.y;
        const bool covers = keep && keep->x >= low.x && keep->y >= low.y && keep->x <= low.x + size.x &&
                            keep->y <= low.y + size.y;
        // The last spot is taken even if it fails the tests, so a touch card with spots to choose
        // from always gets one.
        if ((covers || offScreen) && &spot != &cardSpots.back()) continue;
        pos = glm::vec3(at, 0.0f);
        pivotCorner = spot.pivotCorner;
        return true;
    }
    return false;
}

// All the Show functions end here. The minimum and the texts come first because PickCardSpot
// measures the card by them, and the price row is already set by the caller.
void UITooltip::Present(const std::string& name, const std::string& desp, float minimum, const glm::vec3& pos,
                        int pivotCorner, const glm::vec3& offset) {
    minHeight = minimum;
    SetText(labelName, name);
    SetText(labelDesp, desp);
    UpdateHeight();
    glm::vec3 at = pos + offset;
    int corner = pivotCorner;
    // Overwrites both values when a spot is chosen; otherwise the caller's position and corner
    // stand.
    PickCardSpot(at, corner);
    if (RectTransform* r = rectT.get()) {
        // The pivot goes before the position, since the position is that of the pivot point.
        r->pivot = PivotOfCorner(corner);
        r->SetPosition(at);
    }
    UpdateHeight();
    if (CanvasGroup* group = canvasGroup.get()) group->alpha = 1;
    thisObj->SetActive(true);
}

void UITooltip::Show(const UnitTower* tower) {
    UITooltip* self = instance.get();
    if (!self || !tower) return;
    RectTransform* r = self->rectT.get();
    if (!r) return;
    // The local position is set only to read back where it lies in the world, which is what the
    // full Show expects.
    r->SetLocalPosition(glm::vec3(10, 10, 0));
    Show(tower, r->position(), 0, glm::vec3(0.0f));
}

void UITooltip::Show(const UnitTower* tower, const glm::vec3& pos, int pivotCorner, const glm::vec3& offset) {
    UITooltip* self = instance.get();
    if (!self || !tower) return;
    self->SetPrice(tower->GetCost(-1));
    self->Present(tower->unitName, DespWithFigures(*tower), 120, pos, pivotCorner, offset);
}

void UITooltip::ShowSell(const UnitTower* tower, const glm::vec3& pos, int pivotCorner,
                         const glm::vec3& offset) {
    UITooltip* self = instance.get();
    if (!self || !tower) return;
    self->SetPrice(tower->GetSellValue());
    // A sale has no description, and -1 lifts the minimum height so the card shrinks to its name
    // and price.
    self->Present("Sell " + tower->unitName, "", -1, pos, pivotCorner, offset);
}

void UITooltip::ShowUpgrade(const UnitTower* tower, int uIdx, const glm::vec3& pos, int pivotCorner,
                            const glm::vec3& offset) {
    UITooltip* self = instance.get();
    if (!self || !tower) return;
    // Below the top level the upgrade is to the next level, whatever conversions the tower lists.
    const UnitTower* target = tower->GetUpgradeType() == 1 ? tower->GetUpgradeTower(uIdx) : nullptr;
    self->SetPrice(tower->GetUpgradeCost(uIdx));
    self->Present(target ? "Upgrade to " + target->unitName : "Upgrade", UpgradeChanges(*tower, uIdx), -1,
                  pos, pivotCorner, offset);
}

std::string UITooltip::DespWithFigures(const UnitTower& tower) {
    const std::string figures = TowerFigures::Of(tower).Text();
    if (figures.empty()) return tower.desp;
    return tower.desp.empty() ? figures : tower.desp + "\n" + figures;
}

// Type 0 compares the tower with itself one level up, so level 2 is set against level 3. Type 1
// compares it with the tower it converts to, and without such a tower there is nothing to list.
std::string UITooltip::UpgradeChanges(const UnitTower& tower, int uIdx) {
    switch (tower.GetUpgradeType()) {
        case 0:
            return TowerFigures::Changes(TowerFigures::Of(tower),
                                         TowerFigures::AtLevel(tower, tower.level + 1));
        case 1:
            if (const UnitTower* target = tower.GetUpgradeTower(uIdx))
                return TowerFigures::Changes(TowerFigures::Of(tower), TowerFigures::Of(*target));
            return "";
        default:
            return "";
    }
}

void UITooltip::Show(const Ability* ability, const glm::vec3& pos, int pivotCorner, const glm::vec3& offset) {
    UITooltip* self = instance.get();
    if (!self || !ability) return;
    // The cost is either a list over the common resources or one number of the ability resource,
    // and each has its own way to fill the price row.
    if (AbilityManager::UseRscManagerForCost())
        self->SetPrice(ability->GetCostRsc());
    else
        self->SetAbilityRscPrice(ability->GetCost());
    self->Present(ability->name, ability->desp, 120, pos, pivotCorner, offset);
}

void UITooltip::Hide() {
    UITooltip* self = instance.get();
    if (!self) return;
    if (CanvasGroup* group = self->canvasGroup.get()) group->alpha = 0;
}

// Hide leaves the object active, so being shown is not enough and the alpha decides.
bool UITooltip::IsShowing() {
    UITooltip* self = instance.get();
    if (!self || !self->IsShown()) return false;
    const CanvasGroup* group = self->canvasGroup.get();
    return group && group->alpha > 0;
}

TD_REGISTER_COMPONENT(UITooltip);

TD_PROCESS_RESET(ResetUITooltip) {
    UITooltip::instance = {};
}

}  // namespace td
