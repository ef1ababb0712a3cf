/*
 * Keeps two kinds of marks over towers on the screen: a progress bar for each tower under
 * construction, and a label for a tower being dragged to an invalid place. The bars come from a
 * pool that grows on demand; an event assigns a bar to a tower, and the bar's own per-frame update
 * moves it, fills it and frees it when construction ends. The label is not driven by events: it
 * asks TowerManager for the drag state each frame.
 */
#include "core/Vorn.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/CameraControl.h"
#include "interface/OverlayPlacement.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UIDnDStatusOverlay.h"
#include "interface/UIOverlayConstruct.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

void UIConstructOverlayItem::Init(GameObject* obj) {
    thisObj = obj;
    rectT = obj->GetComponent<RectTransform>();
    slider = obj->GetComponent<Slider>();
    // The object's own slider comes first; otherwise one below it, inactive children included.
    if (!slider.get()) slider = obj->GetComponentInChildren<Slider>(true);
    obj->SetActive(false);
}

void UIConstructOverlayItem::SetTower(UnitTower* newTower) {
    tower = newTower;
    if (thisObj.get()) thisObj->SetActive(true);
    // Fills and places the bar at once instead of showing its former state until the next update.
    // It also hides it again if the tower is not in construction.
    Update();
}

void UIConstructOverlayItem::Update() {
    GameObject* obj = thisObj.get();
    if (!obj) return;
    UnitTower* t = tower.get();
    if (!t) {
        if (obj->activeSelf()) obj->SetActive(false);
        return;
    }
    if (!t->InConstruction()) {
        // An empty tower is what marks the bar as free for AddTower. A tower that no longer exists
        // empties the reference by itself and is handled above.
        tower = {};
        obj->SetActive(false);
        return;
    }
    if (Slider* s = slider.get()) s->SetValue(t->GetConstructionStatus());
    // 20 pixels below the tower, in interface units.
    PlaceOverWorldPoint(rectT.get(), t->transform()->position(), glm::vec3(0, -20, 0) * UI::GetScaleFactor());
}

void UIOverlayConstruct::Fields(FieldList<UIOverlayConstruct>& f) {
    f.Add("rootOverlayItem", &UIOverlayConstruct::rootOverlayItem);
}

void UIOverlayConstruct::OnEnable() {
    constructSub = Subscription(Vorn::onTowerConstructingE,
                                Vorn::onTowerConstructingE.Subscribe([this](UnitTower* t) { AddTower(t); }));
}
void UIOverlayConstruct::OnDisable() {
    constructSub.Release();
}

void UIOverlayConstruct::Start() {
    BuildPool();
}

void UIOverlayConstruct::BuildPool() {
    // Called from Start and from AddTower, since a tower may be announced before Start has run;
    // only the first successful call builds.
    if (!overlayItemList.empty()) return;
    GameObject* tmpl = rootOverlayItem.get();
    if (!tmpl) {
        Log::Warning("INTERFACE: UIOverlayConstruct has no rootOverlayItem; no construction bars are shown");
        return;
    }
    for (int i = 0; i < kStartCount; i++) {
        UIConstructOverlayItem item;
        // The template serves as the first bar itself, so the pool holds kStartCount bars with one
        // clone fewer.
        item.Init(i == 0 ? tmpl : UI::Clone(tmpl));
        overlayItemList.push_back(item);
    }
}

void UIOverlayConstruct::AddTower(UnitTower* tower) {
    if (!tower) return;
    BuildPool();
    if (overlayItemList.empty()) return;
    for (UIConstructOverlayItem& item : overlayItemList)
        if (item.tower.get() == tower) return;  // an upgrade of a tower already shown
    // Takes the first free bar. When all are busy, one more is cloned below and stays in the pool
    // for later towers.
    for (UIConstructOverlayItem& item : overlayItemList) {
        if (!item.tower.get()) {
            item.SetTower(tower);
            return;
        }
    }
    UIConstructOverlayItem item;
    item.Init(UI::Clone(rootOverlayItem.get()));
    overlayItemList.push_back(item);
    // The list holds a copy of the local item, so the tower must be set on the copy.
    overlayItemList.back().SetTower(tower);
}

void UIOverlayConstruct::LateUpdate() {
    for (UIConstructOverlayItem& item : overlayItemList) item.Update();
}

void UIDnDStatusOverlay::Fields(FieldList<UIDnDStatusOverlay>& f) {
    f.Add("dndLabel", &UIDnDStatusOverlay::dndLabel);
    f.Add("dndLabelObj", &UIDnDStatusOverlay::dndLabelObj);
}

void UIDnDStatusOverlay::Start() {
    // Outside drag and drop mode the component switches itself off and its references are left
    // unresolved.
    if (!UIControl::UseDragNDropMode()) {
        SetEnabled(false);
        return;
    }
    if (!dndLabelObj.get() && dndLabel.get()) dndLabelObj = dndLabel->gameObject();
    if (GameObject* obj = dndLabelObj.get()) dndLabelRectT = obj->GetComponent<RectTransform>();
}

void UIDnDStatusOverlay::Update() {
    GameObject* obj = dndLabelObj.get();
    Text* label = dndLabel.get();
    if (!obj || !label) return;
    if (!TowerManager::InDragNDropPhase()) {
        if (obj->activeSelf()) obj->SetActive(false);
        return;
    }
    UnitTower* tower = TowerManager::GetDragNDropTower();
    if (!tower) {
        label->text = "";
        return;
    }
    // 50 units higher, added after scaling.
    PlaceOverWorldPoint(dndLabelRectT.get(), tower->transform()->position(), glm::vec3(0, 50, 0));
    if (TowerManager::DnDHasValidPos()) {
        // Only the text is emptied here; the object itself is hidden once the drag phase ends.
        label->text = "";
    } else {
        obj->SetActive(true);
        label->text = "Invalid Pos";
    }
}

TD_REGISTER_COMPONENT(UIOverlayConstruct);
TD_REGISTER_COMPONENT(UIDnDStatusOverlay);

}  // namespace td
