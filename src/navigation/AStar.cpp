/*
 * Builds the node grid of a platform and finds routes over it. GenerateNode lays out the cells row
 * by row, tests each against the physics layers and links them through SetupNeighbours; Search
 * runs GraphSearch on such a grid and smooths the result as the AStar component's settings ask. A
 * node's ID equals its index in the vector, and the neighbour lists rely on that, so a graph must
 * not be reordered. Search and the smoothing read the shared grid size, while GenerateNode takes
 * its own as an argument, so the two have to agree.
 */
#include "navigation/AStar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/GraphSearch.h"

namespace td {

void AStar::Fields(engine::FieldList<AStar>& f) {
    f.Add("flyingBypass", &AStar::flyingBypass);
    f.Add("diagonalNeighbour", &AStar::diagonalNeighbour);
    f.Add("pSmoothing", &AStar::pSmoothing);
}

void AStar::Awake() {
    engine::ClaimSingleton(instance, *this, "NAVIGATION");
}

void AStar::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// Without a component the bypass counts as on, while the other settings count as off.
bool AStar::EnableFlyingBypass() {
    AStar* settings = instance.get();
    return settings ? settings->flyingBypass : true;
}

bool AStar::EnableDiagonal() {
    AStar* settings = instance.get();
    return settings && settings->diagonalNeighbour;
}

bool AStar::EnableSmoothing() {
    AStar* settings = instance.get();
    return settings && settings->pSmoothing != _Smoothing::None;
}

bool AStar::EnableDiagonalSmoothing() {
    AStar* settings = instance.get();
    return settings && settings->pSmoothing == _Smoothing::Diagonal;
}

bool AStar::EnableFreeSmoothing() {
    AStar* settings = instance.get();
    return settings && settings->pSmoothing == _Smoothing::Free;
}

// Takes the claimed instance, else one found in the world, else a new object with the default
// settings. Search calls it before reading any setting.
AStar* AStar::Init() {
    if (instance) return instance.get();
    if (AStar* found = engine::World::FindObjectOfType<AStar>()) {
        instance = found;
        return found;
    }
    engine::GameObject* object = engine::World::CreateGameObject("AStar");
    AStar* created = object->AddComponent<AStar>();
    instance = created;
    return created;
}

bool AStar::IsDiagonal(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    if (!(length > 0.0f)) return false;
    // Cell centres of an axis-aligned platform carry rounding noise from its rotation.
    constexpr float kNoise = 1e-4f;
    // Both shares of the direction must pass the noise limit: a step of (1, 0, 0.00005) is
    // straight, (1, 0, 1) is diagonal.
    return std::abs(d.x / length) > kNoise && std::abs(d.z / length) > kNoise;
}

float AStar::GetHorizontalDistance(const glm::vec3& p1, const glm::vec3& p2) {
    return glm::distance(glm::vec3(p1.x, 0.0f, p1.z), glm::vec3(p2.x, 0.0f, p2.z));
}

// Mode 0 considers every node, 1 only walkable ones, 2 only unwalkable ones; another mode, or no
// match, gives null. On equal distances the earlier node wins. The pointer goes into the graph's
// own storage, so a reallocation of the vector invalidates it.
const NodeTD* AStar::GetNearestNode(const glm::vec3& point, const std::vector<NodeTD>& graph,
                                    int searchMode) {
    if (searchMode < 0 || searchMode > 2) return nullptr;
    const NodeTD* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const NodeTD& node : graph) {
        if (searchMode == 1 && !node.walkable) continue;
        if (searchMode == 2 && node.walkable) continue;
        const float d = glm::distance(point, node.pos);
        if (d < best) {
            best = d;
            nearest = &node;
        }
    }
    return nearest;
}

NodeTD* AStar::GetNearestNode(const glm::vec3& point, std::vector<NodeTD>& graph, int searchMode) {
    return const_cast<NodeTD*>(
        GetNearestNode(point, static_cast<const std::vector<NodeTD>&>(graph), searchMode));
}

void AStar::ResetGraph(std::vector<NodeTD>& nodeGraph) {
    for (NodeTD& node : nodeGraph) {
        node.listState = _ListStateTD::Unassigned;
        node.parent = -1;
    }
}

namespace {

// Compares addresses, so a node copied out of the graph or belonging to another graph counts as
// outside. Search needs this because it turns pointers into indices by subtraction.
bool InGraph(const NodeTD* node, const std::vector<NodeTD>& graph) {
    return node && !graph.empty() && node >= graph.data() && node < graph.data() + graph.size();
}

}  // namespace

