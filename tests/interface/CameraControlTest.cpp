/*
 * Drives a camera rig with scripted keyboard, mouse and touch events, runs a fixed number of
 * frames and checks where the rig and its camera end up. A test queues its events by frame number,
 * builds the rig through MakeRig, sets the control's options before the first frame and then steps
 * time with Frames, at 20 ms a frame. Panning and orbiting change the rig's own transform, while
 * zoom and obstacle avoidance move the child camera along its local z axis. Tests that loop over
 * cases reset the process state first, so that no case inherits the pose or input of the one
 * before.
 */
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "interface/CameraControl.h"
#include "interface/InterfaceFixture.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class CameraControlTest : public InterfaceTest {
  protected:
    // A rig at the origin pitched 45 degrees with its camera 15 units back.
    CameraControl* MakeRig() {
        GameObject* rig = World::CreateGameObject("CameraRig");
        rig->transform()->localRotation = Euler(45, 0, 0);
        GameObject* cam = World::CreateGameObject("Main Camera");
        // The camera hangs under the rig, so its local z of -15 is the zoom distance with a minus
        // sign: larger distances are more negative. MakeRig never fills camT, yet the tests read
        // it after running frames, so the control has to find this child by itself.
        cam->transform()->SetParent(rig->transform(), false);
        cam->transform()->localPosition = {0, 0, -15};
        cam->AddComponent<Camera>();
        auto* control = rig->AddComponent<CameraControl>();
        return control;
    }
    // Brings the pitch into -180 to 180 so that it can be compared with the limits directly: an
    // angle read as 350 becomes -10, while 45 stays 45.
    static float Pitch(const CameraControl* c) {
        float x = EulerAngles(c->transform()->localRotation).x;
        return x > 180 ? x - 360 : x;
    }
    // The centre of a 1366 x 768 screen. Tests park the pointer here on frame 0 to keep edge
    // scrolling from adding its own movement to what they measure.
    static constexpr glm::vec2 kMiddle{683, 384};
};

TEST_F(CameraControlTest, KeyboardPanStopsAtThePositionLimits) {
    const struct {
        KeyCode key;
        glm::vec3 end;
    } cases[] = {{KeyCode::RightArrow, {10, 0, 0}},
                 {KeyCode::LeftArrow, {-10, 0, 0}},
                 {KeyCode::UpArrow, {0, 0, 10}},
                 {KeyCode::DownArrow, {0, 0, -10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KeyCodeName(c.key)));
        ResetProcessState();
        // The resolution is set again after each reset because the pointer positions are worked
        // out for this size.
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        // The key goes down on frame 1 and is held for 400 frames, long enough to run into the
        // limit and keep pushing against it.
        script.At(0, InputEvent::PointerMove(kMiddle)).KeyPress(1, c.key, 400);
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        Frames(100);  // two seconds at 5 units per second: 10 units
        const glm::vec3 halfway = rig->transform()->position();
        // The first frame has no key, so 99 frames of 0.02 s at 5 units per second give 9.9 units.
        // The length is used because the direction differs from case to case.
        EXPECT_NEAR(glm::length(halfway), 9.9f, 0.3f) << "moving at scrollSpeed per real second";
        Frames(300);
        const glm::vec3 p = rig->transform()->position();
        // Another 300 frames would carry the rig some 30 units further, so landing on 10 within
        // 1e-4 shows that the limit clamps the position exactly.
        EXPECT_NEAR(p.x, c.end.x, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "pitch never tilts the pan";
        EXPECT_NEAR(p.z, c.end.z, 1e-4f);
    }
}

TEST_F(CameraControlTest, EdgeScrollingPansOnlyNearTheEdge) {
    const struct {
        glm::vec2 pointer;
        // The sign of the expected movement along x. The outer pointers lie 5 pixels from the left
        // and right edges (1366 - 5 = 1361), and the middle one must leave the rig where it is.
        float dx;
    } cases[] = {{{5, 384}, -1}, {{683, 384}, 0}, {{1361, 384}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x);
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        script.At(0, InputEvent::PointerMove(c.pointer));
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        Frames(51);  // the first frame places the pointer; then one second
        // Fifty frames of 0.02 s at 5 units per second make 5 units. The tolerance of 0.15 covers
        // one and a half frames of movement.
        EXPECT_NEAR(rig->transform()->position().x, c.dx * 5.0f, 0.15f);
        EXPECT_NEAR(rig->transform()->position().z, 0.0f, 1e-4f);
    }
}

TEST_F(CameraControlTest, PansRunWhileThePauseHoldsTheGameClock) {
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(kMiddle)).KeyPress(1, KeyCode::RightArrow, 60);
    Script(std::move(script));
    CameraControl* rig = MakeRig();
    // With a scale of zero, any pan computed from scaled time would add nothing, so movement here
    // proves that the control uses real time.
    Time::SetTimeScale(0);
    Frames(30);
    // About 29 frames with the key down give 2.9 units, and the bound of 2 leaves room for a few
    // frames more or less.
    EXPECT_GT(rig->transform()->position().x, 2.0f);
    Time::SetTimeScale(1);
}

