#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "navigation/NodeTD.h"

namespace td {

// The A* search of AStar::Search over a node graph, run on packed copies of what it reads. What
// stays fixed for a grid (neighbour lists and costs, the corner cells a diagonal step passes, the
// estimate to a goal) is kept from search to search and checked against the graph each time, so
// a graph changed in any way is never searched with stale tables. Main thread only.
class GraphSearch {
  public:
    struct Query {
        int start = -1;
        int end = -1;
        bool diagonal = false;
        float cornerReach = 0.0f;  // reach of the corner test on diagonal steps
    };

    // Searches graph from query.start to query.end (valid indices, start not blocked). On
    // success chain holds the route's node indices, goal first, and true is returned. The scored
    // nodes keep the scores the search gave them, as the next search reads its start's scoreG.
    static bool Run(std::vector<NodeTD>& graph, const Query& query, std::vector<int>& chain);
    // The positions of the chain's nodes in the graph last searched, appended to route in the
    // chain's order.
    static void AppendPositions(const std::vector<int>& chain, std::vector<glm::vec3>& route);
    // Forgets every kept table.
    static void Clear();
};

}  // namespace td
