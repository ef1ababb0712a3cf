/*
 * Holds helpers shared by the interface screens: scaling, pointer and cover tests, cloning, number
 * text and fades. The fades are routines and need a live component to run on, so UIUtility is
 * created on first request and also keeps the list of started fades. FadeIn, FadeOut and Fade all
 * pass through StartFade, which keeps one fade per canvas group.
 */
#include "interface/UI.h"

#include <algorithm>

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "interface/UIControl.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"

namespace td {

using namespace engine;

// Creates the helper object when there is none, including after the previous one is gone.
UIUtility* UIUtility::Get() {
    if (UIUtility* existing = instance.get()) return existing;
    instance = World::CreateGameObject("UI_Utility")->AddComponent<UIUtility>();
    return instance.get();
}

UIUtility* UI::GetInstance() {
    return UIUtility::Get();
}

// Interface units per screen pixel: a reference width of 1280 on a 1920-pixel screen gives about
// 0.67. A screen without width gives 1 instead of dividing by zero.
float UI::GetScaleFactor() {
    const int width = Screen::width();
    if (width <= 0) return 1.0f;
    return UIControl::GetScaleReferenceWidth() / static_cast<float>(width);
}

bool UI::IsCursorOnUI(int inputID) {
    if (!EventSystem::current()) return false;
    return EventSystem::IsPointerOverUI(inputID);
}

bool UI::IsHUDCovered() {
    return UIPauseScreen::IsOn() || UIPerkScreen::IsOn();
}

// Copies an object beside its source under the same parent, shifted by posOffset; an empty name
// keeps the source's name.
GameObject* UI::Clone(GameObject* srcObj, const std::string& name, const glm::vec3& posOffset) {
    if (!srcObj) return nullptr;
    GameObject* copy = World::Instantiate(srcObj);
    copy->name = name.empty() ? srcObj->name : name;
    Transform* src = srcObj->transform();
    // The position and scale are set after the parent because they are relative to it.
    copy->transform()->SetParent(src->parent(), false);
    copy->transform()->localScale = src->localScale;
    if (auto* srcRect = srcObj->GetComponent<RectTransform>()) {
        copy->GetComponent<RectTransform>()->SetLocalPosition(srcRect->localPosition() + posOffset);
    } else {
        copy->transform()->localPosition = src->localPosition + posOffset;
    }
    return copy;
}

// Corner numbers outside 0 to 3 are clamped to the nearest, and a null rectangle gives the origin.
glm::vec3 UI::GetCorner(const RectTransform* rectT, int corner) {
    if (!rectT) return glm::vec3(0.0f);
    return rectT->GetWorldCorners()[static_cast<std::size_t>(std::clamp(corner, 0, 3))];
}

std::string UI::IntToString(int val) {
    if (val < 1000) return std::to_string(val);
    // The remainder is padded to three digits: 12045 splits into 12 and 45, and 45 becomes "045",
    // giving "12,045".
    const int rest = val % 1000;
    std::string tail = std::to_string(rest);
    if (rest < 10)
        tail = "00" + tail;
    else if (rest < 100)
        tail = "0" + tail;
    return std::to_string(val / 1000) + "," + tail;
}

// Takes Refs rather than pointers because the group or object may be destroyed between frames; a
// lost group ends the fade there.
Routine UI::FadeRoutine(Ref<CanvasGroup> group, float duration, float startValue, float endValue,
                        Ref<GameObject> obj) {
    if (endValue > 0 && obj.get()) obj->SetActive(true);
    float t = 0;
    while (t < 1) {
        CanvasGroup* cg = group.get();
        if (!cg) co_return;
        cg->alpha = Lerp(startValue, endValue, Clamp01(t));
        co_await NextFrame();
        // Unscaled time lets fades run while the game is paused. With a duration of 0.5, a frame
        // of 0.1 s moves t by 0.2; a duration of zero ends after one frame.
        t += duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f;
    }
    // The loop stops once t reaches 1 without drawing that step, so the exact end value is set
    // here.
    if (CanvasGroup* cg = group.get()) cg->alpha = endValue;
    if (endValue <= 0 && obj.get()) obj->SetActive(false);
}

void UI::StartFade(CanvasGroup* canvasGroup, float duration, float startValue, float endValue,
                   GameObject* obj) {
    if (!canvasGroup) return;
    UIUtility* helper = GetInstance();
    auto& fades = helper->fades;
    // Drops entries whose group is gone, so the list does not keep growing as screens come and go.
    std::erase_if(fades, [](const auto& fade) { return !fade.first.get(); });
    auto running = std::find_if(fades.begin(), fades.end(),
                                [canvasGroup](const auto& fade) { return fade.first.get() == canvasGroup; });
    if (running != fades.end()) {
        // Two fades on one group would both write its alpha every frame, so the earlier one is
        // stopped before the new one starts.
        helper->StopRoutine(running->second);
        fades.erase(running);
    }
    const RoutineId id = helper->StartRoutine(
        FadeRoutine(Ref<CanvasGroup>(canvasGroup), duration, startValue, endValue, Ref<GameObject>(obj)));
    fades.emplace_back(canvasGroup, id);
}

void UI::FadeIn(CanvasGroup* canvasGroup, float duration, GameObject* obj) {
    StartFade(canvasGroup, duration, 0, 1, obj);
}
void UI::FadeOut(CanvasGroup* canvasGroup, float duration, GameObject* obj) {
    StartFade(canvasGroup, duration, 1, 0, obj);
}
void UI::Fade(CanvasGroup* canvasGroup, float duration, float startValue, float endValue) {
    StartFade(canvasGroup, duration, startValue, endValue, nullptr);
}

TD_REGISTER_COMPONENT(UIUtility);

// Forgets the helper on a process reset, so the next Get creates a new one.
TD_PROCESS_RESET(ResetUIUtility) {
    UIUtility::instance = {};
}

}  // namespace td
