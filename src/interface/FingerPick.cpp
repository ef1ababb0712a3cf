/*
 * Makes a touch that misses slightly still pick something useful. The exact point is tried first;
 * if it gives neither a tower nor a free build point, the nearest candidate on the screen within
 * the radius is found and picked at its own screen point. When that fails too, the caller gets the
 * exact result.
 */
#include "interface/FingerPick.h"

#include <glm/glm.hpp>

#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "interface/CameraControl.h"
#include "navigation/BuildPlatform.h"
#include "units/UnitTower.h"

namespace td {
namespace {

constexpr float kFingerCssPixels = 24.0f;

bool Picks(const SelectInfo* info) {
    return info && info->HasValidPoint() && (info->GetTower() || info->AvailableForBuild());
}

}  // namespace

float FingerRadiusPixels() {
    // At 96 dpi the radius is 24 pixels, at 192 dpi it is 48.
    return kFingerCssPixels * engine::Screen::dpi() / 96.0f;
}

std::shared_ptr<const SelectInfo> PickNearFinger(glm::vec2 screenPoint, float radiusPixels) {
    std::shared_ptr<const SelectInfo> exact =
        TowerManager::GetSelectInfo(glm::vec3(screenPoint, 0.0f), -1, 1.0f);
    const engine::Camera* camera = CameraControl::GetMainCam();
    if (Picks(exact.get()) || !camera) return exact;

    // Starts as the finger's radius and shrinks to each nearer candidate, so one variable serves
    // as both limit and best distance.
    float best = radiusPixels;
    glm::vec2 bestPoint(0.0f);
    bool found = false;
    auto consider = [&](const glm::vec3& world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        // A point at or behind the camera has no usable place on the screen.
        if (p.z <= 0) return;
        const float d = glm::distance(glm::vec2(p), screenPoint);
        if (d > best) return;
        best = d;
        bestPoint = glm::vec2(p);
        found = true;
    };
    // A tower is picked by its foot or by its body, which stands a cell above the foot.
    for (const auto& ref : TowerManager::GetActiveTowerList())
        if (const UnitTower* tower = ref.get()) {
            consider(tower->transform()->position());
            consider(tower->transform()->position() + glm::vec3(0, TowerManager::GetGridSize(), 0));
        }
    // Blocked and occupied cells are left out, so they cannot win over a usable one slightly
    // further away.
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        for (const NodeTD& node : platform->nodeGraph)
            if (!node.IsBlockedForTower() && !node.IsOccupied()) consider(node.GetPos());
    if (!found) return exact;
    // The pick goes through the tower manager like any tap, at the screen point of what was found.
    std::shared_ptr<const SelectInfo> near =
        TowerManager::GetSelectInfo(glm::vec3(bestPoint, 0.0f), -1, 1.0f);
    // The second pick may still hit something else at that point, so it has to pass the same test
    // before it replaces the exact one.
    return Picks(near.get()) ? near : exact;
}

}  // namespace td
