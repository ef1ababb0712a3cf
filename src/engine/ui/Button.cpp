/*
 * Forwards pointer events to Selectable, then raises the button's own events, keeping in armed_
 * which pointers may still click.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"

namespace td::engine {

TD_REGISTER_COMPONENT(Button);

void Button::OnPointerEnter(const PointerEvent& event) {
    Selectable::OnPointerEnter(event);
    onPointerEnter.Invoke(event);
}

void Button::OnPointerExit(const PointerEvent& event) {
    Selectable::OnPointerExit(event);
    onPointerExit.Invoke(event);
}

void Button::OnPointerDown(const PointerEvent& event) {
    // Dropped before the interactable test, so a refused press also clears an arm left by an
    // earlier press that ended without a click.
    armed_.Remove(event.pointerId);
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(event);
    armed_.Add(event.pointerId);
    onPointerDown.Invoke(event);
}

void Button::OnPointerUp(const PointerEvent& event) {
    if (!IsDown(event.pointerId)) return;
    Selectable::OnPointerUp(event);
    onPointerUp.Invoke(event);
}

void Button::OnPointerClick(const PointerEvent& event) {
    // The arm is used up before onClick runs, so one accepted press gives at most one click.
    const bool armed = armed_.Has(event.pointerId);
    armed_.Remove(event.pointerId);
    if (armed && IsInteractable()) onClick.Invoke();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace td::engine
