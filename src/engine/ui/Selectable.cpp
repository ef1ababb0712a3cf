/*
 * Keeps two sets of pointer ids, those over the widget and those holding it, and derives its look
 * from them. The pointer handlers only edit the sets; CurrentState works the state out afresh on
 * each call, and CurrentTint turns it into a colour multiplier. A change to interactable therefore
 * shows at the next query, without any pointer event.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace td::engine {

void Selectable::Fields(FieldList<Selectable>& f) {
    f.Add("interactable", &Selectable::interactable);
    f.Add("transition", &Selectable::transition);
    f.Add("targetGraphic", &Selectable::targetGraphic);
    f.Add("colors", &Selectable::colors);
}

bool Selectable::PointerIds::Has(int id) const {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Selectable::PointerIds::Add(int id) {
    if (!Has(id)) ids.push_back(id);
}

void Selectable::PointerIds::Remove(int id) {
    std::erase(ids, id);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // The same pointer must be in both sets: with pointer 1 held but dragged off and pointer 2
    // hovering, the result is Highlighted, not Pressed.
    for (int id : down_.ids)
        if (inside_.Has(id)) return State::Pressed;
    return inside_.ids.empty() ? State::Normal : State::Highlighted;
}

glm::vec4 Selectable::CurrentTint() const {
    if (transition != Transition::ColorTint) return glm::vec4(1.0f);
    glm::vec4 tint = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal:
            tint = colors.normalColor;
            break;
        case State::Highlighted:
            tint = colors.highlightedColor;
            break;
        case State::Pressed:
            tint = colors.pressedColor;
            break;
        case State::Disabled:
            tint = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well; a channel of 0.8 with a multiplier of 2 ends at 1, not
    // 1.6.
    return glm::clamp(tint * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

Graphic* Selectable::TargetGraphic() const {
    if (targetGraphic.IsAssigned()) return targetGraphic.get();
    return GetComponent<Graphic>();
}

void Selectable::OnPointerEnter(const PointerEvent& event) {
    inside_.Add(event.pointerId);
}

void Selectable::OnPointerExit(const PointerEvent& event) {
    inside_.Remove(event.pointerId);
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    if (IsInteractable()) down_.Add(event.pointerId);
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    // Not gated by IsInteractable, so a widget disabled during a press still lets go of the
    // pointer.
    down_.Remove(event.pointerId);
}

}  // namespace td::engine
