/*
 * Builds the graph of creep paths and keeps its routes, lengths and blocks current as platforms
 * change. Init resets the paths, turns their waypoints into sections, links them both ways,
 * gathers the routes in completePathList, then picks the shortest continuation at each fork.
 * Later, UpdatePlatformPath renews the sections on one platform, moves the creeps there and
 * measures that path again, while UpdateDistToEndOnAllPath carries the result to the other paths.
 * OnCreepEnter and OnCreepExit keep the list of creeps that these updates redirect.
 */
#include "navigation/Path.h"

#include <algorithm>
#include <cassert>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/AStar.h"
#include "navigation/BuildPlatform.h"
#include "navigation/PathTraveller.h"

namespace td {

namespace {

// Stands for "no route": a sum that includes it stays infinite, and the strict comparison in
// GetNextShortestPath never picks it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A null list contains nothing, so the walks below can take a null ignoreList to mean that no path
// is ignored.
bool Contains(const std::vector<Path*>* list, const Path* path) {
    return list && std::find(list->begin(), list->end(), path) != list->end();
}

// Fewer than two points give 0, so an empty route adds no length.
float PolylineLength(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

// Compares the squared distance, so points less than 0.00001 apart count as the same despite
// rounding.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

std::string NameOf(const Path* path) {
    return path && path->gameObject() ? path->gameObject()->name : "?";
}

// Paths on the current recursion stack of a graph walk: a cycle in bad level data ends the walk
// instead of recursing forever.
struct WalkGuard {
    std::vector<const Path*>& stack;
    // False when the path was already on the stack. The destructor then must not pop, or it would
    // remove an entry that belongs to an outer call.
    bool entered;
    WalkGuard(std::vector<const Path*>& s, const Path* path)
        : stack(s), entered(std::find(s.begin(), s.end(), path) == s.end()) {
        if (entered) stack.push_back(path);
    }
    ~WalkGuard() {
        if (entered) stack.pop_back();
    }
};

// Depth-first search for an end path that can be reached without crossing a blocked or ignored
// path. The stack holds just the current line of descent, so two branches may both visit a path
// where they join again.
bool HasValidDestinationWalk(const Path* path, const std::vector<Path*>* ignoreList,
                             std::vector<const Path*>& stack) {
    WalkGuard guard(stack, path);
    if (!guard.entered) return false;
    // Tested before IsEnd, so a blocked end path does not count as a destination.
    if (path->IsBlocked()) return false;
    if (path->IsEnd()) return true;
    for (const auto& next : path->nextPath) {
        const Path* n = next.get();
        if (!n || Contains(ignoreList, n)) continue;
        if (HasValidDestinationWalk(n, ignoreList, stack)) return true;
    }
    return false;
}

// Walks backwards from path: at each predecessor it looks for another continuation that is open
// and still leads to an end, and if there is none it tries the predecessors of that one. It reads
// the stored hasValidDestination flags, so its answer is as fresh as the last
// UpdateDistToEndOnAllPath.
bool HasAlternatePathWalk(const Path* path, const std::vector<Path*>* ignoreList,
                          std::vector<const Path*>& stack) {
    WalkGuard guard(stack, path);
    if (!guard.entered || path->IsStart()) return false;
    for (const auto& previous : path->prevPath) {
        const Path* q = previous.get();
        if (!q) continue;
        for (const auto& next : q->nextPath) {
            const Path* n = next.get();
            if (!n || n == path) continue;
            if (Contains(ignoreList, n) || !n->hasValidDestination || n->IsEntryBlocked(q)) continue;
            // The flag tested above knows nothing of ignoreList, so the candidate is walked again
            // with the ignored paths left out. That walk starts its own stack.
            if (Path::HasValidDestination(n, ignoreList)) return true;
        }
        if (HasAlternatePathWalk(q, ignoreList, stack)) return true;
    }
    return false;
}

}  // namespace

// Copies settings and computed state but not the creep listing: creeps are registered with the
// path they entered, so a copy starts with none.
Path::Path(const Path& other) : ComponentT<Path>(other) {
    cachedDistToEnd = other.cachedDistToEnd;
    nextShortestIdx = other.nextShortestIdx;
    nextShortestIdxBypass = other.nextShortestIdxBypass;
    blockedEntryPoint = other.blockedEntryPoint;
    blockedSec = other.blockedSec;
    hasValidDestination = other.hasValidDestination;
    dynamicOffset = other.dynamicOffset;
    loop = other.loop;
    warpToStart = other.warpToStart;
    waypointTList = other.waypointTList;
    wpSecList = other.wpSecList;
    // The copied sections still point at the source path and must be turned to this one.
    for (WPSection& section : wpSecList) section.parentPath = this;
    prevPath = other.prevPath;
    nextPath = other.nextPath;
    cachedDistList = other.cachedDistList;
    cachedDistance = other.cachedDistance;
    cachedDistanceBypass = other.cachedDistanceBypass;
}

// Only what the level supplies is listed. The reverse links, sections and distances are left out
// because InitPath derives them from these fields.
void Path::Fields(engine::FieldList<Path>& f) {
    f.Add("dynamicOffset", &Path::dynamicOffset);
    f.Add("loop", &Path::loop);
    f.Add("warpToStart", &Path::warpToStart);
    f.Add("waypointTList", &Path::waypointTList);
    f.Add("nextPath", &Path::nextPath);
}

// Each pass runs over all paths before the next begins, because InitPath writes into the paths
// that follow and the route walk needs the cleaned links of the whole graph.
void Path::Init() {
    individualPathList.clear();
    completePathList.clear();

    const std::vector<Path*> found = engine::World::FindObjectsOfType<Path>();
    // A second Init rebuilds from the level data instead of adding to the last build.
    for (Path* path : found) path->ResetComputedState();
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>()) {
        // InitPath adds each path to its platforms again, so the old entries go first or they
        // would pile up with every Init.
        std::erase_if(platform->pathList, [&found](const engine::Ref<Path>& p) {
            return std::find(found.begin(), found.end(), p.get()) != found.end();
        });
    }

