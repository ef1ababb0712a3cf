/*
 * Turns mouse, key or finger input into pans, orbits and zooms of a rig whose first child is the
 * camera, at a negative local z. Start finds that child and frames the level; Update then reads
 * one kind of input per frame. Both kinds feed the same Pan, Orbit and ApplyZoom. Player movement
 * sets movedByPlayer, which ends the automatic reframing. currentZoom is the wanted z, and
 * ApplyZoom eases the camera towards it over several frames.
 */
#include "interface/CameraControl.h"

#include <cmath>

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace td {

using namespace engine;

// Run-time state such as currentZoom and movedByPlayer is left out, so it begins at the header's
// defaults.
void CameraControl::Fields(FieldList<CameraControl>& f) {
    f.Add("useTouchInput", &CameraControl::useTouchInput);
    f.Add("enableZoom", &CameraControl::enableZoom);
    f.Add("enableRotate", &CameraControl::enableRotate);
    f.Add("scrollKey", &CameraControl::scrollKey);
    f.Add("scrollCursorDrag", &CameraControl::scrollCursorDrag);
    f.Add("scrollCursorOnEdge", &CameraControl::scrollCursorOnEdge);
    f.Add("scrollCursorOnEdgeTH", &CameraControl::scrollCursorOnEdgeTH);
    f.Add("avoidClipping", &CameraControl::avoidClipping);
    f.Add("scrollSpeed", &CameraControl::scrollSpeed);
    f.Add("zoomSpeed", &CameraControl::zoomSpeed);
    f.Add("rotateSpeed", &CameraControl::rotateSpeed);
    f.Add("enablePositionLimit", &CameraControl::enablePositionLimit);
    f.Add("minPosX", &CameraControl::minPosX);
    f.Add("maxPosX", &CameraControl::maxPosX);
    f.Add("minPosZ", &CameraControl::minPosZ);
    f.Add("maxPosZ", &CameraControl::maxPosZ);
    f.Add("minZoomDistance", &CameraControl::minZoomDistance);
    f.Add("maxZoomDistance", &CameraControl::maxZoomDistance);
    f.Add("minRotateAngle", &CameraControl::minRotateAngle);
    f.Add("maxRotateAngle", &CameraControl::maxRotateAngle);
    f.Add("showGizmo", &CameraControl::showGizmo);
    f.Add("frameAtStart", &CameraControl::frameAtStart);
}

// Searches again whenever the kept reference is empty, and still returns null when there is no
// main camera.
Camera* CameraControl::GetMainCam() {
    if (!mainCam.get()) InitMainCamera();
    return mainCam.get();
}

void CameraControl::InitMainCamera() {
    mainCam = Camera::main();
    if (!mainCam.get()) Log::Warning("INTERFACE: Main camera not found");
}

// Without an event system nothing counts as interface, so presses reach the map.
bool CameraControl::IsCursorOnUI(int inputID) {
    if (!EventSystem::current()) return false;
    return EventSystem::IsPointerOverUI(inputID);
}

bool CameraControl::TakesFingers() const {
    // A phone's resting pointer is no mouse in a corner: fingers never edge-scroll the map.
    return useTouchInput || Input::PointerIsFinger();
}

float CameraControl::GetdeltaT() {
    return Time::fixedDeltaTime();
}

void CameraControl::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    thisT = transform();
}

void CameraControl::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void CameraControl::Start() {
    if (transform()->childCount() > 0) {
        camT = transform()->GetChild(0);
        // The z placed in the scene is the first zoom target; a successful framing below replaces
        // it.
        currentZoom = camT->localPosition.z;
    } else {
        Log::Warning("INTERFACE: CameraControl has no camera child; zoom is off");
    }
    // Without this, the first mouse delta would be the whole distance from the origin.
    lastMousePos = Input::mousePosition();
    FrameForScreen();
}

// Needs camT, so Start calls it after finding the child. The size is stored even when Apply finds
// no route to frame, which keeps Update from retrying every frame.
void CameraControl::FrameForScreen() {
    if (!frameAtStart || !camT.get()) return;
    framedScreen = {Screen::width(), Screen::height()};
    framing = CameraFraming::Apply(*this);
}

void CameraControl::Update() {
    RenderSettings::skybox().SetFloat("_Rotation", 2.0f * Time::time());
    // Comes before the input, so a gesture in the same frame moves the new framing instead of
    // being overwritten by it.
    if (!movedByPlayer && glm::vec2(Screen::width(), Screen::height()) != framedScreen) FrameForScreen();
    if (TakesFingers())
        TouchInput();
    else
        MouseKeyboardInput();
}

