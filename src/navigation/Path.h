#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "navigation/WPSection.h"

namespace td {

namespace engine {
class Transform;
}
class BuildPlatform;
class PathTraveller;

// A waypoint path creeps travel, and (statically) the level's graph of paths: routes from every
// start path to every end path, the branch creeps take at each fork (the shortest open one) and
// the distances that targeting reads.
class Path : public engine::ComponentT<Path> {
  public:
    Path() = default;
    Path(const Path& other);  // sections point back at the copy
    static void Fields(engine::FieldList<Path>& f);

    static inline std::vector<engine::Ref<Path>> individualPathList;
    static inline std::vector<std::vector<engine::Ref<Path>>> completePathList;

    float cachedDistToEnd = std::numeric_limits<float>::infinity();
    int nextShortestIdx = 0;              // branch ground creeps take; -1 when no route is open
    int nextShortestIdxBypass = 0;        // branch flying creeps take
    std::vector<bool> blockedEntryPoint;  // per prevPath entry: its branching end has no route here
    std::vector<int> blockedSec;          // sections without a route through them
    bool hasValidDestination = true;
    float dynamicOffset = 0.0f;  // creeps' sideways spread; at most 0.45 × grid size
    bool loop = false;           // an end of its own; nextPath is ignored
    bool warpToStart = false;
    std::vector<engine::Ref<engine::Transform>> waypointTList;
    std::vector<WPSection> wpSecList;  // one per waypoint
    std::vector<engine::Ref<Path>> prevPath;
    std::vector<engine::Ref<Path>> nextPath;
    std::vector<float> cachedDistList;  // branching end: length up to the exit of each branch
    float cachedDistance = 0.0f;
    float cachedDistanceBypass = 0.0f;

    // Builds every path of the level: sections, links, routes, lengths, branch choices and
    // distances. Game control calls it once, after the build platforms have been formatted.
    static void Init();
    static std::vector<Path*> GetAllStartingPath();
    static const std::vector<std::vector<engine::Ref<Path>>>& GetCompletePathList() {
        return completePathList;
    }
    // Continuation of path on the shortest open route; null when none is open.
    static Path* GetNextShortestPath(const Path* path, bool bypass);
    // ignoreList: paths not to count as ways out (null for none).
    static bool HasValidDestination(const Path* path, const std::vector<Path*>* ignoreList);
    static bool HasAlternatePath(const Path* path, const std::vector<Path*>* ignoreList);
    static void UpdateDistToEndOnAllPath();
    static void UpdateBypassRouteOnAllPath();

    int GetWPCount() const { return static_cast<int>(wpSecList.size()); }
    WPSection* GetWpSec(int idx);
    const WPSection* GetWpSec(int idx) const;
    // Points of section idx for the current ground branch; empty when idx is out of range.
    std::vector<glm::vec3> GetWP(int idx, bool bypass) const;
    // GetWP into the caller's list, and its first point alone (false when there is none).
    void GetWP(int idx, bool bypass, std::vector<glm::vec3>& out) const;
    bool GetFirstWP(int idx, bool bypass, glm::vec3& out) const;
    glm::vec3 GetSpawnPoint() const;
    glm::vec3 GetFirstWP() const;
    glm::vec3 GetLastWP(int idx) const;
    bool IsStart() const { return prevPath.empty(); }
    bool IsEnd() const { return loop || nextPath.empty(); }
    bool HasBranchingPlatformEnd() const { return !wpSecList.empty() && wpSecList.back().branch; }
    Path* GetNextShortestPath() const;
    Path* GetNextShortestPathFlying() const;
    float GetDistance(bool recalculate, int nextPathIdx, bool bypass);
    // GetDistance without recalculating.
    float GetCachedDistance(int nextPathIdx, bool bypass) const;
    float GetDistanceToEnd(bool recalculate);
    void UpdateDistToEnd() { cachedDistToEnd = CalculateDistToEnd(0.0f); }
    float CalculateDistToEnd(float dist) const;
    std::vector<glm::vec3> GetAllWaypointList() const;
    void UpdateDistance(bool bypass);

    // creep must be a component implementing PathTraveller (UnitCreep).
    void OnCreepEnter(PathTraveller* creep);
    void OnCreepExit(PathTraveller* creep);
    // The live creeps on the path, in order of entry; valid within one call.
    std::vector<PathTraveller*> GetCreepsOnPath() const;

    void AddBlockSec(int idx);
    void RemoveBlockSec(int idx);
    bool IsSecBlocked(int idx) const;
    bool IsBlocked() const { return !blockedSec.empty(); }
    void AddBlockedEntry(const Path* prevP);
    void RemoveBlockedEntry(const Path* prevP);
    bool IsEntryBlocked(const Path* prevP) const;

    // After a tower was built at towerPos on platform (none after a removal): re-plans the
    // sections on that platform whose route the change touches, turning back creeps that can
    // no longer get through and re-planning those on a changed section.
    void UpdatePlatformPath(BuildPlatform* platform, std::optional<glm::vec3> towerPos);
    // Whether every section of this path on platform keeps a route with node nodeIdx blocked.
    bool CheckForNode(BuildPlatform* platform, int nodeIdx) const;
    bool CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx,
                             const std::vector<Path*>* ignoreList) const;

    // Re-points ground creeps on a branching platform end at the newly chosen exit.
    void UpdateCreepPathInBranchingPlatformEnd();

    int IndexInNextPath(const Path* path) const;
    int IndexInPrevPath(const Path* path) const;

  private:
    // Creeps travelling this path (their PathTraveller components), in order of entry, each
    // with the serial it entered with. One that left leaves a gap, closed once gaps are half of it.
    std::vector<engine::Ref<engine::Component>> creepOnPath_;
    std::vector<std::uint64_t> creepSerials_;
    std::size_t creepGaps_ = 0;
    static inline std::uint64_t nextCreepSerial_ = 1;

    void InitPath();
    void ResetComputedState();
    void SetupLinkRecursively(std::vector<engine::Ref<Path>>* list);
    bool RouteTouchedBy(const WPSection& section, const glm::vec3& towerPos) const;
};

}  // namespace td
