/*
 * A plain A* over a node graph, used as the yardstick for AStar::Search. It expands nodes from the
 * start until the goal is taken from the open slots, then follows parent ids back to build the
 * route. One cell can be closed for the length of the search; its flag is put back and ResetGraph
 * runs whether or not a route was found.
 */
#pragma once

#include <algorithm>
#include <deque>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "navigation/AStar.h"
#include "navigation/NodeTD.h"

namespace td::reference {

// The search as first written: bookkeeping in the nodes themselves and the best open node found
// by a linear scan over the open slots. The fast search must return exactly its routes (same
// cells, same ties) and leave the nodes' scores as it does, since the next search starts from
// them.
inline std::vector<glm::vec3> Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                     NodeTD* blockN = nullptr, bool smoothing = false) {
    AStar::Init();
    auto inGraph = [&graph](const NodeTD* n) {
        return n && !graph.empty() && n >= graph.data() && n < graph.data() + graph.size();
    };
    if (!inGraph(startN) || !inGraph(endN)) return {};
    // Tested before blockN is closed, so naming the start itself as blockN does not refuse the
    // search.
    if (startN->IsBlocked()) return {};
    if (!inGraph(blockN)) blockN = nullptr;
    const bool blockWasWalkable = blockN && blockN->walkable;
    if (blockN) blockN->walkable = false;

    const bool diagonal = AStar::EnableDiagonal();
    const float gridSize = AStar::GetGridSize();
    const int count = static_cast<int>(graph.size());
    // With grid size 1, a step from (0,0) to (1,1) passes cells (1,0) and (0,1), each 1.0 from the
    // target and so within 1.1; either one blocked forbids the step.
    auto cutsBlockedCorner = [&](const NodeTD& current, const NodeTD& n) {
        for (int id : current.GetNeighbourNode()) {
            if (id < 0 || id >= count || id == n.ID) continue;
            const NodeTD& m = graph[id];
            if (glm::distance(m.pos, n.pos) < 1.1f * gridSize && m.IsBlocked()) return true;
        }
        return false;
    };
    std::vector<int> open(graph.size(), -1);
    int used = 0;
    // Slots are reused oldest first. Slot order settles ties below, so another reuse order could
    // change the route.
    std::deque<int> freed;

    bool found = startN == endN;
    NodeTD* current = startN;
    while (!found) {
        current->listState = _ListStateTD::Close;
        // Runs before the loop below marks neighbours Open, so newly reached ones are still
        // Unassigned here.
        current->ProcessNeighbour(graph, endN->pos);
        for (int id : current->GetNeighbourNode()) {
            if (id < 0 || id >= count) continue;
            NodeTD& n = graph[id];
            if (n.listState != _ListStateTD::Unassigned || n.IsBlocked()) continue;
            if (diagonal && AStar::IsDiagonal(current->pos, n.pos) && cutsBlockedCorner(*current, n))
                continue;
            n.listState = _ListStateTD::Open;
            if (!freed.empty()) {
                open[freed.front()] = n.ID;
                freed.pop_front();
            } else {
                open[used++] = n.ID;
            }
        }
        int bestSlot = -1;
        float bestScore = std::numeric_limits<float>::infinity();
        for (int slot = 0; slot < used; ++slot) {
            if (open[slot] < 0) continue;
            const float score = graph[open[slot]].scoreF;
            // The first open slot is taken whatever its score, even NaN or infinity. The strict
            // comparison keeps the lowest slot on a tie: scores 4, 3, 3 pick slot 1.
            if (bestSlot < 0 || score < bestScore) {
                bestSlot = slot;
                bestScore = score;
            }
        }
        if (bestSlot < 0) break;
        NodeTD* next = &graph[open[bestSlot]];
        open[bestSlot] = -1;
        freed.push_back(bestSlot);
        if (next == endN)
            found = true;
        else
            current = next;
    }

    std::vector<glm::vec3> route;
    if (found) {
        std::vector<int> chain;  // goal first
        // The size limit ends the walk if parent ids ever form a loop.
        for (int id = endN->ID; id >= 0 && static_cast<int>(chain.size()) <= count; id = graph[id].parent) {
            chain.push_back(id);
            if (id == startN->ID) break;
        }
        if (smoothing && AStar::EnableFreeSmoothing()) {
            for (int id : chain) route.push_back(graph[id].pos);
            route = AStar::PathSmoothingFree(std::move(route), false);
        } else if (smoothing && AStar::EnableDiagonalSmoothing() && !diagonal) {
            route = AStar::PathSmoothing(chain, graph);
        } else {
            for (int id : chain) route.push_back(graph[id].pos);
        }
        // Smoothing above works on the goal-first order, so the turn to start-first comes after
        // it.
        std::reverse(route.begin(), route.end());
    }
    if (blockN) blockN->walkable = blockWasWalkable;
    AStar::ResetGraph(graph);
    return route;
}

}  // namespace td::reference
