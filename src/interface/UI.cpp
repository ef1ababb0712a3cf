#include "interface/UI.h"

#include <algorithm>

#include "core/ProcessState.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "interface/UIUtility.h"

namespace td {
namespace {

engine::Routine FadeRoutine(engine::Ref<engine::CanvasGroup> group, float duration, float startValue,
                            float endValue, engine::Ref<engine::GameObject> obj) {
    float t = 0.0f;
    while (t < 1.0f) {
        if (engine::CanvasGroup* g = group.get())
            g->alpha = startValue + (endValue - startValue) * std::clamp(t, 0.0f, 1.0f);
        co_await engine::NextFrame();
        t += duration > 0.0f ? engine::Time::unscaledDeltaTime() / duration : 1.0f;
    }
    if (engine::CanvasGroup* g = group.get()) g->alpha = endValue;
    if (endValue <= 0.0f)
        if (engine::GameObject* o = obj.get()) o->SetActive(false);
}

}  // namespace

UIUtility* UIUtility::Get() {
    if (UIUtility* existing = instance.get()) return existing;
    engine::GameObject* obj = engine::World::CreateGameObject("UI_Utility");
    instance = obj->AddComponent<UIUtility>();
    return instance.get();
}

void UI::StartFade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue,
                   engine::GameObject* obj) {
    if (endValue > 0.0f && obj) obj->SetActive(true);
    UIUtility::Get()->StartRoutine(FadeRoutine(canvasGroup, duration, startValue, endValue, obj));
}

void UI::FadeIn(engine::CanvasGroup* canvasGroup, float duration, engine::GameObject* obj) {
    StartFade(canvasGroup, duration, 0.0f, 1.0f, obj);
}

void UI::FadeOut(engine::CanvasGroup* canvasGroup, float duration, engine::GameObject* obj) {
    StartFade(canvasGroup, duration, 1.0f, 0.0f, obj);
}

void UI::Fade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue) {
    StartFade(canvasGroup, duration, startValue, endValue, nullptr);
}

engine::Routine UI::WaitForRealSeconds(float time) {
    const double until = engine::Time::realtimePrecise() + time;
    while (engine::Time::realtimePrecise() < until) co_await engine::NextFrame();
}

TD_PROCESS_RESET(ResetUIUtility) {
    UIUtility::instance.reset();
}

}  // namespace td
