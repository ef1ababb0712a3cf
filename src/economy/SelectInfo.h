#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace td {

class BuildPlatform;
class UnitTower;

// A build point: a node of a build platform, or a free point on the terrain, with whether a
// tower can go there and which ones. Made by TowerManager::GetSelectInfo for each query and not
// changed afterwards.
class SelectInfo {
  public:
    engine::Ref<BuildPlatform> platform;
    int nodeID = -1;
    bool invalidPoint = false;
    bool hasWorldPoint = false;  // buildPoint holds a world point although the point is invalid
    std::string invalidText;
    std::vector<engine::Ref<UnitTower>> buildableList;  // templates that may be built here
    glm::vec3 buildPoint{0.0f};                         // free-form or invalid selection

    SelectInfo() = default;
    // Nothing can be built; no world point.
    static SelectInfo Invalid(const std::string& text);
    // Nothing can be built, but the point is known (a dragged tower follows it).
    static SelectInfo Invalid(const std::string& text, const glm::vec3& point);
    // A platform node, with the tower types allowed there.
    static SelectInfo Node(BuildPlatform* p, int ID);
    // A free point on the terrain (free-form placement).
    static SelectInfo FreeForm(const glm::vec3& point);

    bool HasValidPoint() const { return !invalidPoint; }
    bool HasWorldPoint() const { return !invalidPoint || hasWorldPoint; }
    bool AvailableForBuild() const;
    // A tower on the node would leave some path crossing the platform without a way through.
    bool PathBlocked() const;
    bool CanBuildTower(int towerPID) const;
    const std::vector<engine::Ref<UnitTower>>& GetBuildableList() const { return buildableList; }
    // The tower standing on the node; null off a platform.
    UnitTower* GetTower() const;
    glm::vec3 GetPos() const;
    // Free-form: no rotation; otherwise the platform's yaw only.
    glm::quat GetRot() const;
};

}  // namespace td
