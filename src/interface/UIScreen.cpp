/*
 * Finds the panel object and its canvas group in Awake, then shows or hides that panel at once or
 * through the fades of UI. Until Awake has filled canvasGroup, _Show and _Hide return without
 * doing anything.
 */
#include "interface/UIScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "interface/UI.h"

namespace td {

using namespace engine;

void UIScreen::Fields(FieldList<UIScreen>& f) {
    f.Add("thisObj", &UIScreen::thisObj);
}

void UIScreen::Awake() {
    if (!thisObj.get()) thisObj = gameObject();
    GameObject* panel = thisObj.get();
    rectT = panel->GetComponent<RectTransform>();
    canvasGroup = panel->GetComponent<CanvasGroup>();
    // Both showing and hiding work on a CanvasGroup, so a panel that has none gets one here.
    if (!canvasGroup.get()) canvasGroup = panel->AddComponent<CanvasGroup>();
}

void UIScreen::_Show(bool instant, float duration) {
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    group->interactable = true;
    group->blocksRaycasts = true;
    if (instant) {
        group->alpha = 1;
        thisObj->SetActive(true);
    } else {
        UI::FadeIn(group, duration, thisObj.get());
    }
}

void UIScreen::_Hide(bool instant, float duration) {
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    if (instant) {
        group->alpha = 0;
        thisObj->SetActive(false);
    } else {
        UI::FadeOut(group, duration, thisObj.get());
    }
}

bool UIScreen::IsShown() const {
    // Reads the object's own active flag, so an active panel with alpha 0 still counts as shown.
    return thisObj.get() && thisObj->activeSelf();
}

}  // namespace td
