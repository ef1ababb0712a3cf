#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace td::engine {

// Shared part of the widgets the player operates (buttons, sliders): whether they accept input,
// which pointers are over and pressing them, and the colour tint that shows it on the target
// graphic (the graphic on the widget's own object when none is named). The event system pairs
// every enter with an exit and every accepted press with a release, so the state stays true
// across hiding and disabling.
class Selectable : public ComponentT<Selectable>, public PointerHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    static void Fields(FieldList<Selectable>& f);

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Its own flag and every canvas group above it allow input.
    bool IsInteractable() const;
    // Disabled when not interactable, Pressed while a pointer that pressed it is over it,
    // Highlighted while a pointer is over it, otherwise Normal.
    State CurrentState() const;
    // What the target graphic's colour is multiplied by now (white without a colour transition).
    glm::vec4 CurrentTint() const;
    Graphic* TargetGraphic() const;
    bool IsPointerInside() const { return !inside_.ids.empty(); }
    bool IsPressed() const { return CurrentState() == State::Pressed; }

    std::uint8_t HandledPointerEvents() const override { return kEnter | kExit | kDown | kUp; }
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    // A press counts only while interactable; the release of a counted press always arrives.
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  protected:
    // Pointer ids a widget is tracking. Run-time state only: a copy of the widget (Instantiate)
    // starts with none, as no pointer has touched it yet.
    struct PointerIds {
        std::vector<int> ids;
        PointerIds() = default;
        PointerIds(const PointerIds&) {}
        PointerIds& operator=(const PointerIds&) { return *this; }
        bool Has(int id) const;
        void Add(int id);
        void Remove(int id);
    };

    bool IsDown(int pointerId) const { return down_.Has(pointerId); }

  private:
    PointerIds inside_;  // over the widget
    PointerIds down_;    // pressed it (accepted) and still held
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::Selectable::Transition, "None", "ColorTint");