    for (Path* path : found) {
        path->InitPath();
        individualPathList.emplace_back(path);
    }
    for (Path* path : found)
        if (path->IsStart()) path->SetupLinkRecursively(nullptr);

    // Needs completePathList, from which the shortest continuation at a fork is chosen.
    UpdateDistToEndOnAllPath();
    if (AStar::EnableFlyingBypass()) UpdateBypassRouteOnAllPath();
}

// Leaves waypointTList and nextPath alone, as they are the input of the rebuild. It must run on
// every path before the first InitPath, which already adds links and entry blocks to other paths.
void Path::ResetComputedState() {
    cachedDistToEnd = kInfinity;
    nextShortestIdx = 0;
    nextShortestIdxBypass = 0;
    blockedEntryPoint.clear();
    blockedSec.clear();
    hasValidDestination = true;
    wpSecList.clear();
    prevPath.clear();
    cachedDistList.clear();
    cachedDistance = 0.0f;
    cachedDistanceBypass = 0.0f;
}

void Path::InitPath() {
    // Caps the offset at 45% of a cell, for instance 0.9 with a grid size of 2.
    dynamicOffset = std::min(dynamicOffset, AStar::GetGridSize() * 0.45f);

    if (loop && !nextPath.empty()) {
        engine::Log::Warning("NAVIGATION: path '" + NameOf(this) +
                             "' loops; its nextPath entries are ignored");
        nextPath.clear();
    }
    std::erase_if(nextPath, [](const engine::Ref<Path>& p) { return !p; });
    // prevPath and blockedEntryPoint grow together, so the index of a predecessor in one is its
    // index in the other. AddBlockedEntry and its counterparts rely on this.
    for (const auto& next : nextPath) {
        next->prevPath.emplace_back(this);
        next->blockedEntryPoint.push_back(false);
    }

    // Dead waypoints go before sections are made, so the loop below can read the neighbours at i -
    // 1 and i + 1 without testing them.
    std::erase_if(waypointTList, [](const engine::Ref<engine::Transform>& t) { return !t; });
    if (waypointTList.empty())
        engine::Log::Warning("NAVIGATION: path '" + NameOf(this) + "' has no waypoints");

    const int count = static_cast<int>(waypointTList.size());
    // Each turn adds exactly one section, so a waypoint and its section share an index. Blocked
    // sections and the creeps' waypoint indices use the same numbering.
    for (int i = 0; i < count; ++i) {
        engine::Transform* waypoint = waypointTList[i].get();
        BuildPlatform* platform = waypoint->gameObject()->layer == Vorn::GetLayerPlatform()
                                      ? waypoint->gameObject()->GetComponent<BuildPlatform>()
                                      : nullptr;
        // A crossing needs a waypoint on either side to enter from and leave to. A platform at the
        // first waypoint, or at the last one with no next path, is therefore treated as a plain
        // point.
        if (platform && i > 0 && i < count - 1) {
            wpSecList.push_back(WPSection::PlatformCrossing(
                this, i, platform, waypointTList[i - 1]->position(), waypointTList[i + 1]->position()));
            platform->AddPath(this);
        } else if (platform && i > 0 && i == count - 1 && !nextPath.empty()) {
            std::vector<glm::vec3> exits;
            // A next path may not have been through InitPath yet. GetFirstWP still works, since it
            // reads the waypoints rather than the sections and skips dead ones.
            for (const auto& next : nextPath) exits.push_back(next->GetFirstWP());
            wpSecList.push_back(
                WPSection::BranchingEnd(this, i, platform, waypointTList[i - 1]->position(), exits));
            platform->AddPath(this);
        } else {
            wpSecList.push_back(WPSection::Plain(this, i, waypoint));
            continue;
        }
        // Where the platform offers no route, the section (or the branch's entry) starts blocked.
        const WPSection& section = wpSecList.back();
        bool anyRoute = false;
        // With several exits the section is blocked only if none of them has a route. An exit
        // without one just closes this path's entry into that next path, whose reverse link was
        // added above.
        if (section.branch) {
            for (std::size_t k = 0; k < section.wpListList.size(); ++k) {
                if (!section.wpListList[k].empty())
                    anyRoute = true;
                else if (k < nextPath.size())
                    nextPath[k]->AddBlockedEntry(this);
            }
        } else {
            anyRoute = !section.wpList.empty();
        }
        if (!anyRoute) {
            engine::Log::Warning("NAVIGATION: no route across platform '" + platform->gameObject()->name +
                                 "' on path '" + NameOf(this) + "'");
            AddBlockSec(i);
        }
    }

    // Both lengths are measured from the finished sections, so this has to come after the loop.
    UpdateDistance(false);
    UpdateDistance(true);
}

// Every call extends its own copy of the route, so sibling branches do not see each other. With A
// leading to B and C, the walk from A stores A-B and A-C. A null list starts a new route.
void Path::SetupLinkRecursively(std::vector<engine::Ref<Path>>* list) {
    std::vector<engine::Ref<Path>> route = list ? *list : std::vector<engine::Ref<Path>>{};
    route.emplace_back(this);
    if (!loop && !nextPath.empty()) {
        for (const auto& next : nextPath) {
            Path* n = next.get();
            if (!n || n == this) continue;
            if (std::find(route.begin(), route.end(), engine::Ref<Path>(n)) != route.end()) {
                engine::Log::Warning("NAVIGATION: the path graph loops back to '" + NameOf(n) + "' from '" +
                                     NameOf(this) + "'; only paths marked loop may end a route");
                continue;
            }
            n->SetupLinkRecursively(&route);
        }
        // Only a path with no continuation stores a route. If every next path was skipped as a
        // loop, this branch adds nothing to completePathList.
        return;
    }
    completePathList.push_back(std::move(route));
}

// Gives one entry per route, so a start path whose routes fork into two appears twice.
std::vector<Path*> Path::GetAllStartingPath() {
    std::vector<Path*> out;
    for (const auto& route : completePathList)
        if (!route.empty()) out.push_back(route.front().get());
    return out;
}

// Compares the routes in completePathList that pass through path and returns the path that follows
// it on the shortest. Null means that no route continues from here or that all of them are closed.
Path* Path::GetNextShortestPath(const Path* path, bool bypass) {
    if (!path) return nullptr;
    float best = kInfinity;
    Path* answer = nullptr;
    for (const auto& route : completePathList) {
        const auto at = std::find(route.begin(), route.end(), engine::Ref<Path>(const_cast<Path*>(path)));
        if (at == route.end()) continue;
        const std::size_t b = static_cast<std::size_t>(at - route.begin());
        if (b + 1 >= route.size()) continue;  // path ends this route: no continuation to choose
        bool candidate = true;
        float s = 0.0f;
        for (std::size_t j = b; j + 1 < route.size(); ++j) {
            const std::size_t n = j + 1;
            const Path* rj = route[j].get();
            const Path* rn = route[n].get();
            if (!rj || !rn) {
                candidate = false;
                break;
            }
            // One blocked path or closed entry further on rules out the whole route. The bypass
            // choice skips this test, so blocks do not affect it.
            if (!bypass && (rn->IsBlocked() || rn->IsEntryBlocked(rj))) {
                candidate = false;
                break;
            }
            int k = 0;
            if (rj->HasBranchingPlatformEnd()) {
                k = rj->IndexInNextPath(rn);
                s += rj->GetCachedDistance(k, bypass);
            }
            s += glm::distance(rj->GetLastWP(k), rn->GetFirstWP());
            int k2 = 0;
            if (rn->HasBranchingPlatformEnd() && n < route.size() - 1)
                k2 = rn->IndexInNextPath(route[n + 1].get());
            s += rn->GetCachedDistance(k2, bypass);
        }
        // The strict comparison keeps the earlier route on a tie and rejects infinite lengths.
        if (candidate && s < best) {
            best = s;
            answer = route[b + 1].get();
        }
    }
    return answer == path ? nullptr : answer;
}

bool Path::HasValidDestination(const Path* path, const std::vector<Path*>* ignoreList) {
    if (!path) return false;
    std::vector<const Path*> stack;
    return HasValidDestinationWalk(path, ignoreList, stack);
}

bool Path::HasAlternatePath(const Path* path, const std::vector<Path*>* ignoreList) {
    if (!path) return false;
    std::vector<const Path*> stack;
    return HasAlternatePathWalk(path, ignoreList, stack);
}

// Runs in three passes, since each distance depends on the chosen continuations and validity flags
// of the paths after it. Call it after blocks or lengths have changed, or those results stay as
// they were.
void Path::UpdateDistToEndOnAllPath() {
    // Working on a copy keeps the loop valid whatever the creep calls made below do to the shared
    // list.
    const std::vector<engine::Ref<Path>> paths = individualPathList;
    for (const auto& ref : paths) {
        Path* path = ref.get();
        // With a single next path there is nothing to choose, and the index keeps the 0 set by the
        // reset even when the way is blocked.
        if (!path || path->nextPath.size() <= 1) continue;
        // Becomes -1 when no continuation is open, which GetNextShortestPath() turns into null.
        const int i = path->IndexInNextPath(GetNextShortestPath(path, false));
        if (i != path->nextShortestIdx) {
            path->nextShortestIdx = i;
            path->UpdateCreepPathInBranchingPlatformEnd();
        }
    }
    // Every path's validity first: a distance walks the validity of the paths after it.
    for (const auto& ref : paths)
        if (Path* path = ref.get()) path->hasValidDestination = HasValidDestination(path, nullptr);
    for (const auto& ref : paths)
        if (Path* path = ref.get()) path->cachedDistToEnd = path->CalculateDistToEnd(0.0f);
}

// Reads the bypass lengths and ignores blocks, so the choice does not change when towers close a
// route.
void Path::UpdateBypassRouteOnAllPath() {
    for (const auto& ref : individualPathList) {
        Path* path = ref.get();
        if (!path || path->nextPath.size() <= 1) continue;
        path->nextShortestIdxBypass = path->IndexInNextPath(GetNextShortestPath(path, true));
    }
}

// The last section holds a separate route for each next path, so creeps already on it must switch
// when the chosen branch changes. Creeps on earlier sections are left alone.
void Path::UpdateCreepPathInBranchingPlatformEnd() {
    if (!HasBranchingPlatformEnd()) return;
    const int last = GetWPCount() - 1;
    for (PathTraveller* creep : GetCreepsOnPath())
        if (creep->GetWPIdx() == last) creep->ForceAltPath();
}

// Returns a pointer into wpSecList, or null for an index outside the path. Do not keep it across
// Init, which rebuilds the list.
WPSection* Path::GetWpSec(int idx) {
    if (idx < 0 || idx >= GetWPCount()) return nullptr;
    return &wpSecList[idx];
}

const WPSection* Path::GetWpSec(int idx) const {
    if (idx < 0 || idx >= GetWPCount()) return nullptr;
    return &wpSecList[idx];
}

std::vector<glm::vec3> Path::GetWP(int idx, bool bypass) const {
    const WPSection* section = GetWpSec(idx);
    return section ? section->GetWaypointList(nextShortestIdx, bypass) : std::vector<glm::vec3>{};
}

// Fills the caller's vector instead of returning a new one. An index without a section empties it,
// so no points of an earlier call remain.
void Path::GetWP(int idx, bool bypass, std::vector<glm::vec3>& out) const {
    if (const WPSection* section = GetWpSec(idx))
        section->GetWaypointList(nextShortestIdx, bypass, out);
    else
        out.clear();
}

// For an index without a section this returns false and leaves out untouched.
bool Path::GetFirstWP(int idx, bool bypass, glm::vec3& out) const {
    const WPSection* section = GetWpSec(idx);
    return section && section->GetFirstWaypoint(nextShortestIdx, bypass, out);
}

// Falls back to the first waypoint while the path has no sections, as before Init.
glm::vec3 Path::GetSpawnPoint() const {
    if (!wpSecList.empty()) return wpSecList.front().GetEntryPoint();
    return GetFirstWP();
}

// Takes the first live waypoint, then the path's own position, then the origin, so a caller gets a
// point even from an empty path.
glm::vec3 Path::GetFirstWP() const {
    for (const auto& waypoint : waypointTList)
        if (engine::Transform* t = waypoint.get()) return t->position();
    return transform() ? transform()->position() : glm::vec3(0.0f);
}

// The index picks an exit only when the path ends on a branching platform; otherwise the last live
// waypoint is used.
glm::vec3 Path::GetLastWP(int idx) const {
    if (HasBranchingPlatformEnd()) return wpSecList.back().GetExitPoint(idx);
    for (auto it = waypointTList.rbegin(); it != waypointTList.rend(); ++it)
        if (engine::Transform* t = it->get()) return t->position();
    return transform() ? transform()->position() : glm::vec3(0.0f);
}

Path* Path::GetNextShortestPath() const {
    if (nextShortestIdx < 0 || nextShortestIdx >= static_cast<int>(nextPath.size())) return nullptr;
    return nextPath[nextShortestIdx].get();
}

Path* Path::GetNextShortestPathFlying() const {
    if (nextShortestIdxBypass < 0 || nextShortestIdxBypass >= static_cast<int>(nextPath.size()))
        return nullptr;
    return nextPath[nextShortestIdxBypass].get();
}

float Path::GetDistance(bool recalculate, int nextPathIdx, bool bypass) {
    if (recalculate) UpdateDistance(bypass);
    return GetCachedDistance(nextPathIdx, bypass);
}

// A negative index means the branch now chosen. The bypass length is a single value, so the index
// has no effect on it. Without a branching end the index is not used either.
float Path::GetCachedDistance(int nextPathIdx, bool bypass) const {
    if (bypass) return cachedDistanceBypass;
    if (nextPathIdx < 0) nextPathIdx = nextShortestIdx;
    if (HasBranchingPlatformEnd()) {
        // No open branch (index -1): no length to the end of this path.
        if (nextPathIdx < 0 || nextPathIdx >= static_cast<int>(cachedDistList.size())) return kInfinity;
        return cachedDistList[nextPathIdx];
    }
    return cachedDistance;
}

float Path::GetDistanceToEnd(bool recalculate) {
    if (recalculate) cachedDistToEnd = CalculateDistToEnd(0.0f);
    return cachedDistToEnd;
}

// Follows the chosen continuations and adds each path's length and the gap to the next. Two plain
// paths of length 10 and 20 with a gap of 3 give 33. An invalid path or a missing continuation
// gives infinity.
float Path::CalculateDistToEnd(float dist) const {
    const Path* p = this;
    float d = dist;
    // A route passes each path at most once; more steps mean the level's graph loops.
    const std::size_t limit = individualPathList.size() + 1;
    for (std::size_t steps = 0; p && p->hasValidDestination && steps <= limit; ++steps) {
        const float g = p->GetCachedDistance(0, false);
        if (p->IsEnd()) return d + g;
        const Path* next = p->GetNextShortestPath();
        if (!next) return kInfinity;
        d += g + glm::distance(p->GetLastWP(0), next->GetFirstWP());
        p = next;
    }
    return kInfinity;
}

// Lists the points in walking order: one for the first section, then the entry of each later one
// followed by its platform route. At a branching end only the chosen branch is added, and none
// while the index is -1.
std::vector<glm::vec3> Path::GetAllWaypointList() const {
    std::vector<glm::vec3> out;
    if (wpSecList.empty()) return out;
    out.push_back(wpSecList.front().GetExitPoint(0));
    for (std::size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& section = wpSecList[i];
        out.push_back(section.GetEntryPoint());
        if (!section.isPlatform) continue;
        if (section.branch) {
            if (nextShortestIdx >= 0 && nextShortestIdx < static_cast<int>(section.wpListList.size()))
                out.insert(out.end(), section.wpListList[nextShortestIdx].begin(),
                           section.wpListList[nextShortestIdx].end());
        } else {
            out.insert(out.end(), section.wpList.begin(), section.wpList.end());
        }
    }
    return out;
}

// Measures this path alone. Starting at section 1 loses nothing, because InitPath always makes the
// first section a plain one.
void Path::UpdateDistance(bool bypass) {
    const int count = GetWPCount();
    if (!bypass) {
        cachedDistance = 0.0f;
        for (int i = 1; i < count; ++i) {
            const WPSection& section = wpSecList[i];
            cachedDistance += glm::distance(wpSecList[i - 1].GetExitPoint(0), section.GetEntryPoint());
            if (!section.isPlatform) continue;
            if (section.branch) {
                // Every branch shares the length up to the platform and adds its own route. With
                // 12 so far and branches of 5 and 8, the list holds 17 and 20 while cachedDistance
                // stays 12.
                cachedDistList.assign(nextPath.size(), cachedDistance);
                for (std::size_t k = 0; k < cachedDistList.size(); ++k)
                    cachedDistList[k] += PolylineLength(section.GetWaypointList(static_cast<int>(k), false));
            } else {
                cachedDistance += PolylineLength(section.GetWaypointList(0, false));
            }
        }
    } else {
        // Adds only the straight gaps between sections and no route inside a platform, so tower
        // changes do not alter this length.
        cachedDistanceBypass = 0.0f;
        for (int i = 0; i + 1 < count; ++i)
            cachedDistanceBypass +=
                glm::distance(wpSecList[i].GetExitPoint(0), wpSecList[i + 1].GetEntryPoint());
    }
}

void Path::OnCreepEnter(PathTraveller* creep) {
    auto* component = dynamic_cast<engine::Component*>(creep);
    assert(component && "a creep on a path is a component");
    if (!component) return;
    // Serials rise with each entry, which keeps creepSerials_ sorted for the binary search in
    // OnCreepExit. It must stay parallel to creepOnPath_.
    creep->pathEntry_.serial = nextCreepSerial_++;
    // The count belongs to the creep and not to this path, so a creep listed on two paths at once
    // has 2.
    ++creep->pathEntry_.listings;
    creepOnPath_.emplace_back(component);
    creepSerials_.push_back(creep->pathEntry_.serial);
}

void Path::OnCreepExit(PathTraveller* creep) {
    auto* component = dynamic_cast<engine::Component*>(creep);
    if (!component) return;
    const engine::Ref<engine::Component> key(component);
    std::size_t at = creepOnPath_.size();
    // Listed once: its serial finds it. Listed more than once (or not found by serial): the
    // first entry, as a search finds it.
    if (creep->pathEntry_.listings == 1) {
        const auto it =
            std::lower_bound(creepSerials_.begin(), creepSerials_.end(), creep->pathEntry_.serial);
        if (it != creepSerials_.end() && *it == creep->pathEntry_.serial) {
            const auto i = static_cast<std::size_t>(it - creepSerials_.begin());
            // The creep keeps only its latest serial, which may come from another path and match
            // someone else's entry here. The key is compared for that reason, and a mismatch falls
            // through to the plain search.
            if (creepOnPath_[i] == key) at = i;
        }
    }
    if (at == creepOnPath_.size()) {
        const auto it = std::find(creepOnPath_.begin(), creepOnPath_.end(), key);
        if (it == creepOnPath_.end()) return;
        at = static_cast<std::size_t>(it - creepOnPath_.begin());
    }
    // The slot is emptied rather than erased, so leaving moves no other entry and the serials stay
    // sorted.
    creepOnPath_[at] = engine::Ref<engine::Component>();
    --creep->pathEntry_.listings;
    // Compacts once there are more than 32 gaps and they fill over half the list: 33 gaps among 60
    // entries trigger it, 33 among 100 do not.
    if (++creepGaps_ > 32 && creepGaps_ * 2 > creepOnPath_.size()) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < creepOnPath_.size(); ++i) {
            if (!creepOnPath_[i].IsAssigned()) continue;
            // Entries move forward in their old order, with their serials, so the binary search
            // still works afterwards.
            creepOnPath_[out] = creepOnPath_[i];
            creepSerials_[out++] = creepSerials_[i];
        }
        creepOnPath_.resize(out);
        creepSerials_.resize(out);
        creepGaps_ = 0;
    }
}

