#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PointerState.h"

namespace td::engine {

class GameObject;

// Turns this frame's pointers into widget events. Once per frame (early in Update, before the
// game's scripts) it lays the canvases out, reads the pointers from Input — the mouse with its
// primary button, and every touch — finds what each one is over, and calls the widgets'
// PointerHandler methods (enter, exit, down, up, click, drag; the rules are in PointerHandler.h).
// Each pointer is followed on its own: the mouse (-1) and every touch by its finger id. A touch
// that ends also leaves whatever it was over.
//
// Hit test: top-most first — the highest canvas, then the last drawn — the first graphic with
// raycastTarget whose rectangle holds the point, inside its masks, on an active object, enabled,
// and with no canvas group above it that stops raycasts. Interactable does not matter to
// hitting: a locked button still hides what is behind it.
//
// One per scene: the first becomes `current`; another logs a warning and stays disabled.
class EventSystem final : public ComponentT<EventSystem> {
  public:
    EventSystem() = default;
    // A copy follows no pointers yet.
    EventSystem(const EventSystem& other) : ComponentT<EventSystem>(other) {}

    static EventSystem* current() { return current_.get(); }

    // Whether the pointer (-1 the mouse, otherwise a finger id) was over a blocking interface
    // element when the event system last processed it this frame. False without an event
    // system or for a finger that is not touching.
    static bool IsPointerOverUI(int pointerId = PointerState::kMouse);
    // The top-most interface object that catches the pointer at a screen point, or null.
    static GameObject* Raycast(glm::vec2 screenPoint);
    // Every hit at a screen point, top-most first.
    static std::vector<GameObject*> RaycastAll(glm::vec2 screenPoint);

    // What the pointer is over and what it pressed, as last processed; null when none.
    GameObject* HoveredObject(int pointerId) const;
    GameObject* PressedObject(int pointerId) const;

    // One frame of pointer handling; Update calls it.
    void Process();

    void Awake() override;
    // Frames that are not drawn (a replay catching up) have nobody pointing at them.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    int ExecutionOrder() const override { return -1000; }

  private:
    // Each handler that heard an enter, with its object, so it hears exactly one exit.
    struct EnteredHandler {
        Ref<GameObject> object;
        Ref<Component> handler;
    };
    struct Pointer {
        int id = PointerState::kMouse;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool held = false;
        Ref<GameObject> hit;
        std::vector<Ref<GameObject>> hovered;  // the hit and its ancestors, the hit first
        std::vector<EnteredHandler> entered;
        Ref<GameObject> pressed;  // received the down
        std::vector<Ref<Component>> downHandlers;
        Ref<GameObject> clickCandidate;  // nearest click handler at the press
        Ref<GameObject> dragTarget;      // nearest drag handler at the press
        bool finished = false;           // a touch that lifted: forgotten after this frame
    };

    void ProcessPointer(Pointer& pointer, const PointerState& state, bool isNew);
    void UpdateHover(Pointer& pointer, GameObject* hit, const PointerEvent& event);
    void Release(Pointer& pointer, const PointerEvent& event, bool allowClick);
    void LeaveAll(Pointer& pointer, const PointerEvent& event);
    PointerEvent MakeEvent(const Pointer& pointer, glm::vec2 position, glm::vec2 delta) const;
    static void ReadPointers(std::vector<PointerState>& out);
    const Pointer* Find(int pointerId) const;

    std::vector<Pointer> pointers_;
    std::vector<PointerState> frame_;
    bool processing_ = false;
    bool leaveAfterProcess_ = false;  // disabled by a handler during Process

    static inline Ref<EventSystem> current_;
};

}  // namespace td::engine