// Returns positions from start to end, or an empty route when an endpoint is outside the graph,
// the start is blocked or no way is found. blockN counts as unwalkable for this one call, which
// shows the route that would remain if that cell were closed; a blockN from outside the graph is
// ignored.
std::vector<glm::vec3> AStar::Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph, NodeTD* blockN,
                                     bool smoothing) {
    Init();
    if (!InGraph(startN, graph) || !InGraph(endN, graph)) return {};
    if (startN->IsBlocked()) return {};
    if (!InGraph(blockN, graph)) blockN = nullptr;
    // Blocked through smoothing too, which reads the cells beside the route.
    const bool blockWasWalkable = blockN && blockN->walkable;
    if (blockN) blockN->walkable = false;

    GraphSearch::Query query;
    query.start = static_cast<int>(startN - graph.data());
    query.end = static_cast<int>(endN - graph.data());
    query.diagonal = EnableDiagonal();
    query.cornerReach = 1.1f * GetGridSize();
    static std::vector<int> chain;  // goal first; kept to spare an allocation per search
    std::vector<glm::vec3> route;
    if (GraphSearch::Run(graph, query, chain)) {
        if (smoothing && EnableFreeSmoothing()) {
            GraphSearch::AppendPositions(chain, route);
            route = PathSmoothingFree(std::move(route), false);
        } else if (smoothing && EnableDiagonalSmoothing() && !query.diagonal) {
            route = PathSmoothing(chain, graph);
        } else {
            GraphSearch::AppendPositions(chain, route);
        }
        std::reverse(route.begin(), route.end());
    }
    // Has to be reached on every path once the cell was closed above; an early return in between
    // would leave it unwalkable in the caller's graph.
    if (blockN) blockN->walkable = blockWasWalkable;
    return route;
}

// Cuts single corners: where nodes two places apart are diagonal, the middle one goes if the cells
// on both sides of the diagonal are free. The cells (0,0), (1,0), (1,1), (2,1), (2,2) become
// (0,0), (1,1), (2,2).
std::vector<glm::vec3> AStar::PathSmoothing(const std::vector<int>& nodes, const std::vector<NodeTD>& graph) {
    std::vector<int> kept = nodes;
    const int count = static_cast<int>(graph.size());
    auto valid = [count](int id) { return id >= 0 && id < count; };
    for (std::size_t i = 0; i + 2 < kept.size(); ++i) {
        if (!valid(kept[i]) || !valid(kept[i + 2])) continue;
        const NodeTD& a = graph[kept[i]];
        const NodeTD& b = graph[kept[i + 2]];
        if (!IsDiagonal(a.pos, b.pos)) continue;
        std::vector<int> shared;
        for (int id : a.GetNeighbourNode()) {
            if (!valid(id) || std::find(shared.begin(), shared.end(), id) != shared.end()) continue;
            if (std::find(b.GetNeighbourNode().begin(), b.GetNeighbourNode().end(), id) !=
                b.GetNeighbourNode().end())
                shared.push_back(id);
        }
        if (shared.size() < 2) continue;
        const bool clear = std::all_of(shared.begin(), shared.end(), [&graph](int id) {
            return graph[id].IsWalkable() && !graph[id].IsOccupied();
        });
        if (clear) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    std::vector<glm::vec3> out;
    out.reserve(kept.size());
    for (int id : kept)
        if (valid(id)) out.push_back(graph[id].pos);
    return out;
}

std::vector<glm::vec3> AStar::ResamplePath(std::vector<glm::vec3> points) {
    const float gridSize = GetGridSize();
    // Splits long gaps from the front: with a grid size of 1, a gap of 2.5 gets points at 1 and 2,
    // leaving 0.5. The grid size must be above 0, or the gap would never shrink and the loop would
    // not end.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 from = points[i - 1];
        const glm::vec3 to = points[i];
        const float d = glm::distance(from, to);
        if (!(d < gridSize)) {
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), from + (to - from) / d * gridSize);
        }
    }
    return points;
}

// Drops points that a straight walk can skip, resamples, then does the same from the other end,
// since the greedy choice depends on where it starts. The call with reverse set is that second
// pass and goes no deeper. The points come back in the order they were given.
std::vector<glm::vec3> AStar::PathSmoothingFree(std::vector<glm::vec3> points, bool reverse) {
    const float gridSize = GetGridSize();
    const engine::LayerMask blockers =
        engine::LayerMask::Layers({Vorn::GetLayerTower(), Vorn::GetLayerObstacle()});
    // A line cast ignores a collider around its start, and a side of the creep beside a tower
    // starts inside it: such a start counts as touching.
    auto clear = [&blockers](const glm::vec3& a, const glm::vec3& b) {
        return !engine::Physics::CheckSphere(a, 0.0f, blockers) && !engine::Physics::Linecast(a, b, blockers);
    };
    auto visible = [&](const glm::vec3& p, const glm::vec3& q) {
        const glm::vec3 d = q - p;
        const float length = glm::length(d);
        if (!(length > 0.0f)) return true;
        const glm::vec3 dir = d / length;
        // Both sides of a creep a little over half a cell wide must pass as well.
        const glm::vec3 side = glm::vec3(dir.z, 0.0f, -dir.x) * gridSize * 0.52f;
        return clear(p, q) && clear(p + side, q + side) && clear(p - side, q - side);
    };
    // Takes the last point of the unbroken visible run: if point 0 sees 2 and 3 but not 4, seen is
    // 2, points 1 and 2 go and 3 follows 0. Points beyond the first hidden one are not tried.
    for (std::size_t j = 0; j + 2 < points.size(); ++j) {
        std::size_t seen = 0;
        for (std::size_t q = j + 2; q < points.size() && visible(points[j], points[q]); ++q) ++seen;
        const auto first = points.begin() + static_cast<std::ptrdiff_t>(j) + 1;
        points.erase(first, first + static_cast<std::ptrdiff_t>(seen));
    }
    std::vector<glm::vec3> result = ResamplePath(std::move(points));
    if (!reverse) {
        std::reverse(result.begin(), result.end());
        result = PathSmoothingFree(std::move(result), true);
        std::reverse(result.begin(), result.end());
    }
    return result;
}