TEST_F(CameraControlTest, OrbitDragKeepsPitchWithinItsLimitsAndLeavesYawFree) {
    ScriptedInput script;
    // The button goes down one frame before the first move, so the whole path from the middle
    // counts as drag.
    script.At(0, InputEvent::PointerMove(kMiddle)).At(1, InputEvent::ButtonDown(1));
    // Drag up far (pitch down towards 10) and right (yaw grows freely).
    for (int f = 2; f < 40; f++)
        script.At(f, InputEvent::PointerMove(kMiddle + glm::vec2((f - 1) * 10, (f - 1) * 5)));
    script.At(40, InputEvent::ButtonUp(1));
    // These moves go the opposite way with the button up. If the drag were still active, they
    // would raise the pitch above 10 again.
    for (int f = 41; f < 80; f++)
        script.At(f, InputEvent::PointerMove(kMiddle + glm::vec2(0, -(f - 40) * 8)));
    Script(std::move(script));
    CameraControl* rig = MakeRig();
    // Runs frames 0 to 40, which includes the release. The last drag position is 380 pixels right
    // and 190 up, and 45 - 190 lies far below the lower limit of 10.
    Frames(41);
    EXPECT_NEAR(Pitch(rig), 10.0f, 1e-3f);
    const float yaw = EulerAngles(rig->transform()->localRotation).y;
    // Both sides are reduced to one turn before comparing, because yaw has no limit and may be
    // reported in another range. The expected 380 degrees become 20.
    EXPECT_NEAR(std::fmod(yaw + 720.0f, 360.0f), std::fmod(380.0f + 360.0f, 360.0f), 0.5f)
        << "380 pixels right turn the rig 380 degrees";
    Frames(40);
    EXPECT_NEAR(Pitch(rig), 10.0f, 1e-3f) << "moving after the release turns nothing";

    // The second script numbers its frames from 0 again and acts on the same rig, which still has
    // a pitch of 10. Dragging down 380 pixels would add 380 degrees, so the pitch crosses its
    // whole range and stops at 89.
    ScriptedInput down;
    down.At(0, InputEvent::PointerMove(kMiddle)).At(1, InputEvent::ButtonDown(1));
    for (int f = 2; f < 40; f++) down.At(f, InputEvent::PointerMove(kMiddle - glm::vec2(0, (f - 1) * 10)));
    Script(std::move(down));
    Frames(41);
    EXPECT_NEAR(Pitch(rig), 89.0f, 1e-3f);
}

TEST_F(CameraControlTest, WheelZoomStaysBetweenTheDistanceLimits) {
    const struct {
        float notches;
        // One notch is worth 0.5 units, so 40 notches ask for 20: from 15 that would be 5 inwards
        // or 35 outwards, and the limits turn these into 8 and 30. The single notch stays inside
        // the range and checks the step itself.
        float distance;
    } cases[] = {{+40, 8}, {-40, 30}, {+1, 15 - 0.5f}};  // a notch is 0.1 of the axis
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notches);
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        script.At(0, InputEvent::PointerMove(kMiddle)).At(2, InputEvent::Wheel({0, c.notches}));
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        Frames(400);
        // currentZoom is the target and must be exact, while the camera only eases towards it.
        // That is why 400 frames run first and the camera gets the wider tolerance.
        EXPECT_NEAR(rig->currentZoom, -c.distance, 1e-3f);
        EXPECT_NEAR(rig->camT->localPosition.z, -c.distance, 0.01f) << "the camera approaches the target";
    }
}