namespace {
// Euler angles of the rig with pitch and yaw in -180..180, so limits compare as intended.
glm::vec3 SignedEuler(const glm::quat& q) {
    glm::vec3 e = EulerAngles(q);
    // 350 becomes -10, and -180 becomes 180. Left at 350, that pitch would clamp to maxRotateAngle
    // instead of minRotateAngle.
    for (int i = 0; i < 3; i++) {
        while (e[i] > 180.0f) e[i] -= 360.0f;
        while (e[i] <= -180.0f) e[i] += 360.0f;
    }
    return e;
}
}  // namespace

// Pitch is clamped, yaw turns freely and roll is reset to 0. With the default limits, a pitch of
// 85 plus 10 stops at 89. minRotateAngle must not exceed maxRotateAngle, as std::clamp requires.
void CameraControl::Orbit(float dPitch, float dYaw) {
    movedByPlayer = true;
    const glm::vec3 e = SignedEuler(transform()->localRotation);
    const float pitch = std::clamp(e.x + dPitch, minRotateAngle, maxRotateAngle);
    transform()->localRotation = Euler(pitch, e.y + dYaw, 0.0f);
}

// Uses only the rig's yaw, so its tilt neither changes the height nor shortens the step. With
// scrollSpeed 5 and a frame of 0.02 s, dx = 1 moves the rig 0.1 units.
void CameraControl::Pan(float dx, float dz) {
    movedByPlayer = true;
    const float yaw = SignedEuler(transform()->rotation()).y;
    const glm::quat heading = Euler(0.0f, yaw, 0.0f);
    const glm::vec3 right = heading * glm::vec3(1, 0, 0);
    const glm::vec3 forward = heading * glm::vec3(0, 0, 1);
    const float step = scrollSpeed * Time::unscaledDeltaTime();
    glm::vec3 pos = transform()->position() + (right * dx + forward * dz) * step;
    // The limits lie along the world's axes, not the heading's. CameraFraming::Apply replaces them
    // with the map's extent when it finds a camera and a route.
    if (enablePositionLimit) {
        pos.x = std::clamp(pos.x, minPosX, maxPosX);
        pos.z = std::clamp(pos.z, minPosZ, maxPosZ);
    }
    transform()->SetPosition(pos);
}

void CameraControl::MouseKeyboardInput() {
    const glm::vec3 mouse = Input::mousePosition();
    // Updated even with no button held, so a drag starts from one frame's motion and not from a
    // jump.
    mouseDeltaPos = mouse - lastMousePos;
    lastMousePos = mouse;

    if (enableRotate) {
        // The press must begin off the interface; after that the drag goes on even when the
        // pointer crosses it.
        if (Input::GetMouseButtonDown(1) && !IsCursorOnUI(-1)) dragRotating = true;
        if (Input::GetMouseButton(1) && dragRotating)
            Orbit(-rotateSpeed * mouseDeltaPos.y, rotateSpeed * mouseDeltaPos.x);
        // Testing the held state as well keeps a missed release from leaving the drag on.
        if (Input::GetMouseButtonUp(1) || !Input::GetMouseButton(1)) dragRotating = false;
    }

    if ((scrollKey || scrollCursorDrag || scrollCursorOnEdge) && scrollSpeed != 0) {
        // The sources overwrite each other and do not add up: a drag replaces both key axes, an
        // edge only its own.
        float dx = 0, dz = 0;
        if (scrollKey) {
            if (Input::GetButton("Horizontal")) dx = Input::GetAxisRaw("Horizontal");
            if (Input::GetButton("Vertical")) dz = Input::GetAxisRaw("Vertical");
        }
        if (scrollCursorDrag) {
            if (Input::GetMouseButtonDown(0) && !IsCursorOnUI(-1)) dragScrolling = true;
            // The frame of the press is skipped, as its delta holds motion from before the button
            // went down.
            if (Input::GetMouseButton(0) && dragScrolling && !Input::GetMouseButtonDown(0)) {
                // The minus signs make the map follow the pointer: 20 pixels to the right give dx
                // = -2, and the rig moves left.
                dx = -0.1f * mouseDeltaPos.x;
                dz = -0.1f * mouseDeltaPos.y;
            }
            if (!Input::GetMouseButton(0)) dragScrolling = false;
        }
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // Only a pointer on the view scrolls it: one outside the window may last have been seen
        // on its edge.
        const bool onView = mouse.x >= 0 && mouse.y >= 0 && mouse.x <= w && mouse.y <= h;
        if (scrollCursorOnEdge && onView) {
            if (mouse.x >= w - scrollCursorOnEdgeTH)
                dx = 1;
            else if (mouse.x <= scrollCursorOnEdgeTH)
                dx = -1;
            if (mouse.y >= h - scrollCursorOnEdgeTH)
                dz = 1;
            else if (mouse.y <= scrollCursorOnEdgeTH)
                dz = -1;
        }
        // Pan sets movedByPlayer, so calling it with zeros would stop the reframing without any
        // player movement.
        if (dx != 0 || dz != 0) Pan(dx, dz);
    }

    if (enableZoom) {
        const float wheel = Input::GetAxis("Mouse ScrollWheel");
        if (wheel != 0) {
            movedByPlayer = true;
            // The z is negative, so the limits swap places: distances 8 to 30 allow -30 to -8. A
            // positive wheel value brings the camera nearer.
            currentZoom = std::clamp(currentZoom + wheel * zoomSpeed, -maxZoomDistance, -minZoomDistance);
        }
        ApplyZoom();
    }
}

