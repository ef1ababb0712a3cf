#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "engine/input/InputBackend.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace td::engine {

// The player's pointer, touches and keys as the game reads them during a frame. State changes
// only at the start of a frame (NewFrame), so every component sees the same picture all frame:
// "down" and "up" are true in the one frame where the change happened, "held" from the down
// frame up to the frame before the up.
//
// A control changes at most once per frame: when a press and its release (or a touch's begin and
// end) arrive between the same two frames, the release and every event after it wait for the
// next frame, so a quick tap is still seen as a down frame followed by an up frame.
//
// Axes are raw (no smoothing): "Horizontal" (A/D, Left/Right arrows) and "Vertical" (S/W,
// Down/Up arrows) give -1, 0 or 1; "Mouse X" and "Mouse Y" give the pointer's movement this frame
// in pixels x 0.1; "Mouse ScrollWheel" gives the wheel's notches this frame x 0.1.
//
// Touches do not move the mouse pointer or press mouse buttons: read both where both matter.
class Input {
  public:
    static constexpr int kMouseButtonCount = 8;

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();     // pixels, bottom-left origin; z is 0
    static glm::vec2 mouseScrollDelta();  // wheel notches this frame

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();      // some key is held
    static bool anyKeyDown();  // some key went down this frame

    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName) { return GetAxis(axisName); }
    // A key axis ("Horizontal", "Vertical") as a button: held while any of its keys is.
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);

    static int touchCount();
    // Touches in the order the fingers landed. An index out of range gives a touch with
    // fingerId -1 (and a warning).
    static Touch GetTouch(int index);
    static bool touchSupported();
    // Whether the player's fingers, not a mouse, are driving the pointer: true after a touch
    // until the mouse moves, clicks or scrolls, and before any pointer input on a device with
    // touch. The interface follows it (touch two-step, finger gestures of the camera).
    static bool PointerIsFinger();
    // Where the player points: the first finger while one is down (or lifting this frame),
    // otherwise the mouse pointer.
    static glm::vec3 pointerPosition();
    // The primary press ended this frame: the mouse's primary button came up, or the last finger
    // on the screen lifted.
    static bool PointerReleased();

    // Raw events for the next frame. Backends call this; so may tests, followed by NewFrame.
    static void Feed(const InputEvent& event);
    // Starts a frame: drops last frame's edges, ends lifted touches, applies the queued events.
    static void NewFrame();

    // Installs the backend and a frame-start hook on Engine::Tick that polls it and calls
    // NewFrame. Null removes the backend and the hook.
    static void SetBackend(std::unique_ptr<InputBackend> backend);
    static InputBackend* backend();

    // Everything released, no queued events, no backend (tests).
    static void Reset();

  private:
    static bool Apply(const InputEvent& event);  // false: the event must wait for the next frame
};

}  // namespace td::engine
