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

namespace {
void AddOnce(std::vector<int>& ids, int id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}
void Remove(std::vector<int>& ids, int id) { std::erase(ids, id); }
}  // namespace

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::IsDown(int pointerId) const {
    return std::find(down_.begin(), down_.end(), pointerId) != down_.end();
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    for (int id : down_)
        if (std::find(inside_.begin(), inside_.end(), id) != inside_.end()) return State::Pressed;
    return inside_.empty() ? State::Normal : State::Highlighted;
}

glm::vec4 Selectable::CurrentTint() const {
    if (transition != Transition::ColorTint) return glm::vec4(1.0f);
    glm::vec4 tint = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal: tint = colors.normalColor; break;
        case State::Highlighted: tint = colors.highlightedColor; break;
        case State::Pressed: tint = colors.pressedColor; break;
        case State::Disabled: tint = colors.disabledColor; break;
    }
    return glm::clamp(tint * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

Graphic* Selectable::TargetGraphic() const {
    if (targetGraphic.IsAssigned()) return targetGraphic.get();
    return GetComponent<Graphic>();
}

void Selectable::OnPointerEnter(const PointerEvent& event) { AddOnce(inside_, event.pointerId); }

void Selectable::OnPointerExit(const PointerEvent& event) { Remove(inside_, event.pointerId); }

void Selectable::OnPointerDown(const PointerEvent& event) {
    if (IsInteractable()) AddOnce(down_, event.pointerId);
}

void Selectable::OnPointerUp(const PointerEvent& event) { Remove(down_, event.pointerId); }

}  // namespace td::engine
