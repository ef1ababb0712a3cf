#include "navigation/RouteCuts.h"

#include <algorithm>
#include <cstdint>

#include "navigation/AStar.h"

namespace td {

namespace {

// The steps the search takes, read once from the graph: a step from u to n exists when n is a
// valid, free cell and, with diagonal neighbours, the step does not cut past a blocked cell
// beside it. `extra` is a cell treated as blocked on top of the graph's own (-1: none).
class Steps {
  public:
    Steps(const std::vector<NodeTD>& graph)
        : graph_(graph),
          count_(static_cast<int>(graph.size())),
          diagonal_(AStar::EnableDiagonal()),
          cornerReach_(1.1f * AStar::GetGridSize()),
          blocked_(graph.size()) {
        for (int i = 0; i < count_; ++i) blocked_[i] = graph[i].IsBlocked();
    }

    int Count() const { return count_; }
    bool Valid(int id) const { return id >= 0 && id < count_; }
    bool Blocked(int id, int extra) const { return id == extra || blocked_[id]; }
    const std::vector<int>& Neighbours(int id) const { return graph_[id].GetNeighbourNode(); }
    bool Diagonal(int u, int n) const { return diagonal_ && AStar::IsDiagonal(graph_[u].pos, graph_[n].pos); }
    bool IsCorner(int m, int n) const { return glm::distance(graph_[m].pos, graph_[n].pos) < cornerReach_; }

    bool Exists(int u, int n, int extra = -1) const {
        if (!Valid(n) || Blocked(n, extra)) return false;
        if (!Diagonal(u, n)) return true;
        for (int m : Neighbours(u))
            if (Valid(m) && m != n && Blocked(m, extra) && IsCorner(m, n)) return false;
        return true;
    }

    // Whether start reaches end with `extra` blocked, visiting as the search would.
    bool Reaches(int start, int end, int extra, std::vector<std::uint32_t>& seen, std::uint32_t mark,
                 std::vector<int>& queue) const {
        if (start == end) return true;
        queue.clear();
        queue.push_back(start);
        seen[start] = mark;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int u = queue[head];
            for (int n : Neighbours(u)) {
                if (!Valid(n) || seen[n] == mark || !Exists(u, n, extra)) continue;
                if (n == end) return true;
                seen[n] = mark;
                queue.push_back(n);
            }
        }
        return false;
    }

