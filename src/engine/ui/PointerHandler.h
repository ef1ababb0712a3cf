#pragma once

#include <cstdint>

#include "engine/ui/PointerEvent.h"

namespace td::engine {

// Implemented by widget components that react to pointers. The event system finds handlers
// on the objects under the pointer and calls them:
//   enter / exit  — every object from the hit upwards that the pointer came onto or left;
//                   each enter is paired with one exit, even if the object was hidden meanwhile;
//   down          — the nearest object (from the hit upwards) handling down;
//   up            — the object that received the down, wherever the pointer is now;
//   click         — on release, when the nearest click handler under the pointer is the one
//                   that was under it at the press;
//   drag          — while held and moving, the nearest drag handler found at the press.
class PointerHandler {
  public:
    enum Events : std::uint8_t { kEnter = 1, kExit = 2, kDown = 4, kUp = 8, kClick = 16, kDrag = 32 };

    virtual ~PointerHandler() = default;
    // Which of the calls below this handler wants.
    virtual std::uint8_t HandledPointerEvents() const = 0;

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace td::engine
