/*
 * Describes one build point and answers questions about it. The factories fill in a value, and
 * Node also works out which towers may go there: it copies the manager's buildable list, then
 * strikes out types at their limit, types the platform refuses and, where a tower would cut a
 * path, whatever is not a mine. The queries look the node up again on each call, so they follow
 * its current state, while buildableList stays as it was when the value was made.
 */
#include "economy/SelectInfo.h"

#include <algorithm>

#include "economy/TowerManager.h"
#include "engine/math/Math.h"
#include "navigation/BuildPlatform.h"
#include "units/UnitTower.h"

namespace td {

SelectInfo SelectInfo::Invalid(const std::string& text) {
    SelectInfo info;
    info.invalidPoint = true;
    info.invalidText = text;
    return info;
}

SelectInfo SelectInfo::Invalid(const std::string& text, const glm::vec3& point) {
    SelectInfo info = Invalid(text);
    info.hasWorldPoint = true;
    info.buildPoint = point;
    return info;
}

SelectInfo SelectInfo::FreeForm(const glm::vec3& point) {
    SelectInfo info;
    info.buildPoint = point;
    return info;
}

SelectInfo SelectInfo::Node(BuildPlatform* p, int ID) {
    SelectInfo info;
    info.platform = p;
    info.nodeID = ID;
    if (!info.AvailableForBuild()) return info;

    // A copy, so the erasures below leave the manager's own list intact.
    info.buildableList = TowerManager::GetBuildableList();
    std::vector<engine::Ref<UnitTower>>& list = info.buildableList;
    // Also drops null entries. The later predicates dereference without a test and rely on this
    // step running first.
    std::erase_if(list, [](const engine::Ref<UnitTower>& ref) {
        const UnitTower* tower = ref.get();
        return !tower || !TowerManager::CheckTowerCounterLimit(tower->prefabID, tower->limitInScene);
    });
    // Each entry of the platform's list removes one offer of that type.
    for (int unavailable : p->unavailablePrefabIDList) {
        const auto it = std::find_if(
            list.begin(), list.end(),
            [unavailable](const engine::Ref<UnitTower>& ref) { return ref.get()->prefabID == unavailable; });
        if (it != list.end()) list.erase(it);
    }
    // Mines never block creeps, so they alone may go where a tower would cut the way.
    if (!list.empty() && info.PathBlocked())
        std::erase_if(list, [](const engine::Ref<UnitTower>& ref) { return !ref.get()->IsMine(); });
    return info;
}

// On platforms a value made by Invalid has no node, so it is refused without a look at
// invalidPoint.
bool SelectInfo::AvailableForBuild() const {
    if (TowerManager::UseFreeFormMode()) return !invalidPoint;
    const BuildPlatform* p = platform.get();
    const NodeTD* node = p ? p->GetNode(nodeID) : nullptr;
    if (!node) return false;
    return !node->IsBlockedForTower() && !node->GetTower() && !node->IsOccupied();
}

bool SelectInfo::PathBlocked() const {
    BuildPlatform* p = platform.get();
    return p && p->GetNode(nodeID) && !p->CheckForNode(nodeID);
}

// FreeForm leaves buildableList empty, so in free-form mode the list cannot decide and every type
// passes.
bool SelectInfo::CanBuildTower(int towerPID) const {
    if (TowerManager::UseFreeFormMode()) return true;
    return std::any_of(buildableList.begin(), buildableList.end(),
                       [towerPID](const engine::Ref<UnitTower>& ref) {
                           const UnitTower* tower = ref.get();
                           return tower && tower->prefabID == towerPID;
                       });
}

UnitTower* SelectInfo::GetTower() const {
    const BuildPlatform* p = platform.get();
    const NodeTD* node = p ? p->GetNode(nodeID) : nullptr;
    return node ? node->GetTower() : nullptr;
}

// Falls back to buildPoint when the platform or node is gone; for a Node value that is the origin.
glm::vec3 SelectInfo::GetPos() const {
    if (TowerManager::UseFreeFormMode() || invalidPoint) return buildPoint;
    const BuildPlatform* p = platform.get();
    const NodeTD* node = p ? p->GetNode(nodeID) : nullptr;
    return node ? node->GetPos() : buildPoint;
}

glm::quat SelectInfo::GetRot() const {
    const BuildPlatform* p = platform.get();
    // glm takes w first, so this is the identity.
    if (TowerManager::UseFreeFormMode() || !p) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return engine::Euler(0.0f, engine::EulerAngles(p->GetRot()).y, 0.0f);
}

}  // namespace td
