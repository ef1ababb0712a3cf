/*
 * Works out, each frame, where a tower would be placed and shows what it would do to the creeps'
 * way across that platform. LateUpdate asks Pending for the platform, cell and tower, then either
 * clears the preview, keeps it, or hands the new placement to Show. Show fills routes and
 * closingCells from the platform's own path search, and Draw turns those two lists into line and
 * box objects. The objects are kept in lines_ and marks_ and reused, so Draw must run after any
 * change to the lists for the screen to match them.
 */
#include "interface/RoutePreview.h"

#include <algorithm>

#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "interface/UIBuildButton.h"
#include "navigation/AStar.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "units/UnitTower.h"

namespace td {

using namespace engine;

namespace {

struct Placement {
    BuildPlatform* platform = nullptr;
    int nodeID = -1;
    const UnitTower* tower = nullptr;
};

// The cell the player is about to build on, and what: the dragged tower, or the preview shown at
// the chosen cell (a build button hovered, or tapped once in touch mode).
Placement Pending() {
    if (const UnitTower* dragged = TowerManager::GetDragNDropTower()) {
        const SelectInfo* info = TowerManager::sInfo.get();
        if (!info || !info->HasValidPoint()) return {};
        return {info->platform.get(), info->nodeID, dragged};
    }
    const TowerManager* manager = TowerManager::GetInstance();
    const UIBuildButton* bar = UIBuildButton::instance.get();
    if (!manager || !bar || !bar->sInfo) return {};
    const int shown = manager->activeSampleTowerIdx;
    // The index may be out of range, for example negative, so it is checked before the cast to
    // size_t, which would turn -1 into a huge index.
    if (shown < 0 || shown >= static_cast<int>(manager->sampleList.size())) return {};
    const UnitTower* sample = manager->sampleList[static_cast<std::size_t>(shown)].get();
    if (!sample || !sample->gameObject()->activeSelf()) return {};
    return {bar->sInfo->platform.get(), bar->sInfo->nodeID, sample};
}

bool FreeForTower(const NodeTD& node) {
    return !node.IsBlockedForTower() && !node.IsOccupied();
}

}  // namespace

void RoutePreview::Fields(FieldList<RoutePreview>& f) {
    f.Add("lineColor", &RoutePreview::lineColor);
    f.Add("lineWidth", &RoutePreview::lineWidth);
    f.Add("markColor", &RoutePreview::markColor);
    f.Add("lift", &RoutePreview::lift);
    f.Add("refreshSeconds", &RoutePreview::refreshSeconds);
    f.Add("markScale", &RoutePreview::markScale);
    f.Add("markScaleUnder", &RoutePreview::markScaleUnder);
}

// Repeats the costly path search only when something that affects it may have changed: the
// platform, the cell, mine or not, the number of active towers, or the age of the preview.
void RoutePreview::LateUpdate() {
    const Placement pending = Pending();
    BuildPlatform* where = pending.platform;
    const NodeTD* node = where ? where->GetNode(pending.nodeID) : nullptr;
    // Clearing only while a platform is still recorded keeps Clear and its redraw from running on
    // every idle frame.
    if (!node || !where->walkable || !FreeForTower(*node)) {
        if (platform.IsAssigned()) Clear();
        return;
    }
    const int towers = static_cast<int>(TowerManager::GetActiveTowerList().size());
    const float now = Time::realtimeSinceStartup();
    const bool mine = pending.tower->IsMine();
    // With refreshSeconds at 0.5, a preview shown at 10.0 is kept at 10.4 and rebuilt from 10.5
    // on, while a tower built or lost in between rebuilds it at once. The time is real time, so
    // the refresh goes on when game time is slowed or stopped.
    if (platform.get() == where && nodeID == pending.nodeID && mine == mine_ && towersSeen_ == towers &&
        now - shownAt_ < refreshSeconds)
        return;
    towersSeen_ = towers;
    shownAt_ = now;
    mine_ = mine;
    Show(where, pending.nodeID, mine);
}

// Rebuilds all the shown state for one placement. The node must be a valid ID of the platform,
// which LateUpdate has checked through GetNode, because it indexes keepsWay directly.
void RoutePreview::Show(BuildPlatform* where, int node, bool mine) {
    platform = where;
    nodeID = node;
    // Indexed by node ID: true where the way stays open with a tower on that cell.
    const std::vector<bool> keepsWay = where->CheckForEveryNode();
    // Creeps walk over a mine: the route stays as it is and the way is never closed.
    closesRoute = !mine && !keepsWay[static_cast<std::size_t>(node)];
    // For a mine, -1 stands in for the blocked node, so the search leaves no cell out.
    const int blocked = mine ? -1 : node;
    closingCells.clear();
    for (const NodeTD& cell : where->nodeGraph)
        if (FreeForTower(cell) && !keepsWay[static_cast<std::size_t>(cell.ID)])
            closingCells.push_back(cell.ID);

    routes.clear();
    if (!closesRoute) {
        // The platform's list may name the same path more than once; without this check its route
        // would be drawn again on top of itself.
        std::vector<const Path*> seen;
        for (const auto& ref : where->pathList) {
            const Path* path = ref.get();
            if (!path || std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
            seen.push_back(path);
            for (const WPSection& section : path->wpSecList) {
                if (section.platform.get() != where) continue;
                // A branching end shows the branch creeps take now, or the first one left open.
                std::vector<int> exits{section.exitNodeID};
                if (section.branch) {
                    exits = section.exitNodeIDList;
                    const int chosen = path->nextShortestIdx;
                    // Moves the chosen exit to the front and keeps the others in order: exits 4,
                    // 7, 9 with chosen 2 become 9, 4, 7. Index 0 is already in front and needs no
                    // move.
                    if (chosen > 0 && chosen < static_cast<int>(exits.size()))
                        std::rotate(exits.begin(), exits.begin() + chosen, exits.begin() + chosen + 1);
                }
                // The first exit that can be reached gives the route, and the break leaves one
                // line per section. If no exit can be reached, the section adds no line.
                for (int exit : exits) {
                    std::vector<glm::vec3> route =
                        where->searchPath(section.entryNodeID, exit, blocked, true);
                    if (route.empty()) continue;
                    for (glm::vec3& p : route) p.y += lift;
                    routes.push_back(std::move(route));
                    break;
                }
            }
        }
    }
    Draw();
}

// Resets the shown state and redraws, which hides the lines and marks but keeps them for the next
// placement.
void RoutePreview::Clear() {
    platform.reset();
    nodeID = -1;
    closesRoute = false;
    routes.clear();
    closingCells.clear();
    // No list size equals -1, so the next placement cannot be taken for one already shown.
    towersSeen_ = -1;
    Draw();
}

// Brings the pooled objects in line with routes and closingCells: it adds objects when the pool is
// too short, updates those in use, and switches off the rest.
void RoutePreview::Draw() {
    for (std::size_t i = 0; i < routes.size(); ++i) {
        // Since i rises by one, the pool is at most one short here, and the new line lands at
        // index i. Colour and width are set only on creation, so later changes to those fields do
        // not reach existing lines.
        if (i >= lines_.size()) {
            GameObject* object = World::CreateGameObject("PreviewRoute");
            object->transform()->SetParent(transform());
            LineRenderer* line = object->AddComponent<LineRenderer>();
            line->color = lineColor;
            line->castShadows = false;
            line->SetWidth(lineWidth);
            lines_.emplace_back(line);
        }
        if (LineRenderer* line = lines_[i].get()) {
            line->SetPositions(routes[i]);
            line->gameObject()->SetActive(true);
        }
    }
    for (std::size_t i = routes.size(); i < lines_.size(); ++i)
        if (LineRenderer* line = lines_[i].get()) line->gameObject()->SetActive(false);

    BuildPlatform* where = platform.get();
    // Without a platform there are no nodes to place marks on, so the count is zero and the last
    // loop hides the whole pool.
    const std::size_t shown = where ? closingCells.size() : 0;
    const float cell = AStar::GetGridSize();
    for (std::size_t i = 0; i < shown; ++i) {
        if (i >= marks_.size()) {
            GameObject* object = World::CreateGameObject("ClosingCell");
            object->transform()->SetParent(transform());
            MeshRenderer* mark = object->AddComponent<MeshRenderer>();
            mark->mesh = PrimitiveMesh::Box;
            mark->color = markColor;
            mark->castShadows = false;
            marks_.emplace_back(mark);
        }
        MeshRenderer* mark = marks_[i].get();
        const NodeTD* node = where->GetNode(closingCells[i]);
        if (!mark || !node) continue;
        Transform* t = mark->transform();
        // The scale is a share of the cell size: with cells of 2 units, 0.45 gives a mark 0.9
        // wide, and 1.3 gives one 2.6 wide under the tower.
        const float scale = (closingCells[i] == nodeID ? markScaleUnder : markScale) * cell;
        t->SetPosition(node->pos + glm::vec3(0.0f, lift, 0.0f));
        // The platform's own turn: the mark lies flat on it, square with its cells.
        t->SetRotation(where->GetRot());
        // The box is thin along its own z axis, so the rotation set above decides which way its
        // flat side faces.
        t->localScale = glm::vec3(scale, scale, 0.04f);
        mark->gameObject()->SetActive(true);
    }
    for (std::size_t i = shown; i < marks_.size(); ++i)
        if (MeshRenderer* mark = marks_[i].get()) mark->gameObject()->SetActive(false);
}

TD_REGISTER_COMPONENT(RoutePreview);

}  // namespace td
