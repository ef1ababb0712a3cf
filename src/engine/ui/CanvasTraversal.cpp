#include "engine/ui/CanvasTraversal.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace td::engine {
namespace {

void Combine(const CanvasGroup& group, UiNodeState& state) {
    if (!group.enabled()) return;
    const float alpha = std::clamp(group.alpha, 0.0f, 1.0f);
    if (group.ignoreParentGroups) {
        state.alpha = alpha;
        state.blocksRaycasts = group.blocksRaycasts;
    } else {
        state.alpha *= alpha;
        state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
    }
}

// For a hit test: the point, and whether branches letting the pointer through may be left out
// (not while some group below might take it back by ignoring its parents).
struct HitTest {
    glm::vec2 point;
    bool skipUnblocking;
};

// `state` comes from the parent: placed as the parent is, when that has a RectTransform.
void Visit(GameObject& object, UiNodeState state, const CanvasTraversal::Visitor& visit, const HitTest* hit) {
    if (!object.activeSelf()) return;
    const UiParts& parts = UiParts::Of(object);
    if (parts.complete) {
        for (int i = 0; i < parts.canvasGroupCount; ++i) Combine(*parts.canvasGroups[i], state);
    } else {
        for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) Combine(*group, state);
    }
    if (hit && hit->skipUnblocking && !state.blocksRaycasts) return;
    if (const RectTransform* rt = parts.rect) {
        // The walk up of RectTransform's queries stops at a parent without a RectTransform.
        if (state.placed)
            rt->PlaceUnder(glm::mat4(state.toScreen), UiRect(state.rect), state.toScreen, state.rect);
        else
            rt->PlaceAsRoot(state.toScreen, state.rect);
        state.placed = true;
    } else {
        state.placed = false;
    }
    visit(object, state);
    if (const RectMask* mask = parts.mask; mask && mask->enabled() && parts.rect) {
        const ScreenRect own = RectTransform::ScreenRectOf(state.toScreen, state.rect);
        state.clip = state.clipped ? CanvasTraversal::Intersect(state.clip, own) : own;
        state.clipped = true;
    }
    // Clips only narrow on the way down.
    if (hit && state.clipped && !state.clip.Contains(hit->point)) return;
    for (Transform* child : object.transform()->children()) Visit(*child->gameObject(), state, visit, hit);
}

// A root canvas may still sit under a RectTransform of no canvas: its placement comes from there.
UiNodeState StartOf(GameObject& object) {
    UiNodeState state;
    Transform* parent = object.transform()->parent();
    if (const RectTransform* above = parent ? UiParts::Of(*parent->gameObject()).rect : nullptr) {
        state.toScreen = above->localToScreenMatrix();
        state.rect = above->rect();
        state.placed = true;
    }
    return state;
}

}  // namespace

void CanvasTraversal::Walk(const Canvas& canvas, const Visitor& visit) {
    if (!canvas.gameObject()) return;
    Visit(*canvas.gameObject(), StartOf(*canvas.gameObject()), visit, nullptr);
}

void CanvasTraversal::WalkAll(const Visitor& visit) {
    for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) Walk(*canvas, visit);
}

void CanvasTraversal::WalkAllFor(glm::vec2 point, const Visitor& visit) {
    const HitTest hit{point, !CanvasGroup::AnyRunningIgnoresParents()};
    for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder())
        if (canvas->gameObject()) Visit(*canvas->gameObject(), StartOf(*canvas->gameObject()), visit, &hit);
}

ScreenRect CanvasTraversal::Intersect(const ScreenRect& a, const ScreenRect& b) {
    // Disjoint spans such as 0..10 and 20..30 first give min 20 and max 10; raising max to 20
    // leaves a size of zero.
    ScreenRect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);  // empty, never inverted
    return out;
}

}  // namespace td::engine
