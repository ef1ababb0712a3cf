#include "interface/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "economy/TowerManager.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "interface/CameraControl.h"
#include "interface/UIControl.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"

namespace td {

using namespace engine;

namespace {

// The camera placed to show `points` inside `view` (fractions of the screen) looking along the
// rig's rotation `turn`: the rig on the ground plane at `groundY`, the camera `distance` behind.
struct Fit {
    glm::vec3 rig{0.0f};
    float distance = 0.0f;
};

Fit FitPoints(const std::vector<glm::vec3>& points, const glm::quat& turn, float fovY, float aspect,
              const glm::vec4& view, float groundY) {
    const glm::vec3 r = turn * glm::vec3(1, 0, 0), u = turn * glm::vec3(0, 1, 0),
                    f = turn * glm::vec3(0, 0, 1);
    const float tanV = std::tan(glm::radians(fovY) * 0.5f), tanH = tanV * aspect;
    // Half-widths of the free view either side of the view's axis, as slopes.
    const float left = (1 - 2 * view.x) * tanH, right = (2 * view.y - 1) * tanH;
    const float bottom = (1 - 2 * view.z) * tanV, top = (2 * view.w - 1) * tanV;
    // With the camera at c (in the basis r, u, f) a point p shows inside when, along each axis,
    // p.x - c.x <= right (p.z - c.z) and so on: each bound on c is the largest over the points.
    float a = -1e30f, b = -1e30f, cTop = -1e30f, d = -1e30f;
    for (const glm::vec3& p : points) {
        const float px = glm::dot(p, r), py = glm::dot(p, u), pz = glm::dot(p, f);
        a = std::max(a, px - right * pz);
        b = std::max(b, -px - left * pz);
        cTop = std::max(cTop, py - top * pz);
        d = std::max(d, -py - bottom * pz);
    }
    const float cz = std::min(-(a + b) / (left + right), -(cTop + d) / (top + bottom));
    // Across the tighter axis the range is a point; across the other the route is centred.
    const float cx = 0.5f * ((a + right * cz) + (-b - left * cz));
    const float cy = 0.5f * ((cTop + top * cz) + (-d - bottom * cz));
    const glm::vec3 camera = cx * r + cy * u + cz * f;
    Fit fit;
    fit.distance = f.y < 0 ? (groundY - camera.y) / f.y : 0.0f;
    fit.rig = camera + f * fit.distance;
    return fit;
}

void AddPlatformCells(const BuildPlatform& platform, std::vector<glm::vec3>& out) {
    for (const NodeTD& node : platform.nodeGraph) out.push_back(node.GetPos());
}

// The gate and the core stand on a route's ends and are bigger than a point.
void AddEnd(const glm::vec3& end, std::vector<glm::vec3>& out) {
    constexpr float kRadius = 1.5f;
    for (const glm::vec3 d : {glm::vec3(kRadius, 0, 0), glm::vec3(-kRadius, 0, 0), glm::vec3(0, 0, kRadius),
                              glm::vec3(0, 0, -kRadius), glm::vec3(0, 2 * kRadius, 0)})
        out.push_back(end + d);
}

}  // namespace

std::vector<glm::vec3> CameraFraming::RoutePoints() {
    std::vector<glm::vec3> out;
    for (Path* path : World::FindObjectsOfType<Path>()) {
        for (const Ref<Transform>& waypoint : path->waypointTList)
            if (const Transform* t = waypoint.get()) {
                if (const auto* platform = t->gameObject()->GetComponent<BuildPlatform>())
                    AddPlatformCells(*platform, out);
                else
                    out.push_back(t->position());
            }
        const bool start = path->prevPath.empty();
        if (!path->waypointTList.empty() && (start || path->IsEnd())) {
            if (start && path->waypointTList.front().get())
                AddEnd(path->waypointTList.front()->position(), out);
            if (path->IsEnd() && path->waypointTList.back().get())
                AddEnd(path->waypointTList.back()->position(), out);
        }
    }
    return out;
}

std::vector<glm::vec3> CameraFraming::MapPoints() {
    std::vector<glm::vec3> out = RoutePoints();
    for (BuildPlatform* platform : World::FindObjectsOfType<BuildPlatform>())
        AddPlatformCells(*platform, out);
    return out;
}

glm::vec3 CameraFraming::FirstGate() {
    const std::vector<Path*> starts = Path::GetAllStartingPath();
    for (Path* path : starts)
        for (const Ref<Transform>& waypoint : path->waypointTList)
            if (const Transform* t = waypoint.get()) return t->position();
    for (Path* path : World::FindObjectsOfType<Path>())
        if (!path->waypointTList.empty() && path->waypointTList.front().get())
            return path->waypointTList.front()->position();
    return glm::vec3(0.0f);
}

glm::vec4 CameraFraming::FreeView(ScreenClass screenClass, glm::vec2 canvas) {
    // Insets in interface units: what the HUD's layout for the class covers along each edge.
    glm::vec4 inset(10, 10, 100, 56);  // left, right, bottom, top
    switch (screenClass) {
        case ScreenClass::PortraitPhone:
            inset = {8, 8, 240, 194};  // the readouts and the next wave
            break;
        case ScreenClass::LandscapePhone:
            inset = {8, 150, 96, 50};
            break;
        case ScreenClass::Tablet:
            inset = {10, 10, 110, canvas.x < 1000 ? 100.0f : 70.0f};
            break;
        case ScreenClass::Desktop:
            break;
    }
    const glm::vec2 size = glm::max(canvas, glm::vec2(1.0f));
    return {inset.x / size.x, 1 - inset.y / size.x, inset.z / size.y, 1 - inset.w / size.y};
}

glm::vec4 CameraFraming::FreeView() {
    const ScreenShape shape = ScreenShape::Current();
    const float units = UIControl::GetScaleReferenceWidth();
    return FreeView(ClassifyScreen(shape), {units, units * shape.pixels.y / std::max(shape.pixels.x, 1.0f)});
}

bool CameraFraming::BringIntoView(CameraControl& control, const glm::vec3& world) {
    if (ClassifyScreen(ScreenShape::Current()) == ScreenClass::Desktop) return false;
    Transform* rig = control.transform();
    const Camera* camera = control.camT.get() ? control.camT->gameObject()->GetComponent<Camera>() : nullptr;
    if (!camera) return false;
    const glm::vec4 view = FreeView();
    const glm::vec2 screen(Screen::width(), Screen::height());
    const glm::vec2 low = glm::vec2(view.x, view.z) * screen, high = glm::vec2(view.y, view.w) * screen;
    const glm::vec2 margin = 0.08f * (high - low);
    // Steps of a tenth of a cell along the ground's screen axes, at most a screen's worth.
    const float yaw = EulerAngles(rig->rotation()).y;
    const glm::vec3 right = Euler(0.0f, yaw, 0.0f) * glm::vec3(1, 0, 0);
    const glm::vec3 forward = Euler(0.0f, yaw, 0.0f) * glm::vec3(0, 0, 1);
    const float step = 0.1f * TowerManager::GetGridSize();
    bool moved = false;
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        glm::vec3 shift(0.0f);
        // Moving the rig forward moves the point down the screen, right moves it left.
        if (p.y < low.y + margin.y) shift -= forward * step;
        if (p.y > high.y - margin.y) shift += forward * step;
        if (p.x < low.x + margin.x) shift -= right * step;
        if (p.x > high.x - margin.x) shift += right * step;
        if (shift == glm::vec3(0.0f)) break;
        glm::vec3 at = rig->position() + shift;
        at.x = std::clamp(at.x, control.minPosX, control.maxPosX);
        at.z = std::clamp(at.z, control.minPosZ, control.maxPosZ);
        if (at == rig->position()) break;
        rig->SetPosition(at);
        moved = true;
    }
    return moved;
}

