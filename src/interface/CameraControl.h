#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/CameraFraming.h"

namespace td {

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// Moves the level's camera rig: pan, zoom (the first child's local z) and orbit, by mouse and
// keyboard or by touch. Pans run on real time so the map can be looked over while paused.
class CameraControl : public engine::ComponentT<CameraControl> {
  public:
    static void Fields(engine::FieldList<CameraControl>& f);

    bool useTouchInput = false;
    bool enableZoom = true;
    bool enableRotate = true;
    bool scrollKey = true;
    bool scrollCursorDrag = true;
    bool scrollCursorOnEdge = true;
    float scrollCursorOnEdgeTH = 10;
    bool avoidClipping = false;
    bool hasObstacle = false;  // run-time
    float scrollSpeed = 5;
    float zoomSpeed = 5;
    float rotateSpeed = 1;
    bool enablePositionLimit = true;
    float minPosX = -10, maxPosX = 10;
    float minPosZ = -10, maxPosZ = 10;
    float minZoomDistance = 8, maxZoomDistance = 30;
    float minRotateAngle = 10, maxRotateAngle = 89;
    float currentZoom = 0;
    engine::Ref<engine::Transform> camT, thisT;
    glm::vec3 lastMousePos{0.0f}, mouseDeltaPos{0.0f};
    bool dragRotating = false, dragScrolling = false;
    bool showGizmo = true;
    // Frame the level at start (CameraFraming.h). Until the player moves the camera, it is
    // framed again when the screen changes (a phone turned round).
    bool frameAtStart = true;
    CameraFraming framing;         // run-time: the last framing
    bool movedByPlayer = false;    // run-time
    glm::vec2 framedScreen{0.0f};  // run-time: the screen size of the last framing

    static inline engine::Ref<engine::Camera> mainCam;
    static inline engine::Ref<CameraControl> instance;

    static engine::Camera* GetMainCam();
    static void InitMainCamera();
    static bool IsCursorOnUI(int inputID);
    static float GetdeltaT();
    // Finger gestures or mouse and keys: the scene's setting, or fingers whenever the player's
    // pointer is a finger (Input::PointerIsFinger), so a laptop with a touch screen follows
    // whichever it is given.
    bool TakesFingers() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MouseKeyboardInput();
    void TouchInput();
    void Pan(float dx, float dz);
    void Orbit(float dPitch, float dYaw);
    void ApplyZoom();
    void FrameForScreen();
};

}  // namespace td
