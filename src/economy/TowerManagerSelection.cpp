// The tower manager's build-point selection (GetSelectInfo) and drag-and-drop building.

#include <algorithm>

#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/BuildPlatform.h"
#include "units/UnitTower.h"

namespace td {

namespace {

// This one window serves both ends of a drag, because dndCooldown is stamped when a tower is
// picked up and again when a drop succeeds.
constexpr float kDragDebounceSeconds = 0.15f;
// Where a dragged tower floats when the pointer is over nothing: this far in front of the camera.
constexpr float kFloatDistance = 15.0f;

constexpr const char* kNoBuildPoint = "No valid build-point has been found";
constexpr const char* kBlockedPoint = "Invalid build-point!";
constexpr const char* kNoPlatform = "No platform has been found";

// The result is const once shared, so sInfo and whoever asked for the selection can hold the same
// object without one changing it under the other.
std::shared_ptr<const SelectInfo> Share(SelectInfo info) {
    return std::make_shared<const SelectInfo>(std::move(info));
}

// Colliders may sit on child objects, so the whole hierarchy under root counts. With either
// pointer null the answer is false, which leaves the collider in the caller's list.
bool PartOf(const engine::Collider* collider, const engine::GameObject* root) {
    if (!collider || !root) return false;
    const engine::Transform* t = collider->transform();
    return t == root->transform() || t->IsChildOf(root->transform());
}

// The drag runs on the real-time clock, so it works the same while the game is paused.
float Now() {
    return engine::Time::realtimeSinceStartup();
}

}  // namespace

// The masks are built once, on the first selection; while initMask stays set, a later change of
// layer numbers is not picked up.
void TowerManager::InitMask() {
    if (initMask) return;
    mask = engine::LayerMask::Layers({Vorn::GetLayerTerrain(), Vorn::GetLayerPlatform()});
    maskPlatform = engine::LayerMask::Layer(Vorn::GetLayerPlatform());
    maskTerrain = engine::LayerMask::Layer(Vorn::GetLayerTerrain());
    initMask = true;
}

// Free-form placement applies only while a tower is being dragged; without one the pointer is
// resolved to a platform node even when freeFormMode is on. The result is never null, and
// FollowDrag relies on that by dereferencing it at once.
std::shared_ptr<const SelectInfo> TowerManager::GetSelectInfo(const glm::vec3& screenPoint, int ID,
                                                              float towerSize) {
    InitMask();
    TowerManager* manager = instance.get();
    const engine::Camera* camera = engine::Camera::main();
    const bool freeForm = manager && manager->freeFormMode && manager->dndTower;
    if (!camera) return Share(SelectInfo::Invalid(freeForm ? kNoBuildPoint : kNoPlatform));
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);

    if (freeForm) {
        engine::RaycastHit hit;
        // Casting against terrain alone lets the pointer pass through objects on other layers to
        // the ground beneath them.
        if (!engine::Physics::Raycast(ray, engine::Physics::kInfinity, maskTerrain, &hit))
            return Share(SelectInfo::Invalid(kNoBuildPoint));
        const glm::vec3 point = hit.point;
        // The mask leaves terrain out because the point lies on it: the ground would otherwise
        // count as an obstacle everywhere.
        std::vector<engine::Collider*> around =
            engine::Physics::OverlapSphere(point, towerSize, ~maskTerrain);
        // The dragged tower never stands in its own way.
        const engine::GameObject* dragged = manager->dndTower->gameObject();
        std::erase_if(around, [dragged](const engine::Collider* c) { return PartOf(c, dragged); });
        if (!around.empty()) return Share(SelectInfo::Invalid(kBlockedPoint, point));
        return Share(SelectInfo::FreeForm(point));
    }

    engine::RaycastHit hit;
    // With terrain in the mask, ground in front of a platform stops the ray; with platforms alone,
    // the ray reaches a platform through the ground.
    const engine::LayerMask castMask = RaycastForTerrain() ? mask : maskPlatform;
    if (engine::Physics::Raycast(ray, engine::Physics::kInfinity, castMask, &hit)) {
        engine::GameObject* object = hit.gameObject();
        BuildPlatform* platform =
            object->layer == Vorn::GetLayerPlatform() ? object->GetComponent<BuildPlatform>() : nullptr;
        if (platform) {
            const glm::vec3 snapped = platform->GetTilePos(hit.point, GetGridSize());
            // When no node is found the code falls through to the last return, whose result
            // carries no point, unlike the terrain case below.
            if (const NodeTD* node = platform->GetNearestNode(snapped, 0)) {
                // A drag lingering over one node reuses the point it stored last.
                if (ID > 0 && ID == lastSelectID && sInfo && sInfo->platform.get() == platform &&
                    sInfo->nodeID == node->ID)
                    return sInfo;
                // FollowDrag passes dndInstanceID, which grows with each new drag, so a point
                // stored by the previous drag does not match. An ID of 0 or less neither reuses
                // the stored point nor touches lastSelectID.
                if (ID > 0) lastSelectID = ID;
                return Share(SelectInfo::Node(platform, node->ID));
            }
        } else if (object->layer != Vorn::GetLayerPlatform() && RaycastForTerrain()) {
            return Share(SelectInfo::Invalid(kNoPlatform, hit.point));
        }
    }
    return Share(SelectInfo::Invalid(kNoPlatform));
}