// Returns a separate list in order of entry, so callers can redirect creeps even if those leave
// the path meanwhile. Gaps are skipped, as the cast of a null pointer gives null.
std::vector<PathTraveller*> Path::GetCreepsOnPath() const {
    std::vector<PathTraveller*> out;
    out.reserve(creepOnPath_.size() - creepGaps_);
    for (const auto& ref : creepOnPath_)
        if (auto* creep = dynamic_cast<PathTraveller*>(ref.get())) out.push_back(creep);
    return out;
}

// Holds each index at most once, however often a section is reported blocked.
void Path::AddBlockSec(int idx) {
    if (!IsSecBlocked(idx)) blockedSec.push_back(idx);
}

void Path::RemoveBlockSec(int idx) {
    std::erase(blockedSec, idx);
}

bool Path::IsSecBlocked(int idx) const {
    return std::find(blockedSec.begin(), blockedSec.end(), idx) != blockedSec.end();
}

// The flag closes the way in from one predecessor and leaves the others open. A path that is not a
// predecessor is ignored.
void Path::AddBlockedEntry(const Path* prevP) {
    const int i = IndexInPrevPath(prevP);
    if (i >= 0 && i < static_cast<int>(blockedEntryPoint.size())) blockedEntryPoint[i] = true;
}

