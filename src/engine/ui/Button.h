#pragma once

#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace td::engine {

// A pressable widget. onClick runs when a pointer is pressed and released over the button while
// it is interactable. The pointer callbacks report every pointer that comes onto or leaves the
// button (also while it is not interactable, so a tooltip can explain why), and the presses it
// accepts with their releases.
class Button final : public ComponentT<Button, Selectable> {
  public:
    UiEvent<> onClick;
    UiEvent<const PointerEvent&> onPointerEnter;
    UiEvent<const PointerEvent&> onPointerExit;
    UiEvent<const PointerEvent&> onPointerDown;
    UiEvent<const PointerEvent&> onPointerUp;

    std::uint8_t HandledPointerEvents() const override { return kEnter | kExit | kDown | kUp | kClick; }
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

    // What a click does, from code (a keyboard shortcut): runs onClick if interactable.
    void Press();

  private:
    PointerIds armed_;  // pointers whose accepted press may still become a click
};

}  // namespace td::engine
