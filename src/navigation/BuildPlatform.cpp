/*
 * Turns a flat surface into a grid of cells, records which cells hold towers and keeps the paths
 * that cross it up to date. Format has to run first, because it fills the size and nodeGraph that
 * tile lookup, route search and tower placement read. BuildTower and RemoveTower change a node at
 * once, then start a routine that re-plans the paths in pathList a frame later. CheckForNode and
 * CheckForEveryNode ask beforehand whether a tower would close a way; the first asks each path
 * about one cell, the second works from cut cells shared between paths.
 */
#include "navigation/BuildPlatform.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "navigation/AStar.h"
#include "navigation/Path.h"
#include "navigation/RouteCuts.h"

namespace td {

// Only the list of barred tower types is registered here; size, walkable, pathList and nodeGraph
// are filled in at run time.
void BuildPlatform::Fields(engine::FieldList<BuildPlatform>& f) {
    f.Add("unavailablePrefabIDList", &BuildPlatform::unavailablePrefabIDList);
}

void BuildPlatform::Awake() {
    gameObject()->layer = Vorn::GetLayerPlatform();
    thisT = transform();
}

void BuildPlatform::Format(float gridSize, bool autoAdjustTextureToGrid) {
    if (formatted) return;
    formatted = true;
    thisT = transform();
    // Game control formats platforms before they wake; paths look for them on their layer.
    gameObject()->layer = Vorn::GetLayerPlatform();
    // Written as a negated comparison so that NaN is replaced by 1 along with zero and negative
    // sizes; the divisions below need a positive size.
    if (!(gridSize > 0.0f)) {
        engine::Log::Warning("NAVIGATION: platform '" + gameObject()->name + "' formatted with grid size " +
                             std::to_string(gridSize) + ". Adjust it to 1 instead");
        gridSize = 1.0f;
    }
    engine::Transform* t = transform();
    const float yaw = engine::EulerAngles(t->rotation()).y;
    // The pitch of 90 degrees lays the surface flat, with its local x and y axes in the horizontal
    // plane; only the heading survives, so it is read before the rotation is overwritten.
    t->SetRotation(engine::Euler(90.0f, yaw, 0.0f));

    const glm::vec3 worldScale = Vorn::GetWorldScale(t);
    // The cell count is rounded and the scale then set to match: a width of 7.4 with grid size 2
    // gives 3.7, so 4 columns and a new width of 8. A platform smaller than half a cell still gets
    // one.
    const int columns = std::max(1, engine::RoundHalfEven(worldScale.x / gridSize));
    const int rows = std::max(1, engine::RoundHalfEven(worldScale.y / gridSize));
    t->localScale = glm::vec3(columns * gridSize, rows * gridSize, 1.0f);
    size = glm::vec2(columns, rows);
    if (autoAdjustTextureToGrid) {
        // One texture repeat per cell, lined up with the cell borders.
        if (auto* renderer = gameObject()->GetComponent<engine::Renderer>()) {
            const glm::vec3 fitted = Vorn::GetWorldScale(t);
            renderer->material.SetMainTextureOffset(glm::vec2(0.5f, 0.5f));
            renderer->material.SetMainTextureScale(glm::vec2(fitted.x / gridSize, fitted.y / gridSize));
        }
    }

    nodeGraph = AStar::GenerateNode(this, gridSize, 0.0f);
}

void BuildPlatform::SingleNodePlatform() {
    nodeGraph.clear();
    // ID 0 equals the node's index, which GetNode relies on.
    nodeGraph.emplace_back(0, GetPos(), true);
}

glm::vec3 BuildPlatform::GetPos() const {
    // The fallback serves calls made before Awake or Format has set thisT.
    const engine::Transform* t = thisT ? thisT.get() : transform();
    return t ? t->position() : glm::vec3(0.0f);
}

glm::quat BuildPlatform::GetRot() const {
    const engine::Transform* t = thisT ? thisT.get() : transform();
    return t ? t->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Undoes the heading, snaps to the nearest cell centre and rotates back. The result is not limited
// to the platform: a point beyond the edge gives a centre outside the grid.
glm::vec3 BuildPlatform::GetTilePos(const BuildPlatform* platform, const glm::vec3& hitPos, float gridSize) {
    if (!platform || !(gridSize > 0.0f)) return hitPos;
    const glm::vec3 origin = platform->GetPos();
    const glm::quat rotation = platform->GetRot();
    const float yaw = engine::EulerAngles(rotation).y;
    const glm::vec3 p = engine::Euler(0.0f, -yaw, 0.0f) * (hitPos - origin);
    const int columns = static_cast<int>(platform->size.x);
    const int rows = static_cast<int>(platform->size.y);
    // With an even count the platform's middle is a cell border, so centres are shifted by half a
    // cell. For 4 columns of size 2 they lie at -3, -1, 1 and 3: p.x = 0.5 gives (0.5 + 1) / 2 =
    // 0.75, rounded to 1, and 1 * 2 - 1 = 1.
    const float ox = columns % 2 == 0 ? gridSize / 2.0f : 0.0f;
    const float oz = rows % 2 == 0 ? gridSize / 2.0f : 0.0f;
    const int i = engine::RoundHalfEven((p.x + ox) / gridSize);
    const int j = engine::RoundHalfEven((p.z + oz) / gridSize);
    // The offset goes into local x and y, not x and z, because the platform's own pitch turns
    // local y into the horizontal direction.
    return origin + rotation * glm::vec3(i * gridSize - ox, j * gridSize - oz, 0.0f);
}

// The pointer leads into nodeGraph and is invalid once Format or SingleNodePlatform rebuilds it.
NodeTD* BuildPlatform::GetNode(int idx) {
    if (idx < 0 || idx >= static_cast<int>(nodeGraph.size())) return nullptr;
    return &nodeGraph[idx];
}

const NodeTD* BuildPlatform::GetNode(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(nodeGraph.size())) return nullptr;
    return &nodeGraph[idx];
}

NodeTD* BuildPlatform::GetNearestNode(const glm::vec3& point, int searchMode) {
    return AStar::GetNearestNode(point, nodeGraph, searchMode);
}

std::vector<glm::vec3> BuildPlatform::searchPath(int entryID, int exitID, int blockIdx, bool smooth) {
    NodeTD* entry = GetNode(entryID);
    NodeTD* exit = GetNode(exitID);
    if (!entry || !exit) return {};
    // A blockIdx past the last node also yields null, so nothing extra is blocked then.
    return AStar::Search(entry, exit, nodeGraph, blockIdx >= 0 ? GetNode(blockIdx) : nullptr, smooth);
}

void BuildPlatform::AddPath(Path* path) {
    // Duplicates are kept on purpose of the list's rule: one entry per crossing section.
    if (path) pathList.emplace_back(path);
}

void BuildPlatform::BuildTower(int nodeIdx, engine::Ref<UnitTower> tower, bool isMine) {
    NodeTD* node = GetNode(nodeIdx);
    if (!node) {
        engine::Log::Warning("NAVIGATION: platform '" + gameObject()->name + "' has no node " +
                             std::to_string(nodeIdx));
        return;
    }
    node->SetTower(tower, isMine);
    // The tower stands on the cell centre; the routes are compared with that point.
    UpdatePath(node->pos);
}

void BuildPlatform::RemoveTower(int nodeIdx) {
    NodeTD* node = GetNode(nodeIdx);
    if (!node) {
        engine::Log::Warning("NAVIGATION: platform '" + gameObject()->name + "' has no node " +
                             std::to_string(nodeIdx));
        return;
    }
    node->ClearTower();
    UpdatePath(std::nullopt);
}

void BuildPlatform::UpdatePath(std::optional<glm::vec3> towerPos) {
    if (!walkable) return;
    StartRoutine(ReplanNextFrame(towerPos));
}

// towerPos is taken by value because the caller has returned by the time the routine resumes; a
// reference would dangle.
engine::Routine BuildPlatform::ReplanNextFrame(std::optional<glm::vec3> towerPos) {
    // The new tower's own set-up completes first.
    co_await engine::NextFrame();
    // The copy keeps the loop valid if re-planning changes pathList; it is made after the wait, so
    // paths added meanwhile are included.
    const std::vector<engine::Ref<Path>> paths = pathList;  // a path listed twice runs twice
    for (const auto& path : paths)
        if (Path* p = path.get()) p->UpdatePlatformPath(this, towerPos);
    // Runs once after the loop, when every path here has its new route.
    Path::UpdateDistToEndOnAllPath();
}

bool BuildPlatform::CheckForNode(int nodeIdx) {
    if (!walkable) return true;
    std::vector<Path*> cut;
    for (const auto& path : pathList) {
        Path* p = path.get();
        // The list is completed before any alternative is checked, since each check receives all
        // the paths this cell cuts.
        if (p && !p->CheckForNode(this, nodeIdx)) cut.push_back(p);
    }
    for (Path* p : cut)
        if (!p->CheckForNodeAltPath(this, nodeIdx, &cut)) return false;
    return true;
}

std::vector<bool> BuildPlatform::CheckForEveryNode() {
    const int count = static_cast<int>(nodeGraph.size());
    std::vector<bool> answers(nodeGraph.size(), true);
    if (!walkable) return answers;

    // The cells that cut each crossing, worked out once per pair of entry and exit cells.
    std::map<std::pair<int, int>, std::vector<bool>> cutsByCrossing;
    // The returned reference stays valid while later pairs are added, as std::map does not move
    // its elements.
    auto cutsOf = [&](int entry, int exit) -> const std::vector<bool>& {
        auto [it, added] = cutsByCrossing.try_emplace({entry, exit});
        if (added) it->second = RouteCuts::Find(nodeGraph, entry, exit);
        return it->second;
    };
    // Per entry of pathList: whether each cell leaves every section of that path on this
    // platform a way through (Path::CheckForNode).
    std::vector<Path*> paths;
    std::vector<std::vector<bool>> keepsWay;
    for (const auto& ref : pathList) {
        Path* path = ref.get();
        if (!path) continue;
        std::vector<bool> keeps(nodeGraph.size(), true);
        for (const WPSection& section : path->wpSecList) {
            if (section.platform.get() != this) continue;
            if (!section.branch) {
                const std::vector<bool>& cuts = cutsOf(section.entryNodeID, section.exitNodeID);
                // A tower on the entry or exit closes the section whatever the search says.
                for (int b = 0; b < count; ++b)
                    if (b == section.entryNodeID || b == section.exitNodeID || cuts[b]) keeps[b] = false;
                continue;
            }
            // At a branch one open exit is enough. With exits 7 and 12, a tower on 7 rules out the
            // first, yet the cell passes if the route to 12 can avoid it. Exits without a valid
            // destination do not count, so if none has one, every cell fails.
            std::vector<bool> anyBranch(nodeGraph.size(), false);
            for (std::size_t k = 0; k < section.exitNodeIDList.size(); ++k) {
                const Path* next = k < path->nextPath.size() ? path->nextPath[k].get() : nullptr;
                if (!next || !next->hasValidDestination) continue;
                const int exit = section.exitNodeIDList[k];
                const std::vector<bool>& cuts = cutsOf(section.entryNodeID, exit);
                for (int b = 0; b < count; ++b)
                    if (b != exit && !cuts[b]) anyBranch[b] = true;
            }
            for (int b = 0; b < count; ++b)
                if (b == section.entryNodeID || !anyBranch[b]) keeps[b] = false;
        }
        // Both lists grow together, so index i means the same path in each even where null
        // references were skipped.
        paths.push_back(path);
        keepsWay.push_back(std::move(keeps));
    }

    // Where some path would be cut, the answer is the per-cell one: the cut paths may have
    // alternatives, and creeps on them may be trapped.
    std::vector<Path*> cut;
    // A cell that cuts no path keeps its initial true without any further check.
    for (int b = 0; b < count; ++b) {
        cut.clear();
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!keepsWay[i][b]) cut.push_back(paths[i]);
        for (Path* p : cut) {
            if (!p->CheckForNodeAltPath(this, b, &cut)) {
                answers[b] = false;
                break;
            }
        }
    }
    return answers;
}

TD_REGISTER_COMPONENT(BuildPlatform);

}  // namespace td
