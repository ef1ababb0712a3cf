#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class Transform;
}
class BuildPlatform;
class Path;
class PathTraveller;

// One waypoint of a path: either a plain point, or a stretch across a build platform's node
// grid (entry node to exit node), or — as a path's last section — a branching platform end with
// one route across the platform per next path. Created and owned by its path.
class WPSection {
  public:
    Path* parentPath = nullptr;          // owner; outlives the section
    int index = 0;                       // position in the path's wpSecList (= the waypoint's index)
    engine::Ref<engine::Transform> wpT;  // the waypoint, or the platform's own transform
    bool isPlatform = false;
    engine::Ref<BuildPlatform> platform;
    int pathID = 0;                       // carried with the section; nothing reads it
    std::vector<glm::vec3> wpList;        // plain: the waypoint; platform: ground route entry → exit
    std::vector<glm::vec3> wpListBypass;  // platform: flying route, two points
    int entryNodeID = -1;
    int exitNodeID = -1;
    std::vector<std::vector<glm::vec3>> wpListList;  // branching end: ground route per next path
    std::vector<int> exitNodeIDList;                 // branching end: exit node per next path
    bool branch = false;

    static WPSection Plain(Path* parent, int index, engine::Transform* waypoint);
    // entry and exit are the positions of the waypoints before and after the platform.
    static WPSection PlatformCrossing(Path* parent, int index, BuildPlatform* platform,
                                      const glm::vec3& entry, const glm::vec3& exit);
    // exits are the first waypoints of the next paths, in nextPath order.
    static WPSection BranchingEnd(Path* parent, int index, BuildPlatform* platform, const glm::vec3& entry,
                                  const std::vector<glm::vec3>& exits);

    glm::vec3 GetEntryPoint() const;
    glm::vec3 GetExitPoint(int i) const;
    std::vector<glm::vec3> GetWaypointList(int nextPathIdx, bool bypass) const;
    // The same into the caller's list (reusing its storage), and just its first point (false
    // when it is empty): creeps read them in every step.
    void GetWaypointList(int nextPathIdx, bool bypass, std::vector<glm::vec3>& out) const;
    bool GetFirstWaypoint(int nextPathIdx, bool bypass, glm::vec3& out) const;

    // Searches the section's routes again (after a change on the platform) and updates the
    // owner's blocked sections and next paths' blocked entries.
    void UpdatePlatformPath();
    // Route from the creep's place on the platform to the exit (of the chosen branch) or back to
    // the entry; node blockIdx counts as blocked.
    std::vector<glm::vec3> GetPathForUnit(const PathTraveller* unit, bool toExit, int blockIdx) const;
    bool HasExitPath(const PathTraveller* unit, int blockIdx) const;
    int GetUnitNearestNodeID(const PathTraveller* unit) const;
    // Whether the section keeps a route with node nodeIdx blocked.
    bool CheckForNode(int nodeIdx) const;
    // Whether blocking node nodeIdx, which closes this section, is still acceptable: the path
    // has an alternative outside ignoreList and no creep on it would be trapped.
    bool CheckForNodeAlt(int nodeIdx, const std::vector<Path*>* ignoreList) const;

  private:
    // Position of a node of the platform, or the platform's position when there is no such node.
    glm::vec3 NodePos(int id) const;
};

}  // namespace td
