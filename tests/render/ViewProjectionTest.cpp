/*
 * Checks that a camera's two conversions, pixel to world ray and world point to pixel, undo each
 * other, and that the picture obeys the world's axes. The parameterised tests run over four
 * differing cameras: one starts from a pixel and the other from a world point, so an error that
 * cancels in one direction can still show in the other. The plain tests below pin down absolute
 * facts a round trip can't reveal, such as which way is right and where the near and far planes
 * land.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/ViewProjection.h"

namespace td::engine {
namespace {

// The defaults describe a plain 60 degree, 1280 by 720 camera, so a test names only the values it
// depends on. The expected pixels 640 and 360 below are half of this viewport.
ViewProjection Camera(glm::vec3 position, glm::quat rotation, float fov = 60.0f,
                      glm::vec2 viewport = {1280.0f, 720.0f}, float nearPlane = 0.3f,
                      float farPlane = 1000.0f) {
    ViewProjection camera;
    camera.position = position;
    camera.rotation = rotation;
    camera.verticalFovDegrees = fov;
    camera.viewportSize = viewport;
    camera.nearPlane = nearPlane;
    camera.farPlane = farPlane;
    return camera;
}

struct CameraCase {
    std::string name;
    ViewProjection camera;
};

std::vector<CameraCase> Cameras() {
    return {
        {"Identity", Camera(glm::vec3(0.0f), glm::quat(1, 0, 0, 0))},
        {"TopDownTilted", Camera({0, 25, -18}, Euler(55, 0, 0), 45.0f)},
        {"YawedAndRolled", Camera({3, 4, 5}, Euler(-10, 135, 12), 75.0f, {800, 600})},
        {"PortraitNarrow", Camera({-7, 2, 40}, Euler(20, -60, 0), 20.0f, {480, 960}, 0.05f, 200.0f)},
    };
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of CameraCase;
// without it a failure prints the raw bytes of the parameter.
void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewProjectionRoundTrip : public testing::TestWithParam<CameraCase> {};

TEST_P(ViewProjectionRoundTrip, RayThroughAPixelProjectsBackOntoIt) {
    const ViewProjection& camera = GetParam().camera;
    const glm::vec2 size = camera.viewportSize;
    // The centre, two opposite corners and two uneven points, so a swapped or mirrored axis can't
    // hide behind symmetry.
    for (glm::vec2 pixel : {glm::vec2(0.5f * size), glm::vec2(0, 0), size, glm::vec2(0.1f, 0.9f) * size,
                            glm::vec2(0.77f, 0.25f) * size}) {
        const ViewProjection::Ray ray = camera.ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane, not at the camera. The offset is measured along the
        // view direction because off-centre rays start farther than nearPlane from the camera
        // itself.
        EXPECT_NEAR(glm::dot(ray.origin - camera.position, camera.Forward()), camera.nearPlane, 1e-4f);
        for (float distance : {0.0f, 1.0f, 12.5f, 150.0f}) {
            const glm::vec3 world = ray.origin + ray.direction * distance;
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.x, pixel.x, 0.1f) << "distance " << distance;
            EXPECT_NEAR(screen.y, pixel.y, 0.1f) << "distance " << distance;
            // Screen z is the depth along the view direction, not the distance along the ray; the
            // two differ away from the centre.
            EXPECT_NEAR(screen.z, glm::dot(world - camera.position, camera.Forward()), 1e-3f);
        }
    }
}

TEST_P(ViewProjectionRoundTrip, PointInFrontLiesOnTheRayOfItsPixel) {
    const ViewProjection& camera = GetParam().camera;
    const glm::vec3 f = camera.Forward(), r = camera.Right(), u = camera.Up();
    for (glm::vec3 local :
         {glm::vec3(0, 0, 5), glm::vec3(1, -2, 10), glm::vec3(-4, 3, 30), glm::vec3(0.2f, 0.1f, 1)}) {
        // Built from the camera's own axes, so local.z is by construction the depth expected back
        // as screen.z.
        const glm::vec3 world = camera.position + r * local.x + u * local.y + f * local.z;
        const glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f);
        const ViewProjection::Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
        const glm::vec3 toPoint = world - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        // What is left after removing the part along the ray is the sideways miss. The tolerance
        // grows with depth, 0.03 at depth 30 but 0.001 at depth 1.
        EXPECT_NEAR(glm::length(toPoint - along * ray.direction), 0.0f, 1e-3f * local.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, ViewProjectionRoundTrip, testing::ValuesIn(Cameras()),
                         [](const testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// The picture must follow the world's conventions: +x right, y up, and a positive yaw turning
// the view from north (+z) towards east (+x).
TEST(ViewProjection, ScreenFollowsTheConventionsOfSpace) {
    const ViewProjection north = Camera(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    const glm::vec3 centre = north.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(north.WorldToScreenPoint({1, 0, 10}).x, 640.0f);
    EXPECT_GT(north.WorldToScreenPoint({0, 1, 10}).y, 360.0f);
    // A point behind the camera keeps a negative depth, which is how a caller can tell it from one
    // in front.
    EXPECT_LT(north.WorldToScreenPoint({0, 0, -10}).z, 0.0f);

    const ViewProjection east = Camera(glm::vec3(0.0f), Euler(0, 90, 0));
    EXPECT_NEAR(east.WorldToScreenPoint({10, 0, 0}).x, 640.0f, 1e-3f);
    EXPECT_LT(east.WorldToScreenPoint({10, 0, 2}).x, 640.0f)
        << "north should be on the left when facing east";

    const ViewProjection lookingDown = Camera({0, 10, 0}, Euler(90, 0, 0));
    EXPECT_GT(lookingDown.WorldToScreenPoint({0, 0, 1}).y, 360.0f) << "north should be up when looking down";
    EXPECT_GT(lookingDown.WorldToScreenPoint({1, 0, 0}).x, 640.0f)
        << "east should be right when looking down";
}

TEST(ViewProjection, DepthRangeMapsNearAndFarPlanesToClipBounds) {
    const ViewProjection camera = Camera({1, 2, 3}, Euler(30, 40, 0), 60.0f, {1280, 720}, 0.5f, 100.0f);
    // Depth after the divide by w runs from -1 to 1, the OpenGL range, not from 0 to 1.
    for (auto [distance, ndcZ] : {std::pair{0.5f, -1.0f}, std::pair{100.0f, 1.0f}}) {
        const glm::vec4 clip =
            camera.ViewProjectionMatrix() * glm::vec4(camera.position + camera.Forward() * distance, 1);
        EXPECT_NEAR(clip.z / clip.w, ndcZ, 1e-4f) << "distance " << distance;
    }
}

TEST(ViewProjection, VerticalFovFramesTheViewportHeight) {
    const ViewProjection camera = Camera(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), 90.0f, {1000, 500});
    // With a 90 degree vertical field, a point one unit up at depth one sits on the top edge;
    // horizontally the aspect (2:1) widens it to two units.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 1, 1}).y, 500.0f, 1e-2f);
    // Half the height, 250 pixels, covers one unit at depth one, so two units reach 500 + 2 * 250
    // = 1000, the right edge.
    EXPECT_NEAR(camera.WorldToScreenPoint({2, 0, 1}).x, 1000.0f, 1e-2f);
}

}  // namespace
}  // namespace td::engine
