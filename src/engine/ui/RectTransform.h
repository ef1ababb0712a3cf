#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/render/DrawTypes.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace td::engine {

class Canvas;

// The rectangle of an interface object, placed relative to its parent's rectangle. It sits next
// to the object's Transform: rotation and localScale come from the Transform, the parent is the
// Transform's parent, and sibling order (Transform::SetSiblingIndex) is drawing and hit order.
//
// Placement, in the parent's units: the anchors pick a point or a stretch of the parent's rect
// (0..1 each axis); the rect's size is the anchored stretch plus sizeDelta; the pivot (0..1 of
// the own rect) sits at the anchor reference point plus anchoredPosition. With equal anchors
// that reference point is the anchor itself; for stretched anchors it is the point of the
// anchored area under the pivot.
//
// World positions of interface objects are screen pixels (origin bottom-left): the root canvas
// puts its object at the screen and scales it by its scale factor. The geometry queries here
// are always current. The Transform's localPosition follows at every layout pass (each frame,
// or Canvas::ForceUpdateCanvases); a script that moves the Transform (localPosition or
// SetPosition) moves anchoredPosition by the same amount at the next query or pass. Reparenting
// keeps anchoredPosition, or the screen position with worldPositionStays. Until an object's first
// pass (fresh from a file or a template) its anchoredPosition alone places it.
class RectTransform final : public ComponentT<RectTransform> {
  public:
    static void Fields(FieldList<RectTransform>& f);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    // The same for layout code that already has the parent's rect (see ApplyToTransform).
    void SetAnchoredPosition(glm::vec2 position, const UiRect& parentRect);
    // Edges relative to the anchors: lower-left corner minus the anchorMin point, and upper-right
    // corner minus the anchorMax point. Setting one keeps the opposite edge where it is.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);
    // Size along one axis (0 = x, 1 = y) with the anchors as they are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The own rectangle relative to the pivot, in own units (before scale and rotation).
    UiRect rect() const;
    // The parent object's RectTransform, or null at the top of an interface hierarchy.
    RectTransform* parentRect() const;
    // The root canvas this object draws on (found upwards), or null.
    Canvas* canvas() const;

    // Position of the pivot in the parent's space (z from the Transform).
    glm::vec3 localPosition() const;
    void SetLocalPosition(const glm::vec3& local);
    // The same where the caller has the parent's rect (many items under one parent).
    void SetLocalPosition(const glm::vec3& local, const UiRect& parentRect);
    // Own space → screen pixels.
    glm::mat4 localToScreenMatrix() const;
    // The pivot in screen pixels; setting it moves anchoredPosition so the pivot lands there.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& screen);
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Smallest screen rectangle holding the corners.
    ScreenRect GetScreenRect() const;
    // A screen point in own space (relative to the pivot).
    glm::vec2 ScreenToLocalPoint(glm::vec2 screen) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // The same placement worked out top down, for walks that come down from the canvas: own
    // space → screen pixels and the own rect, from the parent's (PlaceUnder) or, for an object
    // whose parent has no RectTransform, on its own (PlaceAsRoot). The queries above walk up
    // and give the same.
    void PlaceUnder(const glm::mat4& parentToScreen, const UiRect& parentRect, glm::mat4& toScreen,
                    UiRect& own) const;
    void PlaceAsRoot(glm::mat4& toScreen, UiRect& own) const;
    static ScreenRect ScreenRectOf(const glm::mat4& toScreen, const UiRect& own);
    static bool Contains(const glm::mat4& toScreen, const UiRect& own, glm::vec2 screen);

    // Layout pass: takes in any move of the Transform, then writes the Transform's localPosition
    // from the anchors. Only the layout pass and the setters above need to call it.
    void ApplyToTransform();
    // The same under a parent whose rect the caller already has: the layout pass walks top
    // down and would otherwise measure every ancestor again for each object.
    void ApplyToTransform(const UiRect& parentRect);
    // What rect() gives when the parent's rect is `parentRect`.
    UiRect RectWithin(const UiRect& parentRect) const;

  private:
    glm::vec2 AnchorReference(const UiRect& parentRect) const;
    glm::vec2 AnchoredPositionWithin(const UiRect& parentRect) const;
    glm::vec2 AnchoredPositionWithin(const UiRect& parentRect, const Transform& t) const;
    // Own space → screen pixels and the own rect, in one walk up: each level needs its
    // parent's rect, which a walk per level would measure again and again.
    void ScreenPlacement(glm::mat4& toScreen, UiRect& own) const;

    glm::vec2 anchoredPosition_{0.0f};
    // What the last write put into the Transform, to tell a script's move from our own.
    glm::vec2 writtenLocal_{0.0f};
    Ref<Transform> writtenParent_;
    bool written_ = false;
};

}  // namespace td::engine
