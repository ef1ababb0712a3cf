#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/render/DrawTypes.h"
#include "engine/ui/UiRect.h"

namespace td::engine {

class Canvas;
class GameObject;

// What the branch above an object does to it: the canvas groups' combined alpha and raycast
// blocking, and the clip of the masks above it (not its own mask).
struct UiNodeState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    ScreenRect clip;
    // The object's own placement, when it has a RectTransform (`placed`): own space → screen
    // pixels and its rect, as RectTransform's queries give them, worked out on the way down.
    bool placed = false;
    glm::mat4 toScreen{1.0f};
    UiRect rect;
};

// Visits a canvas's object and its active descendants in drawing order: parents before their
// children, siblings in sibling order. The last visited is the top-most. Visitors only read:
// they must not change the hierarchy.
class CanvasTraversal {
  public:
    using Visitor = std::function<void(GameObject& object, const UiNodeState& state)>;
    static void Walk(const Canvas& canvas, const Visitor& visit);
    // Every active root canvas in drawing order.
    static void WalkAll(const Visitor& visit);
    // The same for a hit test at `point`: branches that cannot take the pointer there (letting
    // it through, or clipped away from it) are left out.
    static void WalkAllFor(glm::vec2 point, const Visitor& visit);

    static ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b);
};

}  // namespace td::engine