void Path::RemoveBlockedEntry(const Path* prevP) {
    const int i = IndexInPrevPath(prevP);
    if (i >= 0 && i < static_cast<int>(blockedEntryPoint.size())) blockedEntryPoint[i] = false;
}

bool Path::IsEntryBlocked(const Path* prevP) const {
    const int i = IndexInPrevPath(prevP);
    return i >= 0 && i < static_cast<int>(blockedEntryPoint.size()) && blockedEntryPoint[i];
}

// Returns -1 for null or a path that is not linked, and callers store or test that value as "no
// branch". If a path is linked twice, the first position counts.
int Path::IndexInNextPath(const Path* path) const {
    if (!path) return -1;
    for (std::size_t i = 0; i < nextPath.size(); ++i)
        if (nextPath[i].get() == path) return static_cast<int>(i);
    return -1;
}

int Path::IndexInPrevPath(const Path* path) const {
    if (!path) return -1;
    for (std::size_t i = 0; i < prevPath.size(); ++i)
        if (prevPath[i].get() == path) return static_cast<int>(i);
    return -1;
}

// Tells whether a tower at towerPos can affect the section's routes: it stands on a route point,
// or close to the start of a diagonal step whose corner it may cut off.
bool Path::RouteTouchedBy(const WPSection& section, const glm::vec3& towerPos) const {
    if (section.branch && nextPath.empty()) return false;
    const int branches = section.branch ? static_cast<int>(nextPath.size()) : 1;
    const bool checkDiagonal = AStar::EnableDiagonal() || AStar::EnableSmoothing();
    // For a grid size of 2 the reach is 2.3, or 3.5 with free smoothing.
    const float radius = AStar::GetGridSize() * (AStar::EnableFreeSmoothing() ? 1.75f : 1.15f);
    for (int k = 0; k < branches; ++k) {
        const std::vector<glm::vec3> points = section.GetWaypointList(k, false);
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (SamePoint(points[j], towerPos)) return true;
            if (checkDiagonal && j + 1 < points.size() && AStar::IsDiagonal(points[j], points[j + 1]) &&
                glm::distance(points[j], towerPos) < radius)
                return true;
        }
    }
    return false;
}

