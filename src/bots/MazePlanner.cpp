/*
 * Measures what a tower on one platform node does to the creeps' way, and lists the nodes that way
 * runs over. Both answers take the entry and exit pairs of the paths crossing the platform and ask
 * the platform's own search for routes between them.
 */
#include "bots/MazePlanner.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <utility>

#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "navigation/Path.h"
#include "navigation/WPSection.h"

namespace td {
namespace {

// Entry and exit node of every crossing of the platform, each pair once.
std::vector<std::pair<int, int>> Crossings(BuildPlatform* platform) {
    std::vector<std::pair<int, int>> out;
    std::vector<const Path*> seen;
    for (const engine::Ref<Path>& ref : platform->pathList) {
        Path* path = ref.get();
        if (!path || std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
        seen.push_back(path);
        for (int i = 0; i < path->GetWPCount(); ++i) {
            const WPSection* sec = path->GetWpSec(i);
            if (!sec || !sec->isPlatform || sec->platform.get() != platform) continue;
            int exit = sec->exitNodeID;
            // A branching section has several exits; the path's current branch index picks one,
            // and an index outside the list skips the section.
            if (sec->branch) {
                const int branch = path->nextShortestIdx;
                if (branch < 0 || branch >= static_cast<int>(sec->exitNodeIDList.size())) continue;
                exit = sec->exitNodeIDList[branch];
            }
            const std::pair<int, int> crossing{sec->entryNodeID, exit};
            if (std::find(out.begin(), out.end(), crossing) == out.end()) out.push_back(crossing);
        }
    }
    return out;
}

float Length(const std::vector<glm::vec3>& points) {
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
    return total;
}

}  // namespace

// Adds up the extra length over the crossings: routes of 10 and 8 that become 13 and 8 give 3. One
// blocked crossing makes the whole answer -1, whatever the others gained; a platform without
// crossings gives 0.
float MazePlanner::Gain(BuildPlatform* platform, int nodeID) {
    float gain = 0;
    for (const auto& [entry, exit] : Crossings(platform)) {
        if (nodeID == entry || nodeID == exit) return -1;
        const std::vector<glm::vec3> now = platform->searchPath(entry, exit, -1, false);
        const std::vector<glm::vec3> with = platform->searchPath(entry, exit, nodeID, false);
        if (with.empty()) return -1;
        gain += Length(with) - Length(now);
    }
    return gain;
}

std::vector<int> MazePlanner::RouteNodes(BuildPlatform* platform) {
    std::vector<int> nodes;
    for (const auto& [entry, exit] : Crossings(platform)) {
        for (const glm::vec3& p : platform->searchPath(entry, exit, -1, false)) {
            // Crossings can share nodes, so repeats are dropped and the order of first visit is
            // kept.
            const NodeTD* node = platform->GetNearestNode(p, 0);
            if (node && std::find(nodes.begin(), nodes.end(), node->ID) == nodes.end())
                nodes.push_back(node->ID);
        }
    }
    return nodes;
}

}  // namespace td
