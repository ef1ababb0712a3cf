#include "interface/UIScreen.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "interface/UI.h"

namespace td {

TD_REGISTER_COMPONENT(UIScreen);

void UIScreen::Fields(engine::FieldList<UIScreen>& f) {
    f.Add("thisObj", &UIScreen::thisObj);
}

void UIScreen::Awake() {
    if (!thisObj) thisObj = gameObject();
    engine::GameObject* obj = thisObj.get();
    rectT = obj->GetComponent<engine::RectTransform>();
    canvasGroup = obj->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = obj->AddComponent<engine::CanvasGroup>();
}

void UIScreen::_Show(bool instant, float duration) {
    engine::CanvasGroup* group = canvasGroup.get();
    engine::GameObject* obj = thisObj.get();
    if (!group || !obj) return;
    group->interactable = true;
    group->blocksRaycasts = true;
    if (instant) {
        group->alpha = 1.0f;
        obj->SetActive(true);
    } else {
        UI::FadeIn(group, duration, obj);
    }
}

void UIScreen::_Hide(bool instant, float duration) {
    engine::CanvasGroup* group = canvasGroup.get();
    engine::GameObject* obj = thisObj.get();
    if (!group || !obj) return;
    if (instant) {
        group->alpha = 0.0f;
        obj->SetActive(false);
    } else {
        UI::FadeOut(group, duration, obj);
    }
}

bool UIScreen::IsShown() const {
    const engine::GameObject* obj = thisObj.get();
    return obj && obj->activeSelf();
}

}  // namespace td