// With a tower position only the sections whose route it touches are renewed; without one, every
// section on the platform is, since a cell that opens up may shorten a route that never passed it.
void Path::UpdatePlatformPath(BuildPlatform* platform, std::optional<glm::vec3> towerPos) {
    if (!platform) return;
    bool changed = false;
    const int count = GetWPCount();
    for (int i = 0; i < count; ++i) {
        WPSection& section = wpSecList[i];
        if (section.platform.get() != platform) continue;
        if (towerPos && !RouteTouchedBy(section, *towerPos)) continue;

        section.UpdatePlatformPath();
        // A branching end keeps its routes in wpListList, so an empty wpList there does not mean
        // that the way is closed.
        const bool branchingEnd = i == count - 1 && HasBranchingPlatformEnd() && !nextPath.empty();
        if (!branchingEnd && section.wpList.empty()) {
            // No way across any more: creeps that cannot reach the exit from where they are turn back.
            std::vector<PathTraveller*> trapped;
            for (PathTraveller* creep : GetCreepsOnPath())
                if (creep->GetWPIdx() <= i && section.GetPathForUnit(creep, true, -1).empty())
                    trapped.push_back(creep);
            // The creeps are turned only after all have been tested, so no test sees the effects
            // of an earlier turn.
            for (PathTraveller* creep : trapped) creep->Reverse();
            changed = true;
            continue;
        }
        std::vector<PathTraveller*> onSection;
        for (PathTraveller* creep : GetCreepsOnPath())
            if (creep->GetWPIdx() == i) onSection.push_back(creep);
        for (PathTraveller* creep : onSection) creep->ForceAltPath();
        changed = true;
    }
    // Refreshes only this path's walking length. The bypass length does not depend on platform
    // routes, and the distances to the end wait for UpdateDistToEndOnAllPath.
    if (changed) UpdateDistance(false);
}

// Every section on the platform has to accept the node; one refusal is enough for false. A
// platform this path does not cross, or a null one, gives true.
bool Path::CheckForNode(BuildPlatform* platform, int nodeIdx) const {
    for (const WPSection& section : wpSecList)
        if (section.platform.get() == platform && platform && !section.CheckForNode(nodeIdx)) return false;
    return true;
}

// Works like CheckForNode, but asks each section about alternatives and passes on the paths that
// must not serve as one.
bool Path::CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx,
                               const std::vector<Path*>* ignoreList) const {
    for (const WPSection& section : wpSecList)
        if (section.platform.get() == platform && platform && !section.CheckForNodeAlt(nodeIdx, ignoreList))
            return false;
    return true;
}

TD_REGISTER_COMPONENT(Path);

// Both lists are static and outlive any single level, so they are emptied here to keep entries of
// the previous graph out of the next run.
TD_PROCESS_RESET(ResetPathGraph) {
    Path::individualPathList.clear();
    Path::completePathList.clear();
}

}  // namespace td
