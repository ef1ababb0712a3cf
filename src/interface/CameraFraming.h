#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "interface/ScreenClass.h"

namespace td {

class CameraControl;

// Where a level's camera starts: with the whole route, every spawn gate to the core, in view of
// the part of the screen the HUD leaves free, turned a quarter round when that shows the route
// larger (a phone held the other way). When a build cell would then be smaller than
// kSmallestCell CSS pixels, the camera starts closer, on the first gate, and the player pinches
// out to see the rest. The pan limits become the map's extent (route, gates, core and build
// platforms), so the camera cannot be moved off it, and the zoom limit lets the player pinch
// out to the whole route.
struct CameraFraming {
    static constexpr float kSmallestCell = 28;  // CSS pixels a side

    enum class Kind { Scene, WholeRoute, FirstGate };

    Kind kind = Kind::Scene;
    glm::vec3 rig{0.0f};
    float yaw = 0.0f;           // degrees
    float distance = 0.0f;      // of the camera from the rig
    float cellCss = 0.0f;       // a build cell's width at the view's centre, CSS pixels
    float routeCellCss = 0.0f;  // the same with the whole route in view

    // The level's route: every waypoint, room round its ends for the gates and the core, and the
    // cells of the build platforms the route crosses.
    static std::vector<glm::vec3> RoutePoints();
    // The route and every build platform's cells.
    static std::vector<glm::vec3> MapPoints();
    // The start of the first route (its spawn gate).
    static glm::vec3 FirstGate();

    // Frames the camera of `control` for the present screen and applies it.
    static CameraFraming Apply(CameraControl& control);
    // The part of the screen the HUD leaves for the map, as fractions: left, right, bottom, top.
    static glm::vec4 FreeView(ScreenClass screenClass, glm::vec2 canvasUnits);
    static glm::vec4 FreeView();  // for the present screen
    // On a touch screen, pans the camera (within its limits) until the world point shows inside
    // the free view: a build point chosen by the bottom edge would be hidden by the build tray
    // that opens for it. True when the camera moved.
    static bool BringIntoView(CameraControl& control, const glm::vec3& world);
};

}  // namespace td
