/*
 * Checks a Camera's projections against their own inverses, against hand-worked pixel values and
 * against the renderer's ViewProjection. Several tests walk kPoses: they build a camera for a
 * pose, project world points to screen points whose z holds the depth, turn those back into rays
 * or world points, and destroy the camera before the next pose. Screen size is global state that
 * every projection reads, so the expected centre of 640, 360 holds only while the screen is 1280 x
 * 720. The last test covers how the main camera is picked among several.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

class CameraTest : public test::ProcessTest {
  protected:
    // Sets the pose and projection kind only and leaves the other settings at their defaults. The
    // tests rely on those defaults: a 60-degree vertical field of view, a near plane at 0.3 and a
    // far plane at 1000. The object lives in the World, so a camera that is not destroyed stays
    // there and can still be found by Camera::main().
    static Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, bool orthographic = false,
                              const char* name = "Camera") {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->localPosition = position;
        object->transform()->localRotation = Euler(euler);
        auto* camera = object->AddComponent<Camera>();
        camera->orthographic = orthographic;
        return camera;
    }
};

struct Pose {
    glm::vec3 position;
    // In degrees: x pitches down when positive, y turns to the right, z rolls.
    glm::vec3 euler;
    bool orthographic;
};

const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, false},
    {{3, 12, -9}, {40, 30, 0}, false},   // a tower-defence view: pitched down, turned right
    {{-5, 20, 5}, {90, 0, 0}, false},    // straight down, where a world-up look-at degenerates
    {{1, 2, 3}, {-20, 200, 15}, false},  // rolled
    {{0, 10, -10}, {45, 0, 0}, true},
    {{2, 8, 1}, {60, -70, 10}, true},
};

// A point straight ahead must land on the middle of the screen at whatever depth, in both
// projection kinds, and its z must come back as the distance along the view axis.
TEST_F(CameraTest, ThePointOnTheViewAxisIsTheScreenCentre) {
    for (const Pose& pose : kPoses) {
        Camera* camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Transform* t = camera->transform();
        for (float distance : {1.0f, 10.0f, 250.0f}) {
            const glm::vec3 screen = camera->WorldToScreenPoint(t->position() + t->forward() * distance);
            EXPECT_NEAR(screen.x, 640.0f, 1e-2f) << pose.euler.x << "," << pose.euler.y;
            EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
            // The tolerance grows with the depth, as float error does: 0.001 at distance 1, but
            // 0.25 at distance 250.
            EXPECT_NEAR(screen.z, distance, 1e-3f * distance);
        }
        // Destroyed at once, so cameras do not pile up from pose to pose. Both camera and t are
        // dead after this call.
        World::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraTest, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    for (const Pose& pose : kPoses) {
        Camera* camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Transform* t = camera->transform();
        const glm::vec3 ahead = t->position() + t->forward() * 10.0f;
        const glm::vec3 right = camera->WorldToScreenPoint(ahead + t->right());
        const glm::vec3 up = camera->WorldToScreenPoint(ahead + t->up());
        // In perspective, one unit sideways at depth 10 is about 62 pixels, so x is near 702. The
        // bound of 650 is loose because the orthographic poses have another scale; this checks the
        // direction, and the exact figures follow below.
        EXPECT_GT(right.x, 650.0f);
        EXPECT_NEAR(right.y, 360.0f, 1e-2f);
        EXPECT_GT(up.y, 370.0f);
        EXPECT_NEAR(up.x, 640.0f, 1e-2f);
        World::DestroyImmediate(camera->gameObject());
    }
    // Unturned camera at the origin: world +x is right, +y up, +z away, with the exact pixels of a
    // 60-degree vertical field of view on a 16:9 screen.
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    const float tanHalf = std::tan(glm::radians(30.0f));
    const glm::vec3 p = camera->WorldToScreenPoint({1, 1, 10});
    // Half the view is 10 * 0.577 = 5.77 units high and 10.26 wide at depth 10. One unit is thus 1
    // / 10.26 of 640 pixels across and 1 / 5.77 of 360 up, 62.35 pixels both ways, which gives
    // about (702.35, 422.35).
    EXPECT_NEAR(p.x, 640.0f * (1.0f + 1.0f / (10 * tanHalf * 16.0f / 9.0f)), 1e-2f);
    EXPECT_NEAR(p.y, 360.0f * (1.0f + 1.0f / (10 * tanHalf)), 1e-2f);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
}

// Takes each point to the screen and back by three routes: the picking ray, ScreenToWorldPoint and
// the viewport pair. The points are spread so that some lie off axis or behind a given camera.
TEST_F(CameraTest, ScreenPointRaysPassThroughTheProjectedPoint) {
    const glm::vec3 points[] = {{0, 0, 0}, {4, 0, 7}, {-6, 1, 3}, {2, -3, 15}, {10, 0.5f, -2}, {-1, 5, 1}};
    for (const Pose& pose : kPoses) {
        Camera* camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        for (const glm::vec3& p : points) {
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            if (screen.z <= camera->nearClipPlane) continue;  // behind or too close: not a pick
            const Ray ray = camera->ScreenPointToRay(screen);
            // With a direction of length 1, this dot product is the distance along the ray to the
            // spot closest to p. What remains between that spot and p is how far the ray misses
            // it.
            const float along = glm::dot(p - ray.origin, ray.direction);
            const glm::vec3 nearest = ray.GetPoint(along);
            EXPECT_GT(along, 0.0f);
            EXPECT_NEAR(glm::length(nearest - p), 0.0f, 1e-3f)
                << "camera " << pose.euler.x << "," << pose.euler.y << " point " << p.x << "," << p.y << ","
                << p.z;
            // Needs the z from the projection: x and y alone give only a ray, and the depth picks
            // the point on it.
            const glm::vec3 back = camera->ScreenToWorldPoint(screen);
            EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
            const glm::vec3 viewport = camera->WorldToViewportPoint(p);
            EXPECT_NEAR(glm::length(camera->ViewportToWorldPoint(viewport) - p), 0.0f, 1e-3f);
        }
        World::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndSpreadWithPerspective) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Ray centre = camera->ScreenPointToRay(glm::vec2(640, 360));
    // The ray starts on the near plane, 0.3 ahead of the camera, and not at the camera's own
    // position.
    EXPECT_NEAR(centre.origin.z, 0.3f, 1e-5f);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    const Ray corner = camera->ViewportPointToRay({1, 1, 0});
    const float tanHalf = std::tan(glm::radians(30.0f));
    // Dividing by z removes the effect of normalising the direction and leaves the plain slope:
    // 0.577 upwards and 0.577 * 16 / 9 = 1.026 sideways at the top right corner.
    EXPECT_NEAR(corner.direction.y / corner.direction.z, tanHalf, 1e-5f);
    EXPECT_NEAR(corner.direction.x / corner.direction.z, tanHalf * 16.0f / 9.0f, 1e-5f);

    camera->orthographic = true;
    camera->orthographicSize = 4;
    const Ray flat = camera->ViewportPointToRay({1, 0, 0});
    EXPECT_NEAR(flat.direction.z, 1.0f, 1e-6f);
    // The orthographic size is half the height of the view. With size 4 the bottom right corner is
    // at y = -4 and x = 4 * 16 / 9 = 7.11, and the rays run parallel instead of spreading.
    EXPECT_NEAR(flat.origin.x, 4.0f * 16.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(flat.origin.y, -4.0f, 1e-4f);
}

TEST_F(CameraTest, MatricesAreLeftHandedLikeALookAt) {
    Camera* camera = MakeCamera({3, 12, -9}, {40, 30, 0});
    const Transform* t = camera->transform();
    // The comparison needs a pose without roll that does not look straight up or down, since the
    // look-at takes world up as its reference. A pitch of 40 and a turn of 30 meet that.
    const glm::mat4 expected = glm::lookAtLH(t->position(), t->position() + t->forward(), glm::vec3(0, 1, 0));
    const glm::mat4 view = camera->worldToCameraMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(view[c][r], expected[c][r], 1e-4f);
    const glm::mat4 identity = view * camera->cameraToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);

    // The near plane maps to clip depth -1 and the far plane to +1.
    const glm::mat4 projection = camera->projectionMatrix();
    // These depths are the default clip planes. The division by w matters, because clip z alone is
    // -0.3 at the near plane and reaches -1 only after dividing by the depth of 0.3.
    for (auto [depth, ndc] : {std::pair{0.3f, -1.0f}, std::pair{1000.0f, 1.0f}}) {
        const glm::vec4 clip = projection * glm::vec4(0, 0, depth, 1);
        EXPECT_NEAR(clip.z / clip.w, ndc, 1e-4f);
    }
}

// What the renderer draws (ViewProjection) and what a click picks (Camera) must agree.
TEST_F(CameraTest, TheRenderersViewAgreesWithTheCamera) {
    // A size and aspect other than the default, so that agreement cannot come from both sides
    // assuming 1280 x 720. The field of view is changed below for the same effect.
    Screen::SetResolution(1024, 600);
    const glm::vec3 points[] = {{0, 0, 0}, {4, 0, 7}, {-6, 1, 3}, {2, -3, 15}};
    for (const Pose& pose : kPoses) {
        if (pose.orthographic) continue;
        Camera* camera = MakeCamera(pose.position, pose.euler);
        camera->fieldOfView = 50;
        const ViewProjection view = camera->viewProjection();
        for (const glm::vec3& p : points) {
            const glm::vec3 ours = camera->WorldToScreenPoint(p);
            const glm::vec3 theirs = view.WorldToScreenPoint(p);
            // Compared before the near plane check, so points behind the camera must agree as
            // well; only the rays are limited to points that can be picked.
            EXPECT_NEAR(glm::length(ours - theirs), 0.0f, 2e-2f) << pose.euler.x << "," << pose.euler.y;
            if (ours.z <= camera->nearClipPlane) continue;
            const Ray ray = camera->ScreenPointToRay(glm::vec2(ours));
            const ViewProjection::Ray drawn = view.ScreenPointToRay(glm::vec2(ours));
            EXPECT_NEAR(glm::length(ray.origin - drawn.origin), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(ray.direction - drawn.direction), 0.0f, 1e-4f);
        }
        World::DestroyImmediate(camera->gameObject());
    }
}

// Overlays place many items a frame from one projection taken at its start: it must give the
// very numbers each item would get on its own, at the screen size it was taken at.
TEST_F(CameraTest, AProjectionTakenOnceGivesEachPointsScreenPointExactly) {
    // The last point is the position of the second pose, so its depth there is zero. EXPECT_EQ
    // fails on NaN, so even that case has to give real numbers on both sides.
    const glm::vec3 points[] = {{0, 0, 0}, {4, 0, 7}, {-6, 1, 3}, {2, -3, 15}, {3, 12, -9}};
    for (const Pose& pose : kPoses) {
        // Set again for each pose, because the end of the loop body leaves the screen at 512 x
        // 300.
        Screen::SetResolution(1024, 600);
        Camera* camera = MakeCamera(pose.position, pose.euler, pose.orthographic);
        const Camera::ScreenProjection taken = camera->ScreenProjectionNow();
        for (const glm::vec3& p : points) {
            const glm::vec3 alone = camera->WorldToScreenPoint(p);
            const glm::vec3 batch = taken(p);
            EXPECT_EQ(batch.x, alone.x) << pose.euler.x << "," << pose.euler.y;
            EXPECT_EQ(batch.y, alone.y) << pose.euler.x << "," << pose.euler.y;
            EXPECT_EQ(batch.z, alone.z) << pose.euler.x << "," << pose.euler.y;
        }
        // Taken at 1024 x 600, it keeps that screen; a new one follows the resize.
        Screen::SetResolution(512, 300);
        // Both sizes have the same aspect, so the resize simply halves x. The check therefore
        // needs a point whose x on screen is not zero.
        const glm::vec3 p = points[1];
        EXPECT_NE(taken(p).x, camera->WorldToScreenPoint(p).x);
        EXPECT_EQ(camera->ScreenProjectionNow()(p).x, camera->WorldToScreenPoint(p).x);
        World::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraTest, ScreenSizeSetsTheAspect) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    Screen::SetResolution(800, 800);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 10}).x, 400.0f, 1e-3f);
    // The middle of the right edge at depth 10. On a square screen, half the width equals half the
    // height, 10 * tan(30) = 5.77.
    const glm::vec3 edge = camera->ViewportToWorldPoint({1, 0.5f, 10});
    EXPECT_NEAR(edge.x, 10 * std::tan(glm::radians(30.0f)), 1e-4f);
    // Zero and negative sizes are both raised to 1, which keeps the aspect from dividing by zero.
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

TEST_F(CameraTest, NonsenseSettingsStillGiveFiniteResults) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    // No opening angle, and both clip planes behind the camera in the wrong order. Only finiteness
    // is asserted, so the values themselves are not promised to mean anything.
    camera->fieldOfView = 0;
    camera->nearClipPlane = -1;
    camera->farClipPlane = -5;
    const glm::vec3 p = camera->WorldToScreenPoint({1, 1, 10});
    const Ray ray = camera->ScreenPointToRay(glm::vec2(10, 10));
    for (float v : {p.x, p.y, p.z, ray.origin.x, ray.direction.x, ray.direction.z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithTheLowestDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    // The names play no part in the choice: the camera called UICamera is main as long as it is
    // the only one.
    Camera* ui = MakeCamera({0, 0, 0}, {0, 0, 0}, false, "UICamera");
    ui->depth = 5;
    EXPECT_EQ(Camera::main(), ui);
    Camera* world = MakeCamera({0, 0, 0}, {0, 0, 0}, false, "MainCamera");
    world->depth = -1;
    Camera* twin = MakeCamera({0, 0, 0}, {0, 0, 0}, false, "Twin");
    twin->depth = -1;
    EXPECT_EQ(Camera::main(), world) << "equal depths: the one enabled first";
    world->SetEnabled(false);
    EXPECT_EQ(Camera::main(), twin);
    // Deactivating the object takes its camera out of the choice just as disabling the component
    // does.
    twin->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), ui);
    world->SetEnabled(true);
    EXPECT_EQ(Camera::main(), world);
    // The two are ui and world; twin is on an inactive object and is not listed.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    World::DestroyImmediate(world->gameObject());
    EXPECT_EQ(Camera::main(), ui);
}

}  // namespace
}  // namespace td::engine
