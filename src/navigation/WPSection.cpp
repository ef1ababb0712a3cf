/*
 * Builds the sections of a path and plans the walk across build platforms. The factories resolve
 * entry and exit points to node ids and store ground routes found by searchPath beside a straight
 * two-point list for flying creeps; the waypoint getters then serve those stored lists. When a
 * platform changes, UpdatePlatformPath searches again and passes the outcome to the owning path
 * and the paths after it as block marks. The CheckForNode pair only tests a node as if it were
 * blocked and stores nothing. An empty list means that no route is open.
 */
#include "navigation/WPSection.h"

#include <algorithm>
#include <limits>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "navigation/PathTraveller.h"

namespace td {

namespace {

int NearestWalkableID(BuildPlatform* platform, const glm::vec3& point) {
    NodeTD* node = platform->GetNearestNode(point, 1);
    return node ? node->ID : -1;
}

// Shared first step of both platform factories. It has to run before their searches, which start
// from the entryNodeID set here. Without a walkable node the id stays -1 and only a warning is
// logged; the section is still built.
void StartPlatformSection(WPSection& section, BuildPlatform* platform, const glm::vec3& entry) {
    section.isPlatform = true;
    section.platform = platform;
    platform->walkable = true;  // a platform crossed by a path is walkable from then on
    section.wpT = platform->transform();
    section.entryNodeID = NearestWalkableID(platform, entry);
    if (section.entryNodeID < 0) {
        const std::string pathName = section.parentPath ? section.parentPath->gameObject()->name : "?";
        engine::Log::Warning("NAVIGATION: platform '" + platform->gameObject()->name + "' on path '" +
                             pathName + "' has no walkable node; creeps cannot cross it");
    }
}

}  // namespace

WPSection WPSection::Plain(Path* parent, int index, engine::Transform* waypoint) {
    WPSection section;
    section.parentPath = parent;
    section.index = index;
    section.wpT = waypoint;
    // A plain section holds exactly one point, the origin when there is no transform.
    // GetEntryPoint prefers the transform's current position, so this copy serves only when wpT is
    // null.
    section.wpList = {waypoint ? waypoint->position() : glm::vec3(0.0f)};
    return section;
}

WPSection WPSection::PlatformCrossing(Path* parent, int index, BuildPlatform* platform,
                                      const glm::vec3& entry, const glm::vec3& exit) {
    WPSection section;
    section.parentPath = parent;
    section.index = index;
    StartPlatformSection(section, platform, entry);
    section.exitNodeID = NearestWalkableID(platform, exit);
    section.wpList = platform->searchPath(section.entryNodeID, section.exitNodeID, -1, true);
    // Flying creeps use the given points themselves, not the positions of the nodes nearest to
    // them.
    section.wpListBypass = {entry, exit};
    return section;
}

WPSection WPSection::BranchingEnd(Path* parent, int index, BuildPlatform* platform, const glm::vec3& entry,
                                  const std::vector<glm::vec3>& exits) {
    WPSection section;
    section.parentPath = parent;
    section.index = index;
    StartPlatformSection(section, platform, entry);
    section.branch = true;
    for (const glm::vec3& exit : exits) {
        const int exitID = NearestWalkableID(platform, exit);
        // Pushed even when it is -1, so that entry k of exitNodeIDList, of wpListList and of the
        // owner's nextPath keep meaning the same branch.
        section.exitNodeIDList.push_back(exitID);
        section.wpListList.push_back(platform->searchPath(section.entryNodeID, exitID, -1, true));
    }
    // Flying creeps cross straight to the exit nearest the entry (the first one on a tie).
    const glm::vec3 entryPos = section.NodePos(section.entryNodeID);
    float best = std::numeric_limits<float>::infinity();
    int nearestExit = -1;
    for (int exitID : section.exitNodeIDList) {
        const float d = glm::distance(entryPos, section.NodePos(exitID));
        // Strictly less keeps the earlier exit: with distances 5, 3 and 3 the second exit is
        // chosen and the third does not replace it.
        if (d < best) {
            best = d;
            nearestExit = exitID;
        }
    }
    section.wpListBypass = {entryPos, section.NodePos(nearestExit)};
    return section;
}

// Falls back step by step: the node's position, the platform's own position when the id gives no
// node, and the waypoint or origin when there is no platform.
glm::vec3 WPSection::NodePos(int id) const {
    BuildPlatform* p = platform.get();
    if (!p) return wpT ? wpT->position() : glm::vec3(0.0f);
    const NodeTD* node = p->GetNode(id);
    return node ? node->pos : p->GetPos();
}

glm::vec3 WPSection::GetEntryPoint() const {
    if (isPlatform) return NodePos(entryNodeID);
    return wpT ? wpT->position() : (wpList.empty() ? glm::vec3(0.0f) : wpList.front());
}

glm::vec3 WPSection::GetExitPoint(int i) const {
    if (!isPlatform) return GetEntryPoint();
    if (branch)
        return NodePos(i >= 0 && i < static_cast<int>(exitNodeIDList.size()) ? exitNodeIDList[i] : -1);
    return NodePos(exitNodeID);
}

std::vector<glm::vec3> WPSection::GetWaypointList(int nextPathIdx, bool bypass) const {
    if (!isPlatform) return {GetEntryPoint()};
    // Tested before branch, so flying creeps get their list even when nextPathIdx is -1 because no
    // ground route is open.
    if (bypass) return wpListBypass;
    if (branch) {
        if (nextPathIdx < 0 || nextPathIdx >= static_cast<int>(wpListList.size())) return {};
        return wpListList[nextPathIdx];
    }
    return wpList;
}

// Which list GetWaypointList copies; null for a plain waypoint (its entry point) or none.
namespace {
// A null result has two meanings, told apart by none: false means the single entry point, true
// means a branch index out of range. The pointer refers to the section's own list, so it must not
// be kept across a re-plan.
const std::vector<glm::vec3>* ListOf(const WPSection& s, int nextPathIdx, bool bypass, bool& none) {
    none = false;
    if (!s.isPlatform) return nullptr;
    if (bypass) return &s.wpListBypass;
    if (s.branch) {
        if (nextPathIdx < 0 || nextPathIdx >= static_cast<int>(s.wpListList.size())) {
            none = true;
            return nullptr;
        }
        return &s.wpListList[nextPathIdx];
    }
    return &s.wpList;
}
}  // namespace

void WPSection::GetWaypointList(int nextPathIdx, bool bypass, std::vector<glm::vec3>& out) const {
    bool none = false;
    const std::vector<glm::vec3>* list = ListOf(*this, nextPathIdx, bypass, none);
    if (list) {
        // The caller may pass the section's own list; assigning a vector from its own range is not
        // allowed.
        if (list != &out) out.assign(list->begin(), list->end());
        return;
    }
    out.clear();
    if (!none) out.push_back(GetEntryPoint());
}

// On false, out is left untouched.
bool WPSection::GetFirstWaypoint(int nextPathIdx, bool bypass, glm::vec3& out) const {
    bool none = false;
    const std::vector<glm::vec3>* list = ListOf(*this, nextPathIdx, bypass, none);
    if (none || (list && list->empty())) return false;
    out = list ? list->front() : GetEntryPoint();
    return true;
}

// Searches the ground routes again and turns the result into block marks; wpListBypass stays as
// built.
void WPSection::UpdatePlatformPath() {
    BuildPlatform* p = platform.get();
    Path* owner = parentPath;
    if (!p || !owner) return;
    if (!branch) {
        wpList = p->searchPath(entryNodeID, exitNodeID, -1, true);
        if (wpList.empty())
            owner->AddBlockSec(index);
        else
            owner->RemoveBlockSec(index);
    } else {
        // One open exit keeps the section open. With two exits and only the first closed,
        // nextPath[0] gets this path as a blocked entry, nextPath[1] is released and the section
        // itself is unblocked. A section without exits counts as blocked.
        bool allBlocked = true;
        for (std::size_t k = 0; k < exitNodeIDList.size() && k < wpListList.size(); ++k) {
            wpListList[k] = p->searchPath(entryNodeID, exitNodeIDList[k], -1, true);
            Path* next = k < owner->nextPath.size() ? owner->nextPath[k].get() : nullptr;
            if (!wpListList[k].empty()) {
                if (next) next->RemoveBlockedEntry(owner);
                allBlocked = false;
            } else if (next) {
                next->AddBlockedEntry(owner);
            }
        }
        if (allBlocked)
            owner->AddBlockSec(index);
        else
            owner->RemoveBlockSec(index);
    }
    // Comes last so that the new routes and block marks are in place; false limits the update to
    // the ground distance.
    owner->UpdateDistance(false);
}

// Only the nodes at the two ends of the unit's current step are candidates, not the node nearest
// to the unit itself. At distance 2 from the target's node and 1.5 from the last one, the last one
// is taken; a tie goes to the target's. Gives -1 when neither point has a node.
int WPSection::GetUnitNearestNodeID(const PathTraveller* unit) const {
    BuildPlatform* p = platform.get();
    if (!p || !unit) return -1;
    const NodeTD* a = p->GetNearestNode(unit->GetTargetPos(), 1);
    const NodeTD* b = p->GetNearestNode(unit->GetLastTargetPos(), 1);
    if (!a || !b) return a ? a->ID : (b ? b->ID : -1);
    const glm::vec3 pos = unit->GetPos();
    return glm::distance(pos, b->pos) < glm::distance(pos, a->pos) ? b->ID : a->ID;
}

// Leads back to the entry when toExit is false. On a branching end the exit is the owner's
// nextShortestIdx, so that choice must be up to date before creeps are re-planned; at -1 the
// result is empty.
std::vector<glm::vec3> WPSection::GetPathForUnit(const PathTraveller* unit, bool toExit, int blockIdx) const {
    BuildPlatform* p = platform.get();
    if (!p || !unit) return {};
    const int start = GetUnitNearestNodeID(unit);
    if (!toExit) return p->searchPath(start, entryNodeID, blockIdx, true);
    if (branch) {
        const int chosen = parentPath ? parentPath->nextShortestIdx : -1;
        if (chosen < 0 || chosen >= static_cast<int>(exitNodeIDList.size())) return {};
        return p->searchPath(start, exitNodeIDList[chosen], blockIdx, true);
    }
    return p->searchPath(start, exitNodeID, blockIdx, true);
}

// Either direction is enough, since a creep can also turn back to the entry. A branching end
// answers true without a search.
bool WPSection::HasExitPath(const PathTraveller* unit, int blockIdx) const {
    if (branch) return true;
    BuildPlatform* p = platform.get();
    if (!p || !unit) return false;
    const int start = GetUnitNearestNodeID(unit);
    if (!p->searchPath(start, entryNodeID, blockIdx, false).empty()) return true;
    return !p->searchPath(start, exitNodeID, blockIdx, false).empty();
}

// Tries the search with nodeIdx blocked. A plain crossing fails at once if the node is its entry
// or exit. A branching end can lose an exit: with exits 12 and 30 and node 12, exit 30 decides,
// and it counts only if its next path still has a valid destination.
bool WPSection::CheckForNode(int nodeIdx) const {
    BuildPlatform* p = platform.get();
    if (!p) return true;
    if (!branch) {
        if (nodeIdx == entryNodeID || nodeIdx == exitNodeID) return false;
        return !p->searchPath(entryNodeID, exitNodeID, nodeIdx, false).empty();
    }
    if (nodeIdx == entryNodeID) return false;
    for (std::size_t k = 0; k < exitNodeIDList.size(); ++k) {
        if (exitNodeIDList[k] == nodeIdx) continue;
        if (p->searchPath(entryNodeID, exitNodeIDList[k], nodeIdx, false).empty()) continue;
        const Path* next =
            parentPath && k < parentPath->nextPath.size() ? parentPath->nextPath[k].get() : nullptr;
        if (next && next->hasValidDestination) return true;
    }
    return false;
}

// Decides whether this section may close altogether: the level needs another way round, and no
// creep may end up shut in between this section and one already blocked.
bool WPSection::CheckForNodeAlt(int nodeIdx, const std::vector<Path*>* ignoreList) const {
    const Path* owner = parentPath;
    if (!owner) return false;
    if (!Path::HasAlternatePath(owner, ignoreList)) return false;
    const std::vector<PathTraveller*> creeps = owner->GetCreepsOnPath();
    if (creeps.empty() || !owner->IsBlocked()) return true;

    // x is this section, r the blocked section it is weighed against, and w below the section a
    // creep is walking.
    const int x = index;
    int r;
    if (owner->blockedSec.size() == 1) {
        r = owner->blockedSec.front();
    } else {
        // With sections 2 and 6 blocked, x = 7 is weighed against 6 and x = 1 against 2, the
        // nearest block on the open side; x = 4 returns early. The list cannot be empty here, as
        // IsBlocked was checked above.
        const auto [minIt, maxIt] = std::minmax_element(owner->blockedSec.begin(), owner->blockedSec.end());
        const int lo = std::min(owner->GetWPCount() - 1, *minIt);
        const int hi = std::max(0, *maxIt);
        if (x > lo) {
            if (x < hi) return true;  // this section lies between blocked sections
            r = hi;
        } else {
            r = lo;
        }
    }

    const WPSection* blocked = owner->GetWpSec(r);
    for (const PathTraveller* creep : creeps) {
        const int w = creep->GetWPIdx();
        // Already blocked itself: creeps on this section still need a way to one of its ends with
        // the node taken.
        if (r == x) {
            if (w == x && !HasExitPath(creep, nodeIdx)) return false;
        } else if (r < x) {
            // With r = 2 and x = 5, a creep on section 3 or 4 would be shut in. One on 5 must
            // still reach the exit with the node blocked, and one on 2 must get back to its entry
            // on the platform as it stands. Creeps before r or beyond x are not affected.
            if (r < w && w < x) return false;
            if (w == x && GetPathForUnit(creep, true, nodeIdx).empty()) return false;
            if (w == r && (!blocked || blocked->GetPathForUnit(creep, false, -1).empty())) return false;
        } else {
            // The mirror case, with the block ahead: creeps on this section must get back to the
            // entry, and those on r must get through to its exit.
            if (x < w && w < r) return false;
            if (w == x && GetPathForUnit(creep, false, nodeIdx).empty()) return false;
            if (w == r && (!blocked || blocked->GetPathForUnit(creep, true, -1).empty())) return false;
        }
    }
    return true;
}

}  // namespace td