  private:
    const std::vector<NodeTD>& graph_;
    int count_;
    bool diagonal_;
    float cornerReach_;
    std::vector<std::uint8_t> blocked_;
};

// The cells the start reaches, in the order found, with the cell each was reached from (-1
// for the start, -2 for a cell not reached): one route to each.
struct Reach {
    std::vector<int> reached;
    std::vector<int> from;
};
Reach ReachFrom(const Steps& steps, int start) {
    Reach reach{{start}, std::vector<int>(static_cast<std::size_t>(steps.Count()), -2)};
    reach.from[start] = -1;
    for (std::size_t head = 0; head < reach.reached.size(); ++head) {
        const int u = reach.reached[head];
        for (int n : steps.Neighbours(u)) {
            if (n == u || !steps.Exists(u, n)) continue;
            if (reach.from[n] == -2) {
                reach.from[n] = u;
                reach.reached.push_back(n);
            }
        }
    }
    return reach;
}

// The reached cells numbered in reach order, and their steps in those numbers, each listed once
// per direction: the steps of cell i are edges[edgeBegin[i] .. edgeBegin[i + 1]).
struct LocalSteps {
    std::vector<int> local;  // graph id -> number; -1 when not reached
    std::vector<int> edgeBegin, edges;
    bool bothWays = true;  // every step can be taken back
};
LocalSteps NumberSteps(const Steps& steps, const std::vector<int>& reached) {
    LocalSteps g;
    g.local.assign(static_cast<std::size_t>(steps.Count()), -1);
    g.edgeBegin.reserve(reached.size() + 1);
    for (std::size_t i = 0; i < reached.size(); ++i) g.local[reached[i]] = static_cast<int>(i);
    for (int u : reached) {
        g.edgeBegin.push_back(static_cast<int>(g.edges.size()));
        for (int n : steps.Neighbours(u)) {
            if (n == u || !steps.Exists(u, n)) continue;
            const int ln = g.local[n];
            if (std::find(g.edges.begin() + g.edgeBegin.back(), g.edges.end(), ln) != g.edges.end()) continue;
            g.edges.push_back(ln);
            if (!steps.Exists(n, u)) g.bothWays = false;
        }
    }
    g.edgeBegin.push_back(static_cast<int>(g.edges.size()));
    return g;
}

// Cells whose blocking closes a diagonal step that the cells beside it cannot replace.
std::vector<int> UnsureCorners(const Steps& steps, const std::vector<int>& reached, const LocalSteps& g) {
    std::vector<int> unsure;
    if (!AStar::EnableDiagonal()) return unsure;
    for (int u : reached) {
        for (int e = g.edgeBegin[g.local[u]]; e < g.edgeBegin[g.local[u] + 1]; ++e) {
            const int n = reached[g.edges[e]];
            if (!steps.Diagonal(u, n)) continue;
            for (int b : steps.Neighbours(u)) {
                if (!steps.Valid(b) || b == n || b == u || !steps.IsCorner(b, n)) continue;
                bool replaced = false;
                for (int m : steps.Neighbours(u)) {
                    if (!steps.Valid(m) || m == b || m == n || m == u) continue;
                    if (steps.Exists(u, m, b) && steps.Exists(m, n, b)) {
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) unsure.push_back(b);
            }
        }
    }
    return unsure;
}

// Depth-first walk from the start (number 0) over two-way steps: a cell on the tree path to the
// end cuts it when the subtree below it on that path has no step back above it.
void MarkCutVertices(const LocalSteps& g, const std::vector<int>& reached, int end, std::vector<bool>& cuts) {
    const int size = static_cast<int>(reached.size());
    std::vector<int> order(size, -1), low(size, 0), parent(size, -1), next(size, 0);
    int counter = 0;
    std::vector<int> stack{0};
    order[0] = low[0] = counter++;
    next[0] = g.edgeBegin[0];
    while (!stack.empty()) {
        const int v = stack.back();
        if (next[v] < g.edgeBegin[v + 1]) {
            const int w = g.edges[next[v]++];
            if (order[w] < 0) {
                parent[w] = v;
                order[w] = low[w] = counter++;
                next[w] = g.edgeBegin[w];
                stack.push_back(w);
            } else if (w != parent[v]) {
                low[v] = std::min(low[v], order[w]);
            }
        } else {
            stack.pop_back();
            if (parent[v] >= 0) low[parent[v]] = std::min(low[parent[v]], low[v]);
        }
    }
    for (int child = g.local[end], v = parent[child]; v > 0; child = v, v = parent[v])
        if (low[child] >= order[v]) cuts[reached[v]] = true;
}

}  // namespace

std::vector<bool> RouteCuts::Find(const std::vector<NodeTD>& graph, int start, int end) {
    const int count = static_cast<int>(graph.size());
    std::vector<bool> cuts(graph.size(), true);
    if (start < 0 || start >= count || end < 0 || end >= count) return cuts;
    const Steps steps(graph);
    if (steps.Blocked(start, -1)) return cuts;
    if (start == end) {
        std::fill(cuts.begin(), cuts.end(), false);
        cuts[start] = true;
        return cuts;
    }

    const Reach reach = ReachFrom(steps, start);
    if (reach.from[end] == -2) return cuts;
    std::fill(cuts.begin(), cuts.end(), false);
    const LocalSteps g = NumberSteps(steps, reach.reached);
    const std::vector<int> unsure = UnsureCorners(steps, reach.reached, g);

    std::vector<std::uint32_t> seen(graph.size(), 0);
    std::uint32_t mark = 0;
    std::vector<int> queue;
    auto settleBySearch = [&](int b) {
        if (b == start || b == end) return;
        cuts[b] = !steps.Reaches(start, end, b, seen, ++mark, queue);
    };

    if (!g.bothWays) {
        // Without two-way steps the walk does not apply: every cell on the route, and every
        // corner of its steps, is searched.
        for (int v = end; v != start; v = reach.from[v]) {
            settleBySearch(v);
            if (!steps.Diagonal(reach.from[v], v)) continue;
            for (int b : steps.Neighbours(reach.from[v]))
                if (steps.Valid(b) && b != v && steps.IsCorner(b, v)) settleBySearch(b);
        }
    } else {
        MarkCutVertices(g, reach.reached, end, cuts);
        for (int b : unsure)
            if (!cuts[b]) settleBySearch(b);
    }
    cuts[start] = true;
    cuts[end] = true;
    return cuts;
}

}  // namespace td
