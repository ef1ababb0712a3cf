/*
 * Draws a route as one line by joining the waypoints of a chain of paths, and slides the line's
 * texture along it. Start and each new tower launch a routine that waits two frames and rebuilds
 * all the points; the scrolling runs every frame apart from that.
 */
#include "interface/PathIndicator.h"

#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "navigation/Path.h"

namespace td {

using namespace engine;

void PathIndicator::Fields(FieldList<PathIndicator>& f) {
    f.Add("path", &PathIndicator::path);
    f.Add("rend", &PathIndicator::rend);
    f.Add("scrollSpeed", &PathIndicator::scrollSpeed);
}

void PathIndicator::Awake() {
    if (!rend.get()) rend = gameObject()->GetComponent<LineRenderer>();
}

void PathIndicator::OnEnable() {
    newTowerSub =
        Subscription(Vorn::onNewTowerE, Vorn::onNewTowerE.Subscribe([this](UnitTower* t) { UpdatePath(t); }));
}
void PathIndicator::OnDisable() {
    newTowerSub.Release();
}

void PathIndicator::Start() {
    if (!path.get())
        Log::Warning("INTERFACE: PathIndicator on " + gameObject()->name + " has no path; no route is drawn");
    if (!rend.get())
        Log::Warning("INTERFACE: PathIndicator on " + gameObject()->name + " has no line renderer");
    StartRoutine(UpdatePathRoutine());
}

// The tower itself is not used, as the whole route is read again. Towers built in quick succession
// each start a routine, and the last rebuild stands.
void PathIndicator::UpdatePath(UnitTower*) {
    StartRoutine(UpdatePathRoutine());
}

Routine PathIndicator::UpdatePathRoutine() {
    // The new tower's re-planning finishes within these frames.
    co_await NextFrame();
    co_await NextFrame();
    BuildPoints();
}

void PathIndicator::BuildPoints() {
    Path* first = path.get();
    LineRenderer* line = rend.get();
    if (!first || !line) return;
    // Such a path returns to its own first waypoint, so that point is repeated to close the line.
    auto loopsBack = [](const Path* p) { return p->loop && !p->warpToStart; };
    std::vector<glm::vec3> points = first->GetAllWaypointList();
    if (!first->IsEnd()) {
        Path* current = first->GetNextShortestPath();
        // Bounded: a routing table that chains paths in a circle must not hang the frame.
        for (int guard = 0; current && guard < 256; guard++) {
            // Overwritten at each step, so it ends up as the last path followed.
            nextPath = current;
            const std::vector<glm::vec3> more = current->GetAllWaypointList();
            points.insert(points.end(), more.begin(), more.end());
            if (current->IsEnd()) {
                // Closes onto the last path's start, not the route's: points 0, 1 followed by a
                // looping 2, 3, 4 give 0, 1, 2, 3, 4, 2.
                if (loopsBack(current) && !more.empty()) points.push_back(more.front());
                break;
            }
            current = current->GetNextShortestPath();
        }
    } else if (loopsBack(first) && !points.empty()) {
        points.push_back(points.front());
    }
    line->SetPositions(points);
}

void PathIndicator::Update() {
    // Worked out from the total time, not added up, so changing scrollSpeed while running makes
    // the texture jump.
    if (LineRenderer* line = rend.get())
        line->material.SetMainTextureOffset(glm::vec2(-Time::time() * scrollSpeed, 0.0f));
}

TD_REGISTER_COMPONENT(PathIndicator);

}  // namespace td