CameraFraming CameraFraming::Apply(CameraControl& control) {
    CameraFraming framing;
    Transform* rig = control.transform();
    Transform* cam = control.camT.get();
    const Camera* camera = cam ? cam->gameObject()->GetComponent<Camera>() : nullptr;
    const std::vector<glm::vec3> route = RoutePoints();
    if (!camera || route.empty()) return framing;

    const ScreenShape shape = ScreenShape::Current();
    const ScreenClass screenClass = ClassifyScreen(shape);
    const float aspect = shape.pixels.x / std::max(shape.pixels.y, 1.0f);
    const float units = UIControl::GetScaleReferenceWidth();
    const glm::vec2 canvas(units, units / std::max(aspect, 1e-3f));
    const glm::vec4 view = FreeView(screenClass, canvas);
    const glm::vec3 euler = EulerAngles(rig->rotation());
    const float pitch = euler.x, sceneYaw = euler.y;
    const float groundY = rig->position().y;
    const float cssPerPixel = 96.0f / shape.dpi;
    const float focal = 0.5f * shape.pixels.y / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float cell = TowerManager::GetGridSize();

    // The map's extent bounds the rig, whatever else happens.
    glm::vec3 low(1e30f), high(-1e30f);
    for (const glm::vec3& p : MapPoints()) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    control.minPosX = low.x;
    control.maxPosX = high.x;
    control.minPosZ = low.z;
    control.maxPosZ = high.z;

    // The desktop keeps the scene's own view when it already shows the whole route.
    if (screenClass == ScreenClass::Desktop) {
        bool shown = true;
        for (const glm::vec3& p : route) {
            const glm::vec3 s = camera->WorldToScreenPoint(p);
            shown =
                shown && s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= shape.pixels.x && s.y <= shape.pixels.y;
        }
        const glm::vec3 at = rig->position();
        control.minPosX = std::min(control.minPosX, at.x);
        control.maxPosX = std::max(control.maxPosX, at.x);
        control.minPosZ = std::min(control.minPosZ, at.z);
        control.maxPosZ = std::max(control.maxPosZ, at.z);
        framing.rig = at;
        framing.yaw = sceneYaw;
        framing.distance = -cam->localPosition.z;
        framing.cellCss = cell * focal / std::max(framing.distance, 1e-3f) * cssPerPixel;
        if (shown) return framing;
    }

    // The scene's heading, or a quarter turn when that shows the route larger.
    Fit best;
    float bestYaw = sceneYaw;
    const bool mayTurn = screenClass != ScreenClass::Desktop;
    for (float turn : {0.0f, 90.0f}) {
        if (turn != 0.0f && !mayTurn) break;
        const float yaw = sceneYaw + turn;
        const Fit fit = FitPoints(route, Euler(pitch, yaw, 0.0f), camera->fieldOfView, aspect, view, groundY);
        if (turn == 0.0f || fit.distance < best.distance) {
            best = fit;
            bestYaw = yaw;
        }
    }
    framing.kind = Kind::WholeRoute;
    framing.yaw = bestYaw;
    framing.rig = best.rig;
    framing.distance = std::max(best.distance, control.minZoomDistance);
    control.maxZoomDistance = std::max(control.maxZoomDistance, framing.distance);
    framing.cellCss = framing.routeCellCss = cell * focal / framing.distance * cssPerPixel;

    if (framing.cellCss < kSmallestCell && screenClass != ScreenClass::Desktop) {
        // Closer, on the first gate, with the route heading into the view from it.
        framing.kind = Kind::FirstGate;
        framing.distance =
            std::max(framing.distance * framing.cellCss / kSmallestCell, control.minZoomDistance);
        framing.cellCss = cell * focal / framing.distance * cssPerPixel;
        const glm::vec3 gate = FirstGate();
        glm::vec3 centre(0.0f);
        for (const glm::vec3& p : route) centre += p;
        centre /= static_cast<float>(route.size());
        glm::vec3 towards = centre - gate;
        towards.y = 0;
        const float along = glm::length(towards);
        if (along > 1e-3f) towards /= along;
        // Slide the view from the gate towards the route while the gate stays well inside it.
        rig->SetRotation(Euler(pitch, framing.yaw, 0.0f));
        cam->localPosition.z = -framing.distance;
        const glm::vec4 inner(view.x + 0.1f * (view.y - view.x), view.y - 0.1f * (view.y - view.x),
                              view.z + 0.1f * (view.w - view.z), view.w - 0.1f * (view.w - view.z));
        framing.rig = glm::vec3(gate.x, groundY, gate.z);
        for (float k = 0.0f; k <= along; k += 0.5f) {
            const glm::vec3 at = glm::vec3(gate.x, groundY, gate.z) + towards * k;
            rig->SetPosition(at);
            const glm::vec3 s = camera->WorldToScreenPoint(gate);
            const glm::vec2 f(s.x / shape.pixels.x, s.y / shape.pixels.y);
            if (s.z <= 0 || f.x < inner.x || f.x > inner.y || f.y < inner.z || f.y > inner.w) break;
            framing.rig = at;
        }
    }
    framing.rig.x = std::clamp(framing.rig.x, control.minPosX, control.maxPosX);
    framing.rig.z = std::clamp(framing.rig.z, control.minPosZ, control.maxPosZ);

    rig->SetPosition(framing.rig);
    rig->SetRotation(Euler(pitch, framing.yaw, 0.0f));
    cam->localPosition.z = -framing.distance;
    control.currentZoom = -framing.distance;
    return framing;
}

}  // namespace td
