/*
 * Translates the engine's current input into the pointer list the interface reads. Install hands
 * Read to UiBackend as a callback; Read appends the mouse, then the touches, to the caller's
 * vector without clearing it.
 */
#include "engine/ui/InputPointerSource.h"

#include "engine/input/Input.h"
#include "engine/ui/UiBackend.h"

namespace td::engine {

void InputPointerSource::Install() {
    UiBackend::SetPointerSource(&InputPointerSource::Read);
}

void InputPointerSource::Read(std::vector<PointerState>& out) {
    PointerState mouse;
    mouse.id = PointerState::kMouse;
    mouse.position = glm::vec2(Input::mousePosition());
    mouse.pressedThisFrame = Input::GetMouseButtonDown(0);
    mouse.releasedThisFrame = Input::GetMouseButtonUp(0);
    // The release frame does not count as held, so held and releasedThisFrame are never both true,
    // as with the touches below.
    mouse.held = Input::GetMouseButton(0) && !mouse.releasedThisFrame;
    out.push_back(mouse);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        PointerState finger;
        finger.id = touch.fingerId;
        finger.position = touch.position;
        finger.pressedThisFrame = touch.phase == TouchPhase::Began;
        finger.releasedThisFrame = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        finger.held = !finger.releasedThisFrame;
        out.push_back(finger);
    }
}

}  // namespace td::engine