std::vector<NodeTD> AStar::GenerateNode(BuildPlatform* platform, float gridSize, float heightOffset) {
    std::vector<NodeTD> graph;
    if (!platform || !(gridSize > 0.0f)) return graph;
    const engine::Transform* t = platform->transform();
    // Whole cells; the small allowance keeps a scale of exactly n cells from rounding down.
    const int columns = static_cast<int>(std::floor(t->localScale.x / gridSize + 1e-4f));
    const int rows = static_cast<int>(std::floor(t->localScale.y / gridSize + 1e-4f));
    if (columns <= 0 || rows <= 0) return graph;

    // Cell centres lie half a cell in from this corner: with a grid size of 2 the first three are
    // 1, 3 and 5 along u.
    const glm::vec3 corner = t->TransformPoint(glm::vec3(-0.5f, -0.5f, 0.0f));
    const glm::vec3 u = t->TransformDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 v = t->TransformDirection(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 w(0.0f, 1.0f, 0.0f);
    graph.reserve(static_cast<std::size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const glm::vec3 pos =
                corner + ((c + 0.5f) * gridSize) * u + ((r + 0.5f) * gridSize) * v + heightOffset * w;
            graph.emplace_back(r * columns + c, pos, true);
        }
    }

    // Platforms, towers and terrain never block a cell; no-build areas only forbid towers.
    const engine::LayerMask passable = engine::LayerMask::Layers(
        {Vorn::GetLayerPlatform(), Vorn::GetLayerTower(), Vorn::GetLayerTerrain(), Vorn::GetLayerNoBuild()});
    const engine::LayerMask noBuild = engine::LayerMask::Layer(Vorn::GetLayerNoBuild());
    // The sphere spans 0.9 of a cell, so a collider that stops at the cell's border does not close
    // it.
    const float radius = 0.45f * gridSize;
    for (NodeTD& node : graph) {
        if (engine::Physics::CheckSphere(node.pos, radius, ~passable)) node.walkable = false;
        if (engine::Physics::CheckSphere(node.pos, radius, noBuild)) node.blockedForTower = true;
    }

    SetupNeighbours(graph, columns, gridSize);
    return graph;
}

// Links each walkable node to candidates found by index arithmetic and confirmed by distance. The
// distance check also throws out indices that wrap round a row: with 5 columns, id 4 tries id 5,
// which lies four columns back in the next row. An unwalkable cell gets no list here but can
// appear in its neighbours' lists, so whoever reads a list has to check walkability.
void AStar::SetupNeighbours(std::vector<NodeTD>& graph, int columns, float gridSize) {
    const int count = static_cast<int>(graph.size());
    if (columns <= 0 || count == 0) return;
    const int rows = (count + columns - 1) / columns;
    const float reach = (EnableDiagonal() ? 1.5f : 1.1f) * gridSize;
    for (NodeTD& node : graph) {
        if (!node.walkable) continue;
        const int id = node.ID;
        const int row = id / columns;
        const int c = columns;
        std::vector<int> candidates;
        if (row == 0) {
            candidates = {id - 1, id + 1, id + c - 1, id + c, id + c + 1};
        } else if (row == rows - 1) {
            candidates = {id - 1, id + 1, id - c - 1, id - c, id - c + 1};
        } else {
            candidates = {id - c - 1, id - c, id - c + 1, id - 1, id + 1, id + c - 1, id + c, id + c + 1};
        }
        std::vector<int> neighbours;
        std::vector<float> costs;
        for (int candidate : candidates) {
            if (candidate < 0 || candidate >= count) continue;
            const float d = GetHorizontalDistance(node.pos, graph[candidate].pos);
            if (d < reach) {
                neighbours.push_back(candidate);
                costs.push_back(d);
            }
        }
        node.SetNeighbour(std::move(neighbours), std::move(costs));
    }
}

TD_REGISTER_COMPONENT(AStar);

// The grid size is static like the instance, so it goes back to 1 with it.
TD_PROCESS_RESET(ResetNavigationSettings) {
    AStar::instance.reset();
    AStar::SetGridSize(1.0f);
}

}  // namespace td
