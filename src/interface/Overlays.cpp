/*
 * Keeps screen items over world points: bars that follow units, and short texts that rise and
 * fade. Both kinds come from pools whose first item is the scene's template itself, with clones
 * added when none is free. A bar is free once its unit reference is empty, a text once its object
 * is switched off. Events hand the items out, and the LateUpdate passes then move them and return
 * them to their pools.
 */
#include <algorithm>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/CameraControl.h"
#include "interface/OverlayPlacement.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UIOverlayHP.h"
#include "interface/UIOverlayText.h"
#include "units/Unit.h"
#include "units/UnitLook.h"

namespace td {

using namespace engine;

// The screen depth is dropped and the offset is added after scaling: a screen point (800, 400) at
// factor 0.5 gives (400, 200) plus the offset.
bool PlaceOverWorldPoint(RectTransform* rectT, const glm::vec3& world, const glm::vec3& offset) {
    Camera* cam = CameraControl::GetMainCam();
    if (!cam || !rectT) return false;
    const glm::vec3 screen = cam->WorldToScreenPoint(world);
    rectT->SetLocalPosition(glm::vec3(screen.x, screen.y, 0.0f) * UI::GetScaleFactor() + offset);
    return true;
}

bool OverlayView::Take() {
    Camera* cam = CameraControl::GetMainCam();
    if (!cam) return false;
    toScreen = cam->ScreenProjectionNow();
    scale = UI::GetScaleFactor();
    return true;
}

// The view remembers the last parent and its rect, so a run of siblings measures it once. Use a
// view for one frame only: the stored camera, scale and rect are not refreshed here.
void PlaceOverWorldPoint(RectTransform& rectT, const glm::vec3& world, OverlayView& view) {
    const glm::vec3 screen = view.toScreen(world);
    const glm::vec3 local = glm::vec3(screen.x, screen.y, 0.0f) * view.scale;
    const RectTransform* parent = rectT.parentRect();
    if (!parent) {
        rectT.SetLocalPosition(local);
        return;
    }
    // Placing an item leaves its parent's rect as it is.
    if (parent != view.parent) {
        view.parent = parent;
        view.parentRect = parent->rect();
    }
    rectT.SetLocalPosition(local, view.parentRect);
}

namespace {

// World units above a drawn model where its bar floats, and the height over a unit without one.
constexpr float kBarGap = 0.15f;
constexpr float kBarHeightWithoutModel = 0.5f;
// A unit this wide (world units) has the bar as the prefab draws it; wider ones, a longer bar.
constexpr float kBarUnitWidth = 0.7f;
constexpr float kBarMinWidthScale = 0.8f;
constexpr float kBarMaxWidthScale = 2.2f;
}  // namespace

// The main slider may sit on the object or on its first child, the shield slider only on the third
// child. Either may be missing; Update skips what was not found, so the order of the prefab's
// children matters.
void UIHPOverlayItem::Init(GameObject* obj) {
    thisObj = obj;
    rectT = obj->GetComponent<RectTransform>();
    canvasG = CanvasGroup::Of(obj);
    slider = obj->GetComponent<Slider>();
    Transform* t = obj->transform();
    if (!slider.get() && t->childCount() > 0) slider = t->GetChild(0)->gameObject()->GetComponent<Slider>();
    if (t->childCount() > 2) sliderSH = t->GetChild(2)->gameObject()->GetComponent<Slider>();
}

// Updates at once, so the bar is placed or hidden without waiting for the next LateUpdate. The
// look is kept here to spare a component search each frame.
void UIHPOverlayItem::SetUnit(Unit* newUnit) {
    unit = newUnit;
    look = newUnit ? newUnit->GetComponent<UnitLook>() : nullptr;
    Update();
}

// For a single item outside the LateUpdate pass. Without a camera the null view still refreshes
// the values and leaves the position alone.
void UIHPOverlayItem::Update() {
    OverlayView view;
    Update(view.Take() ? &view : nullptr);
}

void UIHPOverlayItem::Update(OverlayView* view) {
    Unit* u = unit.get();
    GameObject* obj = thisObj.get();
    if (!obj) return;
    // Dropping the unit is what frees this item for AddUnit. An unharmed unit further down only
    // has its bar switched off and keeps the item.
    if (!u || u->GetHP() <= 0 || !u->gameObject()->activeInHierarchy()) {
        unit = {};
        obj->SetActive(false);
        return;
    }
    const float hp = u->GetHPRatio();
    // Without shield points the ratio is 0 whatever the full value, which is worked out through
    // every modifier: only a unit with some is asked.
    auto partly = [](float ratio) { return ratio > 0.0f && ratio < 1.0f; };
    const float sh = u->sh == 0.0f ? 0.0f : u->GetSHRatio();
    // Only a partly spent shield counts: at 0.6 the bar shows, while at full health a shield at 0
    // or 1 does not bring it up.
    const bool shieldDown = u->sh > 0.0f && partly(sh);
    const bool damaged = hp < 1.0f || shieldDown;
    // A bar nobody sees is switched off: the interface's layout and hit tests pass it by, and it
    // is placed again when it shows. Most units, towers above all, are unharmed most of the time.
    if (!damaged && !UIControl::AlwaysShowHPOverlay()) {
        if (obj->activeSelf()) obj->SetActive(false);
        return;
    }
    if (!obj->activeSelf()) obj->SetActive(true);
    const UnitLook* drawn = look.get();
    const float above = drawn ? drawn->DrawnHeight() + kBarGap : kBarHeightWithoutModel;
    const glm::vec3 over = u->transform()->position() + glm::vec3(0, above, 0);
    if (RectTransform* r = rectT.get(); r && view) PlaceOverWorldPoint(*r, over, *view);
    // Widths with a 0.7 base: a model 0.7 wide keeps scale 1, one 0.35 wide would get 0.5 and is
    // held at 0.8, one 2.1 wide would get 3 and is held at 2.2.
    if (RectTransform* r = rectT.get())
        r->transform()->localScale.x =
            drawn ? std::clamp(drawn->DrawnWidth() / kBarUnitWidth, kBarMinWidthScale, kBarMaxWidthScale)
                  : 1.0f;
    // Most bars show the same value frame after frame; the layout pass places them anyway.
    if (Slider* s = slider.get(); s && s->value() != hp) s->SetValue(hp);
    if (Slider* s = sliderSH.get(); s && s->value() != sh) s->SetValue(sh);
    if (CanvasGroup* cg = canvasG.get()) cg->alpha = 1.0f;
}

void UIOverlayHP::Fields(FieldList<UIOverlayHP>& f) {
    f.Add("rootOverlayItem", &UIOverlayHP::rootOverlayItem);
}

void UIOverlayHP::Awake() {
    engine::ClaimSingleton(instance, *this, "INTERFACE");
}
void UIOverlayHP::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIOverlayHP::OnEnable() {
    newUnitSub = Subscription(Vorn::onNewUnitE, Vorn::onNewUnitE.Subscribe([this](Unit* u) { AddUnit(u); }));
}
void UIOverlayHP::OnDisable() {
    newUnitSub.Release();
}

void UIOverlayHP::Start() {
    BuildPool();
}

// Called from Start and from AddUnit, since a unit may be announced before Start has run; a filled
// list means the work is done. The template counts towards kStartCount, hence the loop from 1.
void UIOverlayHP::BuildPool() {
    if (!overlayItemList.empty()) return;
    GameObject* tmpl = rootOverlayItem.get();
    if (!tmpl) {
        Log::Warning("INTERFACE: UIOverlayHP has no rootOverlayItem; no hit-point bars are shown");
        return;
    }
    UIHPOverlayItem first;
    first.Init(tmpl);
    tmpl->SetActive(false);
    overlayItemList.push_back(first);
    for (int i = 1; i < kStartCount; i++) NewItem();
}

UIHPOverlayItem& UIOverlayHP::NewItem() {
    GameObject* copy = UI::Clone(rootOverlayItem.get());
    UIHPOverlayItem item;
    item.Init(copy);
    copy->SetActive(false);
    overlayItemList.push_back(item);
    return overlayItemList.back();
}

// Takes the first item without a unit and grows the pool when all are taken. Without a template
// the list stays empty and the unit gets no bar.
void UIOverlayHP::AddUnit(Unit* unit) {
    if (!unit) return;
    BuildPool();
    if (overlayItemList.empty()) return;
    for (UIHPOverlayItem& item : overlayItemList) {
        if (!item.unit.get()) {
            item.SetUnit(unit);
            return;
        }
    }
    NewItem().SetUnit(unit);
}

void UIOverlayHP::LateUpdate() {
    // Bars only follow their units on frames that are drawn (not while a replay catches up).
    if (!engine::Engine::Rendering()) return;
    // One view serves all bars of this frame, so the camera and scale are read once.
    OverlayView view;
    OverlayView* placing = view.Take() ? &view : nullptr;
    // The second test catches a bar still showing after its unit reference went empty: one more
    // Update switches it off.
    for (UIHPOverlayItem& item : overlayItemList)
        if (item.unit.get() || (item.thisObj.get() && item.thisObj->activeSelf())) item.Update(placing);
}

void UITextOverlayItem::Init(GameObject* obj) {
    thisObj = obj;
    rectT = obj->GetComponent<RectTransform>();
    canvasG = CanvasGroup::Of(obj);
    label = obj->GetComponent<Text>();
    if (!label.get()) label = obj->GetComponentInChildren<Text>(true);
}

// An inactive item returns early, so its countdown stands still until Show sets it again.
void UITextOverlayItem::Update() {
    GameObject* obj = thisObj.get();
    if (!obj || !obj->activeSelf()) return;
    const float dt = Time::deltaTime();
    // Drifts upwards by 0.4 world units a second.
    targetPos += glm::vec3(0, 1, 0) * dt * 0.4f;
    PlaceOverWorldPoint(rectT.get(), targetPos, glm::vec3(0.0f));
    duration -= dt;
    // Opaque until a quarter of a second is left, then fading evenly: 0.1 seconds left gives 0.4.
    // At zero the object goes off, which puts the item back in the pool.
    const float alpha = duration > 0.25f ? 1.0f : duration * 4.0f;
    if (CanvasGroup* cg = canvasG.get()) cg->alpha = alpha;
    if (alpha <= 0) obj->SetActive(false);
}

void UIOverlayText::Fields(FieldList<UIOverlayText>& f) {
    f.Add("rootOverlayItem", &UIOverlayText::rootOverlayItem);
}

void UIOverlayText::Awake() {
    engine::ClaimSingleton(instance, *this, "INTERFACE");
}
void UIOverlayText::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIOverlayText::OnEnable() {
    textSub = Subscription(Vorn::onTextOverlayE,
                           Vorn::onTextOverlayE.Subscribe(
                               [this](const std::string& msg, const glm::vec3& pos) { Show(msg, pos); }));
}
void UIOverlayText::OnDisable() {
    textSub.Release();
}

// Both early exits leave poolBuilt false, and Show then ignores every message.
void UIOverlayText::Start() {
    if (!UIControl::ShowTextOverlay()) {
        SetEnabled(false);
        return;
    }
    GameObject* tmpl = rootOverlayItem.get();
    if (!tmpl) {
        Log::Warning("INTERFACE: UIOverlayText has no rootOverlayItem; no floating texts are shown");
        SetEnabled(false);
        return;
    }
    UITextOverlayItem first;
    first.Init(tmpl);
    tmpl->SetActive(false);
    overlayItemList.push_back(first);
    for (int i = 1; i < kStartCount; i++) {
        UITextOverlayItem item;
        item.Init(UI::Clone(tmpl));
        item.thisObj->SetActive(false);
        overlayItemList.push_back(item);
    }
    poolBuilt = true;
}

// Messages that arrive before Start has built the pool are dropped, not queued.
void UIOverlayText::Show(const std::string& msg, const glm::vec3& pos) {
    if (!poolBuilt) return;
    UITextOverlayItem* item = nullptr;
    for (UITextOverlayItem& candidate : overlayItemList)
        if (candidate.thisObj.get() && !candidate.thisObj->activeSelf()) {
            item = &candidate;
            break;
        }
    // Every text is in use, so the pool grows by one. The clone needs no switching off, as it is
    // shown below.
    if (!item) {
        UITextOverlayItem added;
        added.Init(UI::Clone(rootOverlayItem.get()));
        overlayItemList.push_back(added);
        item = &overlayItemList.back();
    }
    item->targetPos = pos + glm::vec3(0, 0.5f, 0) * Time::deltaTime();
    item->duration = GetDuration();
    if (Text* label = item->label.get()) label->text = msg;
    if (CanvasGroup* cg = item->canvasG.get()) cg->alpha = 1.0f;
    // Text, alpha and place are set before the object is switched on, so a reused item does not
    // appear with its old message or faded out.
    PlaceOverWorldPoint(item->rectT.get(), item->targetPos, glm::vec3(0.0f));
    item->thisObj->SetActive(true);
}

// Unlike the bars, this also runs on frames that are not drawn: the countdown happens in these
// calls, and skipping them would keep texts up longer.
void UIOverlayText::LateUpdate() {
    for (UITextOverlayItem& item : overlayItemList) item.Update();
}

TD_REGISTER_COMPONENT(UIOverlayHP);
TD_REGISTER_COMPONENT(UIOverlayText);

// The instances are static and outlive a scene, so they are emptied here for the next Awake to
// claim.
TD_PROCESS_RESET(ResetOverlays) {
    UIOverlayHP::instance = {};
    UIOverlayText::instance = {};
}

}  // namespace td