void CameraControl::TouchInput() {
    const int count = Input::touchCount();
    if (scrollCursorDrag && scrollSpeed != 0) {
        if (count >= 1) {
            const Touch t = Input::GetTouch(0);
            // A second finger suspends the pan but leaves dragScrolling set, so the pan can resume
            // when one finger remains.
            if (t.phase == TouchPhase::Began && !IsCursorOnUI(0))
                dragScrolling = true;
            else if (dragScrolling && count == 1 && t.phase != TouchPhase::Ended &&
                     t.phase != TouchPhase::Canceled)
                Pan(-0.1f * t.deltaPosition.x, -0.1f * t.deltaPosition.y);
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragScrolling = false;
        } else {
            dragScrolling = false;
        }
    }
    const bool twoFingers = count == 2;
    const Touch t0 = twoFingers ? Input::GetTouch(0) : Touch{},
                t1 = twoFingers ? Input::GetTouch(1) : Touch{};
    if (enableZoom) {
        const glm::vec2 q0 = t0.position - t0.deltaPosition, q1 = t1.position - t1.deltaPosition;
        const bool closeAngle = twoFingers && glm::length(q0) > 0 && glm::length(q1) > 0 &&
                                Angle(glm::vec3(q0, 0.0f), glm::vec3(q1, 0.0f)) < 15.0f;
        if (closeAngle) {
            movedByPlayer = true;
            const float change = glm::distance(q0, q1) - glm::distance(t0.position, t1.position);
            currentZoom =
                std::clamp(currentZoom + change * zoomSpeed * 0.1f, -maxZoomDistance, -minZoomDistance);
        }
        // Every frame, not only while pinching: the camera finishes its approach after the
        // fingers lift, and obstacles are avoided without any touch.
        ApplyZoom();
    }
    if (enableRotate && twoFingers) {
        // Averages the two directions of movement, each at unit length: fingers moving together
        // give length 1, opposite ones cancel out. A still finger is left out because a zero
        // vector cannot be normalised.
        glm::vec2 v(0.0f);
        if (glm::length(t0.deltaPosition) > 0) v += glm::normalize(t0.deltaPosition);
        if (glm::length(t1.deltaPosition) > 0) v += glm::normalize(t1.deltaPosition);
        v *= 0.5f;
        if (v != glm::vec2(0.0f)) Orbit(-v.y * rotateSpeed, v.x * rotateSpeed);
    }
}

// Moves the camera towards currentZoom, or in front of an obstacle between it and the rig.
// currentZoom keeps the wanted distance while blocked, so the camera goes back once the way is
// clear.
void CameraControl::ApplyZoom() {
    Transform* cam = camT.get();
    if (!cam) return;
    if (avoidClipping) {
        const glm::vec3 dir = transform()->TransformDirection(glm::vec3(0, 0, currentZoom));
        const float dist = std::abs(currentZoom);
        RaycastHit hit;
        // dist is tested first, so a zero direction is never normalised.
        hasObstacle = dist > 0 && Physics::Raycast(Ray(transform()->position(), glm::normalize(dir)), dist,
                                                   LayerMask::All(), &hit);
        if (hasObstacle) {
            // Stops at 85% of the way to the hit: an obstacle at 10 gives z = -8.5. In a frame of
            // 0.02 s the rate of 50 closes the whole gap, while the free approach below covers 8%
            // of it. This branch may come nearer than minZoomDistance.
            const float z =
                Lerp(cam->localPosition.z, -0.85f * hit.distance, Clamp01(50.0f * Time::deltaTime()));
            cam->localPosition.z = z;
            return;
        }
    }
    // A zoom taken from the scene has not passed the clamps in the input methods.
    currentZoom = std::clamp(currentZoom, -maxZoomDistance, -minZoomDistance);
    cam->localPosition.z = Lerp(cam->localPosition.z, currentZoom, Clamp01(4.0f * Time::deltaTime()));
}

TD_REGISTER_COMPONENT(CameraControl);

// OnDestroy does not touch mainCam, so the static reference is emptied here.
TD_PROCESS_RESET(ResetCameraControl) {
    CameraControl::mainCam = {};
    CameraControl::instance = {};
}

}  // namespace td
