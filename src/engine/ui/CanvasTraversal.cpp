/*
 * Walks a canvas hierarchy depth first, handing each visited object its combined alpha, raycast
 * blocking and inherited clip. Visit takes the state by value, so what an object adds reaches its
 * descendants and not its siblings. Nested canvases are met as ordinary children, since WalkAll
 * starts from the roots.
 */
#include "engine/ui/CanvasTraversal.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace td::engine {
namespace {

void Visit(GameObject& object, UiNodeState state, const CanvasTraversal::Visitor& visit) {
    if (!object.activeSelf()) return;
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        const float alpha = std::clamp(group->alpha, 0.0f, 1.0f);
        if (group->ignoreParentGroups) {
            // Replaces what came from above instead of combining with it: under a parent alpha of
            // 0.5, a group at 0.8 gives 0.8, not 0.4.
            state.alpha = alpha;
            state.blocksRaycasts = group->blocksRaycasts;
        } else {
            state.alpha *= alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        }
    }
    visit(object, state);
    // Applied after the visit, so a mask narrows the clip of its children but not that of its own
    // object.
    if (const auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
        if (const auto* rt = object.GetComponent<RectTransform>()) {
            const ScreenRect own = rt->GetScreenRect();
            state.clip = state.clipped ? CanvasTraversal::Intersect(state.clip, own) : own;
            state.clipped = true;
        }
    }
    for (Transform* child : object.transform()->children()) Visit(*child->gameObject(), state, visit);
}

}  // namespace

void CanvasTraversal::Walk(const Canvas& canvas, const Visitor& visit) {
    if (!canvas.gameObject()) return;
    Visit(*canvas.gameObject(), UiNodeState{}, visit);
}

void CanvasTraversal::WalkAll(const Visitor& visit) {
    for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) Walk(*canvas, visit);
}

ScreenRect CanvasTraversal::Intersect(const ScreenRect& a, const ScreenRect& b) {
    // Disjoint spans such as 0..10 and 20..30 first give min 20 and max 10; raising max to 20
    // leaves a size of zero.
    ScreenRect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);  // empty, never inverted
    return out;
}

}  // namespace td::engine