TEST_F(CameraControlTest, PinchZoomFollowsTheFingersWithinTheDistanceLimits) {
    const glm::vec2 diagonal = glm::normalize(glm::vec2(1, 1));
    const struct {
        const char* name;
        glm::vec2 still, moving;  // where the two fingers land
        float spread;             // change of their distance per frame, along the moving finger's line
        float zoom;               // currentZoom after five frames of it
    } cases[] = {
        // Fingers on one line through the screen origin meet the 15-degree condition. Each pixel of
        // spread moves the target by zoomSpeed x 0.1 = 0.5 units.
        {"apart a little: farther", diagonal * 300.0f, diagonal * 600.0f, 4, -15 - 5 * 4 * 0.5f},
        {"apart a lot: stops at the farthest", diagonal * 300.0f, diagonal * 600.0f, 40, -30},
        {"together a lot: stops at the nearest", diagonal * 300.0f, diagonal * 600.0f, -40, -8},
        {"more than 15 degrees apart: ignored", {600, 100}, {100, 600}, 40, -15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        glm::vec2 b = c.moving;
        // Moving along the line between the fingers turns the spread fully into a change of
        // distance and keeps diagonal fingers on their diagonal. Closing by 40 a frame leaves 300
        // - 200 = 100 pixels, so the fingers never cross.
        const glm::vec2 away = glm::normalize(c.moving - c.still);
        script.At(1, InputEvent::TouchBegin(0, c.still)).At(1, InputEvent::TouchBegin(1, b));
        for (int f = 2; f < 7; f++) {
            b += away * c.spread;
            script.At(f, InputEvent::TouchMove(1, b));
        }
        script.At(7, InputEvent::TouchEnd(0, c.still)).At(7, InputEvent::TouchEnd(1, b));
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        rig->useTouchInput = true;
        // Rotation and drag panning also react to touches, so both are turned off to leave the
        // pinch alone at work.
        rig->enableRotate = false;
        rig->scrollCursorDrag = false;
        Frames(8);
        EXPECT_NEAR(rig->currentZoom, c.zoom, 1e-3f);
        Frames(300);
        // Lifting both fingers must not change the target, even though the camera is still
        // travelling towards it.
        EXPECT_NEAR(rig->currentZoom, c.zoom, 1e-3f);
        EXPECT_NEAR(rig->camT->localPosition.z, c.zoom, 0.01f)
            << "the camera keeps approaching after the lift";
    }
}

TEST_F(CameraControlTest, OneFingerDragPansTheRigUnlessItStartsOnTheInterface) {
    const struct {
        const char* name;
        float yaw;
        glm::vec2 start, step;  // where the finger lands and its movement per frame
        glm::vec3 end;          // the rig after ten steps
    } cases[] = {
        // Each pixel moves the map 0.1 x scrollSpeed per second the other way: ten frames of
        // 20 ms and 10 pixels make one unit.
        {"right", 0, {683, 384}, {10, 0}, {-1, 0, 0}},
        {"up", 0, {683, 384}, {0, 10}, {0, 0, -1}},
        {"right with the rig turned east", 90, {683, 384}, {10, 0}, {0, 0, 1}},
        {"starting on a button", 0, {100, 50}, {10, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        GameObject* canvas = MakeCanvas();
        // The button is present in every case but only the last touch lands inside its 200 x 100
        // area, so a canvas by itself must not block panning.
        MakeButton(canvas, "Button", {0, 0}, {200, 100});
        ScriptedInput script;
        glm::vec2 at = c.start;
        script.At(1, InputEvent::TouchBegin(0, at));
        for (int f = 2; f <= 11; f++) {
            at += c.step;
            script.At(f, InputEvent::TouchMove(0, at));
        }
        script.At(12, InputEvent::TouchEnd(0, at));
        for (int f = 20; f <= 25; f++) script.At(f, InputEvent::PointerMove(kMiddle));  // no finger: no pan
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        rig->useTouchInput = true;
        rig->transform()->localRotation = Euler(45, c.yaw, 0);
        Frames(30);
        const glm::vec3 p = rig->transform()->position();
        EXPECT_NEAR(p.x, c.end.x, 1e-3f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << "pitch never tilts the pan";
        EXPECT_NEAR(p.z, c.end.z, 1e-3f);
    }
}

TEST_F(CameraControlTest, TwoFingerOrbitKeepsPitchWithinItsLimits) {
    const struct {
        const char* name;
        glm::vec2 step;  // movement of both fingers per frame
        int frames;
        float pitch, yawTurn;
    } cases[] = {
        // Moving both fingers turns the rig by rotateSpeed per frame along their direction.
        {"up a little", {0, 10}, 20, 25, 0},
        {"up far: flattest", {0, 10}, 50, 10, 0},
        {"down far: steepest", {0, -10}, 50, 89, 0},
        {"right", {10, 0}, 30, 45, 30},
        {"left", {-10, 0}, 30, 45, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        glm::vec2 a{400, 300}, b{800, 300};
        script.At(1, InputEvent::TouchBegin(0, a)).At(1, InputEvent::TouchBegin(1, b));
        for (int f = 2; f < 2 + c.frames; f++) {
            a += c.step;
            // Both fingers take the same step, so their distance stays 400 pixels and the pinch
            // has nothing to measure.
            b += c.step;
            script.At(f, InputEvent::TouchMove(0, a)).At(f, InputEvent::TouchMove(1, b));
        }
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        rig->useTouchInput = true;
        rig->scrollCursorDrag = false;
        Frames(c.frames + 3);
        EXPECT_NEAR(Pitch(rig), c.pitch, 1e-2f);
        const float yaw = EulerAngles(rig->transform()->localRotation).y;
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), std::fmod(c.yawTurn + 360.0f, 360.0f), 1e-2f);
        EXPECT_NEAR(rig->currentZoom, -15.0f, 1e-4f) << "fingers moving together do not pinch";
    }
}

TEST_F(CameraControlTest, AnObstacleBetweenRigAndCameraPullsTheCameraInFrontOfIt) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch input" : "mouse input");
        ResetProcessState();
        Screen::SetResolution(1366, 768);
        ScriptedInput script;
        script.At(0, InputEvent::PointerMove(kMiddle));
        Script(std::move(script));
        CameraControl* rig = MakeRig();
        rig->transform()->localRotation = Euler(0, 0, 0);  // looking along +z, the camera behind on -z
        rig->avoidClipping = true;
        rig->useTouchInput = touch;
        GameObject* wall = World::CreateGameObject("Wall");
        wall->transform()->SetPosition({0, 0, -6});
        // Scaled to 2 in depth around z = -6, the wall reaches from -7 to -5. The face nearest the
        // rig is therefore 5 units away, and the camera stops at 0.85 of that, at 4.25.
        wall->transform()->localScale = {4, 4, 2};
        wall->AddComponent<BoxCollider>();
        Frames(3);
        EXPECT_TRUE(rig->hasObstacle);
        EXPECT_NEAR(rig->camT->localPosition.z, -0.85f * 5.0f, 1e-3f) << "in front of the wall's face at 5";
        EXPECT_NEAR(rig->currentZoom, -15.0f, 1e-4f) << "the wanted distance stays";

        // Removing the wall checks that avoidance was temporary: currentZoom kept -15 all along,
        // so the camera has a distance to return to.
        World::Destroy(wall);
        Frames(300);
        EXPECT_FALSE(rig->hasObstacle);
        EXPECT_NEAR(rig->camT->localPosition.z, -15.0f, 0.01f) << "back at the wanted distance";
    }
}

TEST_F(CameraControlTest, MainCameraIsCachedAndItsAbsenceReported) {
    // This runs before any rig exists, since the missing camera and its log message can only be
    // seen in a world without one.
    EXPECT_EQ(CameraControl::GetMainCam(), nullptr);
    EXPECT_TRUE(Log::Contains("Main camera not found"));
    CameraControl* rig = MakeRig();
    CameraControl::InitMainCamera();
    EXPECT_EQ(CameraControl::GetMainCam(),
              rig->transform()->GetChild(0)->gameObject()->GetComponent<Camera>());
}

}  // namespace
}  // namespace td::testing_interface