// Starting a drag replaces one already under way. Null comes back without a manager or prefab, or
// when the copy has no UnitTower.
UnitTower* TowerManager::CreateDragNDropTower(UnitTower* prefab) {
    TowerManager* manager = instance.get();
    if (!manager || !prefab) return nullptr;
    if (UnitTower* previous = manager->dndTower.get()) engine::World::Destroy(previous->gameObject());
    // The copy waits high above the origin, since FollowDrag does not position it until the
    // debounce has passed.
    engine::GameObject* copy = engine::World::Instantiate(prefab->gameObject(), glm::vec3(0.0f, 999.0f, 0.0f),
                                                          glm::quat(1, 0, 0, 0));
    UnitTower* tower = copy ? copy->GetComponent<UnitTower>() : nullptr;
    if (!tower) return nullptr;
    tower->isPreview = true;
    // The dragged copy is the player's pointer, not part of the game: no query of the game may
    // find it (a route planned meanwhile would bend round it, and a replay has no such copy).
    for (engine::Collider* collider : copy->GetComponentsInChildren<engine::Collider>(true))
        collider->SetEnabled(false);
    manager->dndTower = tower;
    manager->dndPrefab = prefab;
    // Clearing this makes the first FollowDrag after the debounce select a point even if the
    // cursor has not moved since the previous drag.
    manager->dndCursorRead_ = false;
    sInfo.reset();
    // The drag fields are set before the event, so a listener that calls GetDragNDropTower already
    // gets the new tower.
    onSelectUnitE.Raise(tower);
    dndCooldown = Now();
    ++dndInstanceID;
    return tower;
}

// The phase outlasts a successful drop by the debounce: after a drop at 10.00 s this is still true
// at 10.14 s and false at 10.16 s.
bool TowerManager::InDragNDropPhase() {
    TowerManager* manager = instance.get();
    if (manager && manager->dndTower) return true;
    return Now() - dndCooldown < kDragDebounceSeconds;
}

UnitTower* TowerManager::GetDragNDropTower() {
    TowerManager* manager = instance.get();
    return manager ? manager->dndTower.get() : nullptr;
}

// This judges the point stored by the last FollowDrag and casts no ray. CreateDragNDropTower
// clears sInfo, so a new drag has no valid position until it has been followed once.
bool TowerManager::DnDHasValidPos() {
    const UnitTower* tower = GetDragNDropTower();
    const SelectInfo* info = sInfo.get();
    return tower && info && info->HasValidPoint() && info->AvailableForBuild() &&
           info->CanBuildTower(tower->prefabID);
}

// Cancelled, failed and successful drags all end here. Without a drag it does nothing, so
// FollowDrag can call it even after a drop has already ended the phase.
void TowerManager::ExitDragNDropPhase() {
    TowerManager* manager = instance.get();
    if (!manager) return;
    UnitTower* tower = manager->dndTower.get();
    if (!tower) return;
    engine::World::Destroy(tower->gameObject());
    onSelectUnitE.Raise(nullptr);
    manager->dndTower.reset();
    manager->dndPrefab.reset();
}

std::optional<TowerManager::Drop> TowerManager::FollowDrag(const glm::vec3& cursor, bool released,
                                                           bool cancelled) {
    TowerManager* manager = instance.get();
    UnitTower* tower = manager ? manager->dndTower.get() : nullptr;
    if (!tower) return std::nullopt;
    // A release within the debounce after the drag started is not seen.
    if (Now() - dndCooldown < kDragDebounceSeconds) return std::nullopt;

    // The selection runs before the release is handled, so a release in the same frame as a cursor
    // move is judged at the new position.
    if (!manager->dndCursorRead_ || cursor != manager->lastDnDCursorPos) {
        manager->dndCursorRead_ = true;
        manager->lastDnDCursorPos = cursor;
        sInfo = GetSelectInfo(cursor, dndInstanceID, tower->radius);
        if (sInfo->HasWorldPoint()) {
            tower->transform()->SetPosition(sInfo->GetPos());
        } else if (const engine::Camera* camera = engine::Camera::main()) {
            tower->transform()->SetPosition(
                camera->ScreenToWorldPoint(glm::vec3(cursor.x, cursor.y, kFloatDistance)));
        }
    }
    std::optional<Drop> drop;
    // Release comes before cancel: if both arrive together, a successful drop is still returned
    // and the cancel finds no tower left.
    if (released) drop = manager->DropDragTower();
    if (cancelled) ExitDragNDropPhase();
    return drop;
}

// Nothing is built or paid for here; the cost is only compared, and the caller receives a
// description of the drop. The point is checked before the resources, so a drop failing both
// reports the build point. Either failure ends the drag.
std::optional<TowerManager::Drop> TowerManager::DropDragTower() {
    UnitTower* tower = dndTower.get();
    if (!tower) return std::nullopt;
    if (!DnDHasValidPos()) {
        GameControl::InvalidAction("Invalid Build Point");
        ExitDragNDropPhase();
        return std::nullopt;
    }
    if (!RscManager::HasSufficientRsc(tower->GetCost(-1))) {
        GameControl::InvalidAction("Insufficient Resources");
        ExitDragNDropPhase();
        return std::nullopt;
    }
    // The values are copied first because ExitDragNDropPhase destroys the dragged tower and clears
    // dndPrefab.
    Drop drop;
    drop.prefab = dndPrefab.get();
    drop.freeForm = freeFormMode;
    drop.point = tower->transform()->position();
    drop.platform = sInfo->platform.get();
    drop.nodeID = sInfo->nodeID;
    ExitDragNDropPhase();
    dndCooldown = Now();
    // If the template is gone by now, the drag has still ended but yields no drop.
    if (!drop.prefab) return std::nullopt;
    return drop;
}

}  // namespace td
