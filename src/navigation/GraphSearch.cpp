#include "navigation/GraphSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/ProcessState.h"
#include "navigation/AStar.h"

namespace td {

namespace {

// A float's bits (std::bit_cast is missing from the browser build's library).
std::uint32_t Bits(float a) {
    std::uint32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    return bits;
}

bool SameBits(float a, float b) {
    return Bits(a) == Bits(b);
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

struct Edge {
    int to;
    float cost;
};

// Search bookkeeping per node, with the estimate to the goal beside it: what a step reads of a
// neighbour comes in one load.
struct Cell {
    float g;
    float h;
    int parent;
    std::uint32_t slot;
};

// What searches of one graph keep. The neighbour stamps, list sizes and positions are compared
// with the graph on every search; what is worked out from them is redone when they differ.
struct Tables {
    const NodeTD* graph = nullptr;  // the graph they were last read from: a hint, never trusted
    std::uint64_t lastUse = 0;
    struct Seen {
        std::uint64_t stamp;
        glm::vec3 pos;
        std::uint32_t listSize;
    };
    std::vector<Seen> seen;  // per node

    std::vector<int> first;             // node i's steps are edges[first[i]] up to edges[first[i + 1]]
    std::vector<Edge> edges;            // the valid neighbours in list order, with their costs
    std::vector<std::uint8_t> repeats;  // the node lists some neighbour twice
    bool anyRepeats = false;
    bool costsPlain = false;             // every cost finite and not negative
    bool cornersFit = false;             // no node has more steps than a corner mask holds
    std::vector<std::uint64_t> corners;  // per diagonal step: the node's other steps it passes
    float cornerReach = std::numeric_limits<float>::quiet_NaN();
    int goal = -1;  // the cells' h are distances to this node (-1: none yet)
    bool estimatesFinite = false;
    std::size_t lastReach = std::numeric_limits<std::size_t>::max();  // nodes the last search reached
    std::vector<Cell> cells;

    std::size_t Count() const { return seen.size(); }
    const glm::vec3& Pos(std::size_t i) const { return seen[i].pos; }
};

// A node's scores as the search found them, to write back only what changed.
struct Scores {
    float g, h, f, temp;
};

enum : std::uint8_t { kBlocked = 1, kOpen = 2, kClosed = 4, kScored = 8, kTempScored = 16 };

struct OpenEntry {
    std::uint64_t key;
    int id;
};

// scoreF then slot as one integer, in the order of `<` on floats (+0 and -0 alike; NaN is kept out).
std::uint64_t Key(float f, std::uint32_t slot) {
    const std::uint32_t bits = Bits(f + 0.0f);
    const std::uint32_t ordered = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return (static_cast<std::uint64_t>(ordered) << 32) | slot;
}

class Searcher {
  public:
    bool Run(std::vector<NodeTD>& graph, const GraphSearch::Query& q, std::vector<int>& chain);
    void AppendPositions(const std::vector<int>& chain, std::vector<glm::vec3>& route) const {
        const Tables::Seen* const seen = tables_->seen.data();
        route.reserve(route.size() + chain.size());
        for (int id : chain) route.push_back(seen[id].pos);
    }
    void Clear() { *this = Searcher(); }

  private:
    void Choose(const std::vector<NodeTD>& graph);
    void ReadGraph(const std::vector<NodeTD>& graph);
    void ReadSteps(const std::vector<NodeTD>& graph);
    void ReadCorners(float reach);
    void ReadEstimates(int goal);

    bool CutsCorner(int u, int step, float reach) const;
    bool Walk(const GraphSearch::Query& q);
    bool WalkPlain(const GraphSearch::Query& q, const NodeTD* nodes);
    bool Touch(const NodeTD* nodes, int i);
    std::size_t WriteScores(std::vector<NodeTD>& graph) const;

    std::array<Tables, 4> kept_;  // a level has a few platforms, searched in turn
    std::uint64_t uses_ = 0;
    Tables* tables_ = nullptr;

    std::vector<std::uint8_t> state_;
    std::vector<Scores> before_;
    // A search that reads nodes as it reaches them lists the nodes read (state_ and before_ hold
    // only theirs) and marks them with its number; readAll_ says every node was read instead.
    std::vector<std::uint32_t> readIn_;
    std::uint32_t searchNumber_ = 0;
    std::vector<int> touched_;
    std::size_t touchedCount_ = 0;
    bool readAll_ = true;
    bool stale_ = false;
    std::vector<float> tempScoreG_;
    // The open nodes sorted by scoreF, then slot, the best first. Slots are handed out as the
    // search first written did (the oldest freed slot, else a new one), since a tie on scoreF goes
    // to the lower slot. A NaN score defeats any ordering: the rest of such a search picks by
    // scanning the slots as that search did.
    std::vector<OpenEntry> open_;
    std::vector<int> slotNode_;
    std::vector<std::uint32_t> freed_;
};

void Searcher::Choose(const std::vector<NodeTD>& graph) {
    Tables* chosen = nullptr;
    for (Tables& t : kept_)
        if (t.graph == graph.data() && t.Count() == graph.size()) chosen = &t;
    if (!chosen) {
        chosen = &kept_[0];
        for (Tables& t : kept_)
            if (t.lastUse < chosen->lastUse) chosen = &t;
        *chosen = Tables();
        chosen->graph = graph.data();
    }
    chosen->lastUse = ++uses_;
    tables_ = chosen;
}

// One pass over the nodes in order: the cells blocked for this search, the scores as they stand,
// and the check of the kept tables.
void Searcher::ReadGraph(const std::vector<NodeTD>& graph) {
    Tables& t = *tables_;
    const std::size_t count = graph.size();
    bool relisted = false, moved = false;
    if (t.Count() != count) {
        t.seen.assign(count, {});
        t.cells.resize(count);
        relisted = moved = true;
    }
    state_.resize(count);
    before_.resize(count);
    // Raw pointers: the byte stores of the states would otherwise make the compiler reload every
    // vector's data pointer.
    const NodeTD* const nodes = graph.data();
    Tables::Seen* const seen = t.seen.data();
    std::uint8_t* const state = state_.data();
    Scores* const before = before_.data();
    for (std::size_t i = 0; i < count; ++i) {
        const NodeTD& node = nodes[i];
        Tables::Seen& was = seen[i];
        const std::uint32_t size = static_cast<std::uint32_t>(node.GetNeighbourNode().size());
        if (was.stamp != node.GetNeighbourStamp() || was.listSize != size) {
            was.stamp = node.GetNeighbourStamp();
            was.listSize = size;
            relisted = true;
        }
        if (!SameBits(was.pos, node.pos)) {
            was.pos = node.pos;
            moved = true;
        }
        const bool blocked = !node.walkable || (node.occupiedTower.IsAssigned() && node.IsBlocked());
        state[i] = blocked ? kBlocked : 0;
        before[i] = {node.scoreG, node.scoreH, node.scoreF, node.tempScoreG};
    }
    if (relisted) ReadSteps(graph);
    if (relisted || moved) t.cornerReach = std::numeric_limits<float>::quiet_NaN();
    if (moved) t.goal = -1;
}

void Searcher::ReadSteps(const std::vector<NodeTD>& graph) {
    Tables& t = *tables_;
    const std::size_t count = graph.size();
    const int valid = static_cast<int>(count);
    t.first.assign(count + 1, 0);
    t.edges.clear();
    t.repeats.assign(count, 0);
    t.cornersFit = true;
    t.anyRepeats = false;
    t.costsPlain = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<int>& ids = graph[i].GetNeighbourNode();
        const std::vector<float>& costs = graph[i].GetNeighbourCost();
        const std::size_t begin = t.edges.size();
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const int id = ids[k];
            if (id < 0 || id >= valid) continue;
            for (std::size_t e = begin; e < t.edges.size(); ++e)
                if (t.edges[e].to == id) t.repeats[i] = 1;
            const float cost = k < costs.size() ? costs[k] : 0.0f;
            if (!(cost >= 0.0f && cost <= std::numeric_limits<float>::max())) t.costsPlain = false;
            t.edges.push_back({id, cost});
        }
        if (t.edges.size() - begin > 64) t.cornersFit = false;
        if (t.repeats[i]) t.anyRepeats = true;
        t.first[i + 1] = static_cast<int>(t.edges.size());
    }
}

// For each diagonal step u -> n, the other steps of u whose cells lie within reach of n: a blocked
// one among them forbids the step.
void Searcher::ReadCorners(float reach) {
    Tables& t = *tables_;
    if (SameBits(t.cornerReach, reach) || !t.cornersFit) return;
    t.corners.assign(t.edges.size(), 0);
    for (std::size_t u = 0; u < t.Count(); ++u) {
        const int begin = t.first[u], end = t.first[u + 1];
        for (int j = begin; j < end; ++j) {
            const int n = t.edges[j].to;
            if (!AStar::IsDiagonal(t.Pos(u), t.Pos(n))) continue;
            std::uint64_t mask = 0;
            for (int m = begin; m < end; ++m) {
                const int id = t.edges[m].to;
                if (id != n && glm::distance(t.Pos(id), t.Pos(n)) < reach)
                    mask |= std::uint64_t{1} << (m - begin);
            }
            t.corners[j] = mask;
        }
    }
    t.cornerReach = reach;
}

void Searcher::ReadEstimates(int goal) {
    Tables& t = *tables_;
    if (t.goal == goal) return;
    const glm::vec3 to = t.Pos(static_cast<std::size_t>(goal));
    bool finite = true;
    for (std::size_t i = 0; i < t.Count(); ++i) {
        const float h = glm::distance(t.Pos(i), to);
        t.cells[i].h = h;
        finite = finite && h <= std::numeric_limits<float>::max();
    }
    t.estimatesFinite = finite;
    t.goal = goal;
}

// The corner test worked out on the spot, for a node with more steps than a mask holds.
bool Searcher::CutsCorner(int u, int step, float reach) const {
    const Tables& t = *tables_;
    const int n = t.edges[step].to;
    if (!AStar::IsDiagonal(t.Pos(u), t.Pos(n))) return false;
    for (int m = t.first[u]; m < t.first[u + 1]; ++m) {
        const int id = t.edges[m].to;
        if (id != n && (state_[id] & kBlocked) && glm::distance(t.Pos(id), t.Pos(n)) < reach) return true;
    }
    return false;
}

// The search loop, on raw pointers into the tables so that the compiler keeps them in registers
// across the byte stores of the node states.
bool Searcher::Walk(const GraphSearch::Query& q) {
    Tables& t = *tables_;
    Cell* const cells = t.cells.data();
    const Edge* const edges = t.edges.data();
    const int* const first = t.first.data();
    const std::uint8_t* const repeats = t.repeats.data();
    const std::uint64_t* const corners = t.cornersFit ? t.corners.data() : nullptr;
    std::uint8_t* const state = state_.data();
    float* const tempScoreG = tempScoreG_.data();
    OpenEntry* const list = open_.data();
    int* const slotNode = slotNode_.data();
    std::uint32_t* const freed = freed_.data();
    // A node is opened once per search, so neither array outgrows the graph.
    std::uint32_t head = 0, tail = 0, freedHead = 0, freedTail = 0, used = 0;
    bool scan = false;  // see open_ in the class

    // New nodes mostly rank behind the open ones: a short list is searched from the back, a long
    // one by halving.
    auto place = [&](std::uint32_t i, OpenEntry entry) {
        if (i - head > 32) {
            const std::uint32_t at = static_cast<std::uint32_t>(
                std::upper_bound(list + head, list + i, entry.key,
                                 [](std::uint64_t key, const OpenEntry& e) { return key < e.key; }) -
                list);
            std::copy_backward(list + at, list + i, list + i + 1);
            i = at;
        } else {
            for (; i > head && list[i - 1].key > entry.key; --i) list[i] = list[i - 1];
        }
        list[i] = entry;
    };
    auto open = [&](int id) {
        state[id] |= kOpen;
        const std::uint32_t slot = freedHead < freedTail ? freed[freedHead++] : used++;
        Cell& c = cells[id];
        c.slot = slot;
        slotNode[slot] = id;
        __builtin_prefetch(edges + first[id]);
        const float f = c.g + c.h;
        if (f != f) scan = true;
        if (!scan) place(tail++, {Key(f, slot), id});
    };
    // The node's entry moves forward to its lower score.
    auto improve = [&](int id, float before) {
        const Cell& c = cells[id];
        const float f = c.g + c.h;
        if (f != f) scan = true;
        if (scan) return;
        const std::uint64_t was = Key(before, c.slot);
        const std::uint32_t at = static_cast<std::uint32_t>(
            std::lower_bound(list + head, list + tail, was,
                             [](const OpenEntry& e, std::uint64_t key) { return e.key < key; }) -
            list);
        const OpenEntry entry{Key(f, c.slot), id};
        std::uint32_t i = at;
        for (; i > head && list[i - 1].key > entry.key; --i) list[i] = list[i - 1];
        list[i] = entry;
    };
    // The lowest scoreF among the open slots, strictly lower winning, as a scan of the slots finds it.
    auto scanBest = [&] {
        int best = -1;
        float bestScore = std::numeric_limits<float>::infinity();
        for (std::uint32_t slot = 0; slot < used; ++slot) {
            const int id = slotNode[slot];
            if (id < 0) continue;
            const float score = cells[id].g + cells[id].h;
            if (best < 0 || score < bestScore) {
                best = id;
                bestScore = score;
            }
        }
        return best;
    };
    auto popBest = [&] {
        int best;
        if (scan) {
            best = scanBest();
            if (best < 0) return -1;
        } else {
            if (head == tail) return -1;
            best = list[head++].id;
        }
        const std::uint32_t slot = cells[best].slot;
        slotNode[slot] = -1;
        freed[freedTail++] = slot;
        return best;
    };

    const bool diagonal = q.diagonal;
    const float reach = q.cornerReach;
    // One step from u: score the neighbours, then open the free ones in list order. Without
    // repeated neighbours both happen in one pass; a repeated neighbour is scored again before
    // it is opened, so such a node takes the two passes.
    auto expand = [&](int u) {
        state[u] |= kClosed;
        const float gu = cells[u].g;
        const int begin = first[u], end = first[u + 1];
        std::uint64_t blockedSteps = 0;
        if (diagonal && corners) {
            for (int j = begin; j < end; ++j)
                if (state[edges[j].to] & kBlocked) blockedSteps |= std::uint64_t{1} << (j - begin);
        }
        auto opens = [&](int j, std::uint8_t s) {
            if (s & kBlocked) return false;
            if (!diagonal) return true;
            if (corners) return (corners[j] & blockedSteps) == 0;
            return !CutsCorner(u, j, reach);
        };
        // The step to an open neighbour leaves its cost in u's tempScoreG; the last one counts.
        bool rescored = false;
        float temp = 0.0f;
        auto rescore = [&](int id, float g) {
            rescored = true;
            temp = g;
            Cell& c = cells[id];
            if (c.g > g) {
                const float before = c.g + c.h;
                c.parent = u;
                c.g = g;
                improve(id, before);
            }
        };
        if (!repeats[u]) {
            for (int j = begin; j < end; ++j) {
                const int id = edges[j].to;
                const std::uint8_t s = state[id];
                const float g = gu + edges[j].cost;
                if (!(s & (kOpen | kClosed))) {
                    Cell& c = cells[id];
                    c.g = g;
                    c.parent = u;
                    state[id] = s | kScored;
                    if (opens(j, s)) open(id);
                } else if ((s & (kOpen | kClosed)) == kOpen) {
                    rescore(id, g);
                }
            }
        } else {
            for (int j = begin; j < end; ++j) {
                const int id = edges[j].to;
                const std::uint8_t s = state[id];
                const float g = gu + edges[j].cost;
                if (!(s & (kOpen | kClosed))) {
                    Cell& c = cells[id];
                    c.g = g;
                    c.parent = u;
                    state[id] = s | kScored;
                } else if ((s & (kOpen | kClosed)) == kOpen) {
                    rescore(id, g);
                }
            }
            for (int j = begin; j < end; ++j) {
                const int id = edges[j].to;
                const std::uint8_t s = state[id];
                if (!(s & (kOpen | kClosed)) && opens(j, s)) open(id);
            }
        }
        if (rescored) {
            state[u] |= kTempScored;
            tempScoreG[u] = temp;
        }
    };

    bool found = q.start == q.end;
    int current = q.start;
    while (!found) {
        expand(current);
        const int next = popBest();
        if (next < 0) break;
        if (next == q.end)
            found = true;
        else
            current = next;
    }
    return found;
}

// Reads node i when the search first reaches it: its state and scores, and whether the kept
// tables still hold for it (false when they do not).
inline bool Searcher::Touch(const NodeTD* nodes, int i) {
    if (readIn_[i] == searchNumber_) return true;
    readIn_[i] = searchNumber_;
    touched_[touchedCount_++] = i;
    const NodeTD& node = nodes[i];
    const Tables::Seen& was = tables_->seen[static_cast<std::size_t>(i)];
    const bool blocked = !node.walkable || (node.occupiedTower.IsAssigned() && node.IsBlocked());
    state_[i] = blocked ? kBlocked : 0;
    before_[i] = {node.scoreG, node.scoreH, node.scoreF, node.tempScoreG};
    return was.stamp == node.GetNeighbourStamp() && was.listSize == node.GetNeighbourNode().size() &&
           SameBits(was.pos, node.pos);
}

// Walk for the usual grid: no repeated neighbours, finite estimates, costs finite and not
// negative. Its scores are then never NaN, or all the same NaN (a NaN start), which ties
// everywhere as the scan of the slots does. It needs neither the second pass nor the scan, and
// keeps its whole state in locals. Given the nodes, it reads each as it reaches it, and gives up
// (stale_ set) on the first that no longer matches the kept tables.
bool Searcher::WalkPlain(const GraphSearch::Query& q, const NodeTD* nodes) {
    Tables& t = *tables_;
    Cell* const cells = t.cells.data();
    const Edge* const edges = t.edges.data();
    const int* const first = t.first.data();
    const std::uint64_t* const corners = q.diagonal ? t.corners.data() : nullptr;
    std::uint8_t* const state = state_.data();
    float* const tempScoreG = tempScoreG_.data();
    OpenEntry* const list = open_.data();
    std::uint32_t* const freed = freed_.data();
    std::uint32_t head = 0, tail = 0, freedHead = 0, freedTail = 0, used = 0;

    int u = q.start;
    if (u == q.end) return true;
    for (;;) {
        state[u] |= kClosed;
        const float gu = cells[u].g;
        const Edge* const begin = edges + first[u];
        const Edge* const end = edges + first[u + 1];
        if (nodes) {
            bool held = true;
            for (const Edge* e = begin; e != end; ++e) held &= Touch(nodes, e->to);
            if (!held) {
                stale_ = true;
                return false;
            }
        }
        std::uint64_t blockedSteps = 0;
        if (corners) {
            for (const Edge* e = begin; e != end; ++e)
                if (state[e->to] & kBlocked) blockedSteps |= std::uint64_t{1} << (e - begin);
        }
        bool rescored = false;
        float temp = 0.0f;
        for (const Edge* e = begin; e != end; ++e) {
            const int id = e->to;
            const std::uint8_t s = state[id];
            const float g = gu + e->cost;
            Cell& c = cells[id];
            if (!(s & (kOpen | kClosed))) {
                c.g = g;
                c.parent = u;
                if ((s & kBlocked) || (corners && (corners[e - edges] & blockedSteps))) {
                    state[id] = s | kScored;
                    continue;
                }
                state[id] = s | kScored | kOpen;
                const std::uint32_t slot = freedHead < freedTail ? freed[freedHead++] : used++;
                c.slot = slot;
                const std::uint64_t key = Key(g + c.h, slot);
                std::uint32_t i = tail++;
                if (i - head > 32) {
                    const std::uint32_t at = static_cast<std::uint32_t>(
                        std::upper_bound(list + head, list + i, key,
                                         [](std::uint64_t k, const OpenEntry& o) { return k < o.key; }) -
                        list);
                    std::copy_backward(list + at, list + i, list + i + 1);
                    i = at;
                } else {
                    for (; i > head && list[i - 1].key > key; --i) list[i] = list[i - 1];
                }
                list[i] = {key, id};
            } else if (!(s & kClosed)) {
                // The step to an open neighbour leaves its cost in u's tempScoreG; the last one counts.
                rescored = true;
                temp = g;
                if (c.g > g) {
                    const std::uint64_t was = Key(c.g + c.h, c.slot);
                    c.parent = u;
                    c.g = g;
                    const std::uint64_t key = Key(g + c.h, c.slot);
                    std::uint32_t i = static_cast<std::uint32_t>(
                        std::lower_bound(list + head, list + tail, was,
                                         [](const OpenEntry& o, std::uint64_t k) { return o.key < k; }) -
                        list);
                    for (; i > head && list[i - 1].key > key; --i) list[i] = list[i - 1];
                    list[i] = {key, id};
                }
            }
        }
        if (rescored) {
            state[u] |= kTempScored;
            tempScoreG[u] = temp;
        }
        if (head == tail) return false;
        const int next = list[head++].id;
        freed[freedTail++] = cells[next].slot;
        if (next == q.end) return true;
        u = next;
    }
}

// Only what changed is written, so that an unchanged grid is read once and never written.
// Returns how many nodes the search reached.
std::size_t Searcher::WriteScores(std::vector<NodeTD>& graph) const {
    const Cell* const cells = tables_->cells.data();
    const std::uint8_t* const state = state_.data();
    const Scores* const before = before_.data();
    const float* const tempScoreG = tempScoreG_.data();
    NodeTD* const nodes = graph.data();
    std::size_t reached = 0;
    auto write = [&](std::size_t i) {
        const std::uint8_t s = state[i];
        reached += (s & (kScored | kClosed)) != 0;
        if (!(s & (kScored | kTempScored))) return;
        const Scores& was = before[i];
        const bool scored = s & kScored;
        const float g = cells[i].g, h = cells[i].h;
        const Scores now{scored ? g : was.g, scored ? h : was.h, scored ? g + h : was.f,
                         (s & kTempScored) ? tempScoreG[i] : was.temp};
        // Bit for bit: a NaN left by an earlier search is unchanged, and -0 differs from +0.
        const std::uint32_t changed = (Bits(now.g) ^ Bits(was.g)) | (Bits(now.h) ^ Bits(was.h)) |
                                      (Bits(now.f) ^ Bits(was.f)) | (Bits(now.temp) ^ Bits(was.temp));
        if (changed == 0) return;
        NodeTD& node = nodes[i];
        node.scoreG = now.g;
        node.scoreH = now.h;
        node.scoreF = now.f;
        node.tempScoreG = now.temp;
    };
    if (readAll_) {
        for (std::size_t i = 0; i < graph.size(); ++i) write(i);
    } else {
        for (std::size_t k = 0; k < touchedCount_; ++k) write(static_cast<std::size_t>(touched_[k]));
    }
    return reached;
}

bool Searcher::Run(std::vector<NodeTD>& graph, const GraphSearch::Query& q, std::vector<int>& chain) {
    chain.clear();
    Choose(graph);
    const std::size_t count = graph.size();
    if (slotNode_.size() < count) {
        slotNode_.resize(count);
        open_.resize(count);
        freed_.resize(count);
        tempScoreG_.resize(count);
        touched_.resize(count);
        readIn_.resize(count, 0);
    }
    state_.resize(std::max(state_.size(), count));
    before_.resize(std::max(before_.size(), count));
    Tables& t = *tables_;
    auto plain = [&] {
        return !t.anyRepeats && t.costsPlain && t.estimatesFinite && (!q.diagonal || t.cornersFit);
    };
    // Scores accumulate from the start's scoreG as the last search left it: the same sums,
    // rounded the same way, break ties the same way.
    auto startScore = [&] {
        t.cells[static_cast<std::size_t>(q.start)].g = graph[static_cast<std::size_t>(q.start)].scoreG;
    };

    // With tables for the whole grid, the plain walk reads only the nodes it reaches. After a
    // search that reached most of the grid, one pass over all of it is the faster read.
    bool found = false, done = false;
    if (t.Count() == count && t.lastReach <= count / 2) {
        if (++searchNumber_ == 0) {
            std::fill(readIn_.begin(), readIn_.end(), 0u);
            searchNumber_ = 1;
        }
        touchedCount_ = 0;
        readAll_ = false;
        const NodeTD* const nodes = graph.data();
        const bool held = Touch(nodes, q.start);
        if (Touch(nodes, q.end) && held) {
            if (q.diagonal) ReadCorners(q.cornerReach);
            ReadEstimates(q.end);
            if (plain()) {
                startScore();
                stale_ = false;
                found = WalkPlain(q, nodes);
                done = !stale_;
            }
        }
    }
    if (!done) {
        readAll_ = true;
        ReadGraph(graph);
        if (q.diagonal) ReadCorners(q.cornerReach);
        ReadEstimates(q.end);
        startScore();
        found = plain() ? WalkPlain(q, nullptr) : Walk(q);
    }
    if (found) {
        for (int id = q.end; id >= 0 && chain.size() <= count;
             id = t.cells[static_cast<std::size_t>(id)].parent) {
            chain.push_back(id);
            if (id == q.start) break;
        }
    }
    t.lastReach = WriteScores(graph);
    return found;
}

Searcher& TheSearcher() {
    static Searcher searcher;
    return searcher;
}

}  // namespace

bool GraphSearch::Run(std::vector<NodeTD>& graph, const Query& query, std::vector<int>& chain) {
    return TheSearcher().Run(graph, query, chain);
}

void GraphSearch::AppendPositions(const std::vector<int>& chain, std::vector<glm::vec3>& route) {
    TheSearcher().AppendPositions(chain, route);
}

void GraphSearch::Clear() {
    TheSearcher().Clear();
}

TD_PROCESS_RESET(ForgetSearchTables) {
    GraphSearch::Clear();
}

}  // namespace td
