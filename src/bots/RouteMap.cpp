/*
 * Turns the paths' current ground and flying routes into weighted sample points and answers which
 * of them lie near a build node or a free point. FindSites must run before NearSite, because it
 * sizes the per-site caches, and queries find no samples until Refresh has run. Refresh compares
 * the new ground samples with the last ones; on a difference it swaps in both sample sets,
 * rebuilds their cell buckets and marks the cached lists stale. NearSite then refills a list when
 * it is next asked for.
 */
#include "bots/RouteMap.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "navigation/Path.h"

namespace td {
namespace {

// A branch that creeps do not take at the moment still counts a little: a build may send them
// there.
constexpr float kIdleBranchWeight = 0.25f;

// x fills the upper 32 bits and z the lower 32. The unsigned cast keeps a negative z from
// spreading its sign over x: cell (1, -1) gives 0x00000001FFFFFFFF.
std::int64_t CellKey(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
}

// Floor, not truncation: -0.5 belongs to cell -1 and must not share cell 0 with 0.5.
int CellOf(float v) {
    return static_cast<int>(std::floor(v));
}

// Paths creeps take now: from every start path along the chosen branches.
std::set<const Path*> PathsInUse() {
    std::set<const Path*> used;
    for (Path* p : Path::GetAllStartingPath()) {
        const Path* at = p;
        // A path already in the set ends the walk, so joining routes are followed once and a loop
        // can't run forever.
        while (at && used.insert(at).second && !at->IsEnd()) {
            if (at->nextShortestIdx < 0 || at->nextShortestIdx >= static_cast<int>(at->nextPath.size()))
                break;
            at = at->nextPath[at->nextShortestIdx].get();
        }
    }
    return used;
}

}  // namespace

void RouteMap::FindSites() {
    sites_.clear();
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>()) {
        for (const NodeTD& node : platform->nodeGraph) {
            if (!node.walkable || node.blockedForTower) continue;
            sites_.push_back({platform, node.ID, node.pos, platform->walkable});
        }
    }
    // The caches run parallel to sites_, so a new site list has to drop them.
    nearKnown_.assign(sites_.size(), false);
    nearGround_.assign(sites_.size(), {});
    nearAir_.assign(sites_.size(), {});
}

// Splits each segment into equal steps of about kSpacing with a sample in the middle of each. A
// segment 1.3 long gives round(2.6) = 3 steps, and the three weights add up to 1.3 times `weight`.
// Length is measured flat, without height.
void RouteMap::AddPolyline(const std::vector<glm::vec3>& points, float weight, std::vector<Sample>& out) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec3 a = points[i], b = points[i + 1];
        const float length = glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
        const int steps = std::max(1, static_cast<int>(std::round(length / kSpacing)));
        const float w = weight * length / static_cast<float>(steps);
        for (int s = 0; s < steps; ++s) {
            const float t = (static_cast<float>(s) + 0.5f) / static_cast<float>(steps);
            out.push_back({a + (b - a) * t, w});
        }
    }
}

bool RouteMap::Refresh() {
    const std::set<const Path*> used = PathsInUse();
    std::vector<Sample> ground, air;
    for (const engine::Ref<Path>& ref : Path::individualPathList) {
        const Path* path = ref.get();
        if (!path) continue;
        const float weight = used.count(path) ? 1.0f : kIdleBranchWeight;
        AddPolyline(path->GetAllWaypointList(), weight, ground);
        std::vector<glm::vec3> flying;
        for (int i = 0; i < path->GetWPCount(); ++i)
            for (const glm::vec3& p : path->GetWP(i, true)) flying.push_back(p);
        AddPolyline(flying, weight, air);
    }
    std::vector<glm::vec4> signature;
    signature.reserve(ground.size());
    for (const Sample& s : ground) signature.emplace_back(s.pos, s.weight);
    // An empty signature doesn't count as unchanged, so a level without routes reports a change on
    // each call.
    if (signature == signature_ && !signature_.empty()) return false;
    signature_ = std::move(signature);
    ground_.samples = std::move(ground);
    air_.samples = std::move(air);
    ground_.Build();
    air_.Build();
    std::fill(nearKnown_.begin(), nearKnown_.end(), false);
    return true;
}

void RouteMap::Buckets::Build() {
    cells.clear();
    for (int i = 0; i < static_cast<int>(samples.size()); ++i)
        cells[CellKey(CellOf(samples[i].pos.x), CellOf(samples[i].pos.z))].push_back(i);
}

// The cells cover the square around the circle; the distance test then trims the corners.
void RouteMap::Buckets::Within(const glm::vec3& pos, float range, Near& out) const {
    out.clear();
    for (int x = CellOf(pos.x - range); x <= CellOf(pos.x + range); ++x)
        for (int z = CellOf(pos.z - range); z <= CellOf(pos.z + range); ++z) {
            auto it = cells.find(CellKey(x, z));
            if (it == cells.end()) continue;
            for (int i : it->second) {
                const float d =
                    glm::distance(glm::vec2(samples[i].pos.x, samples[i].pos.z), glm::vec2(pos.x, pos.z));
                if (d <= range) out.emplace_back(d, i);
            }
        }
    // Pairs compare by distance, then by sample index, so ties keep a repeatable order.
    std::sort(out.begin(), out.end());
}

// Both lists are filled together because they share one flag. The returned list is overwritten in
// place when it is refilled after a route change.
const RouteMap::Near& RouteMap::NearSite(int site, bool air) {
    if (!nearKnown_[site]) {
        ground_.Within(sites_[site].pos, kMaxReach, nearGround_[site]);
        air_.Within(sites_[site].pos, kMaxReach, nearAir_[site]);
        nearKnown_[site] = true;
    }
    return air ? nearAir_[site] : nearGround_[site];
}

void RouteMap::NearPoint(const glm::vec3& pos, float range, bool air, Near& out) const {
    (air ? air_ : ground_).Within(pos, range, out);
}

}  // namespace td
