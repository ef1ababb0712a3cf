#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

namespace td::engine {

class RectTransform;

// A row the player swipes sideways. The object's first child is the content, held at the row's
// left edge and moved left and right by drags within its bounds; when the press ends it settles
// on a multiple of `step`, so a row of equal cells `step` apart shows whole cells. Content that
// fits is centred and does not move. Put a RectMask on the same object to cut off what is
// scrolled out. Presses on the content's buttons still reach them (the buttons take the press,
// the row only the drag): Swiped tells them whether the press turned into a swipe, so a swipe
// does not also count as a tap.
class ScrollRow final : public ComponentT<ScrollRow>, public PointerHandler {
  public:
    static void Fields(FieldList<ScrollRow>& f);

    float step = 0.0f;    // canvas units; 0 settles anywhere
    float offset = 0.0f;  // run-time: how far the content is moved left, canvas units

    // Once the pointer has moved this far (screen pixels) since the press, the press is a swipe
    // if it went mostly along the row; one that went mostly across it never scrolls the row.
    static constexpr float kSwipePixels = 24.0f;

    // Whether the latest press on the row (still held, or the last, once released) became a swipe.
    bool Swiped() const { return swiped_; }
    // How far the content can move: its width less the row's, never below 0.
    float Range() const;

    std::uint8_t HandledPointerEvents() const override { return kDrag; }
    void OnDrag(const PointerEvent& event) override;

    // Notices presses and releases, settles, and places the content before the canvas lays
    // the frame out.
    void LateUpdate() override;
    int ExecutionOrder() const override { return 900; }

    // Places the content for the present offset now.
    void Apply();

  private:
    RectTransform* Content() const;
    float CanvasScale() const;
    bool PointerHeld() const;
    void WatchPresses();

    bool swiped_ = false;
    bool decided_ = false;
    bool pressed_ = false;  // a press that began on the row is held
    int pointer_ = -1;
    glm::vec2 travelled_{0.0f};  // screen pixels along and across the row since the press
};

}  // namespace td::engine
