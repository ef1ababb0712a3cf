#pragma once

#include <vector>

#include "navigation/NodeTD.h"

namespace td {

// Which cells of a node graph would, blocked one at a time, leave no route between two cells:
// the answers of the search with each cell blocked (AStar::Search with blockN), all at once.
//
// A cell off some route can never cut it, so only the cells of one route are candidates; among
// them, on a graph whose steps go both ways, the cuts are the cut vertices between the two ends,
// found by one depth-first walk. Blocking a cell also closes the diagonal steps that pass its
// corner; where the cells beside such a step do not offer a way round it, or a step goes one way
// only, the cell is settled by a search with it blocked instead.
class RouteCuts {
  public:
    // One entry per node of graph: true when a search from start to end with that node blocked
    // finds no route. start and end themselves always count as cuts, and every node does when
    // there is no route at all (an end or start that is blocked or not in the graph). Reads the
    // level's diagonal setting and grid size as the search does.
    static std::vector<bool> Find(const std::vector<NodeTD>& graph, int start, int end);
};

}  // namespace td
