/*
 * Computes where an interface rectangle lies, from anchors, pivot and size to a matrix into screen
 * pixels, and keeps the object's Transform in step. Screen queries climb to the topmost
 * RectTransform and build the result on the way back down, so they need no layout pass first.
 * ApplyToTransform writes the position into localPosition and records it in writtenLocal_,
 * writtenParent_ and written_; later reads compare the Transform with that record to find moves
 * made from outside.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiParts.h"

namespace td::engine {

void RectTransform::Fields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin);
    f.Add("anchorMax", &RectTransform::anchorMax);
    f.Add("pivot", &RectTransform::pivot);
    // Bound to the stored member, not the setter: a loaded value reaches the Transform at the next
    // ApplyToTransform.
    f.Add("anchoredPosition", &RectTransform::anchoredPosition_);
    f.Add("sizeDelta", &RectTransform::sizeDelta);
}
TD_REGISTER_COMPONENT(RectTransform);

glm::vec2 RectTransform::anchoredPosition() const {
    const RectTransform* parent = parentRect();
    if (!written_ || !parent) return anchoredPosition_;
    // Answers without measuring the parent, which would climb to the root. Exact comparison works
    // because ApplyToTransform records the very floats it wrote.
    if (glm::vec2(transform()->localPosition) == writtenLocal_) return anchoredPosition_;
    return AnchoredPositionWithin(parent->rect());
}

glm::vec2 RectTransform::AnchoredPositionWithin(const UiRect& parentRect) const {
    return written_ ? AnchoredPositionWithin(parentRect, *transform()) : anchoredPosition_;
}

// Turns a move of the Transform back into anchor terms. With a stored 4, a written local 10 and a
// current local 25, the same parent gives 4 + 15 = 19; a new parent whose reference point is at
// -100 gives 25 + 100 = 125.
glm::vec2 RectTransform::AnchoredPositionWithin(const UiRect& parentRect, const Transform& t) const {
    if (!written_) return anchoredPosition_;
    const glm::vec2 local(t.localPosition);
    // Unmoved since the last write, so the stored value holds even under a new parent.
    if (local == writtenLocal_) return anchoredPosition_;
    // Moved under the same parent: by the same amount. Moved while changing parents (a reparent
    // that keeps the world position, or a placement after the reparent): to that local position
    // under the new parent.
    if (t.parent() == writtenParent_.get()) return anchoredPosition_ + (local - writtenLocal_);
    return local - AnchorReference(parentRect);
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    anchoredPosition_ = position;
    written_ = false;  // the new value replaces any move of the Transform since the last pass
    ApplyToTransform();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position, const UiRect& parentRect) {
    anchoredPosition_ = position;
    written_ = false;
    ApplyToTransform(parentRect);
}

// Looks one level up and no further: a parent without a RectTransform makes this object a root for
// placement, even if a grandparent has one.
RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform() ? transform()->parent() : nullptr;
    return parent ? UiParts::Of(*parent->gameObject()).rect : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Goes on to the top after a hit, so with nested canvases the outermost wins.
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = UiParts::Of(*t->gameObject()).canvas) found = c;
    return found;
}

UiRect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    if (parent) return RectWithin(parent->rect());
    // With no parent rect the anchors have nothing to stretch over: a canvas supplies its size,
    // any other root uses sizeDelta as it is.
    const glm::vec2 size = [this] {
        const Canvas* own = gameObject() ? UiParts::Of(*gameObject()).canvas : nullptr;
        return own ? own->size() : sizeDelta;
    }();
    UiRect r;
    r.min = -pivot * size;
    r.max = r.min + size;
    return r;
}

UiRect RectTransform::RectWithin(const UiRect& parentRect) const {
    // Under a parent 800 wide, anchors 0 to 1 and sizeDelta -20 give a width of 780; pivot 0.5
    // then puts the edges at -390 and 390.
    const glm::vec2 size = sizeDelta + parentRect.size() * (anchorMax - anchorMin);
    UiRect r;
    r.min = -pivot * size;
    r.max = r.min + size;
    return r;
}

glm::vec2 RectTransform::AnchorReference(const UiRect& parentRect) const {
    // In a parent reaching from -400 to 400, anchors 0.25 and 0.75 with pivot 0.5 give the point
    // 0; with pivot 0 it is -200.
    const glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.min + parentRect.size() * anchor;
}

glm::vec2 RectTransform::offsetMin() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    const glm::vec2 size = rect().size();
    // The pivot sits anchoredPosition away from the anchor reference; walk back to the corner.
    return anchoredPosition() - pivot * size + (anchorMax - anchorMin) * pivot * parentSize;
}

glm::vec2 RectTransform::offsetMax() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    const glm::vec2 size = rect().size();
    return anchoredPosition() + (glm::vec2(1.0f) - pivot) * size -
           (anchorMax - anchorMin) * (glm::vec2(1.0f) - pivot) * parentSize;
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    // Measured before sizeDelta changes, as offsetMin depends on it. Moving the left edge right by
    // 10 with pivot 0.5 takes 10 off the width and shifts the pivot by 5, so the right edge stays:
    // 5 - 5 = 0.
    const glm::vec2 change = offset - offsetMin();
    sizeDelta -= change;
    SetAnchoredPosition(anchoredPosition() + change * (glm::vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - offsetMax();
    sizeDelta += change;
    SetAnchoredPosition(anchoredPosition() + change * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->rect().size()[axis] : 0.0f;
    // RectWithin solved for sizeDelta: for 300 units in a parent 800 wide with anchors 0 and 0.5
    // it becomes 300 - 400 = -100. The pivot stays put and the edges move around it.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

glm::vec3 RectTransform::localPosition() const {
    const RectTransform* parent = parentRect();
    const glm::vec3& own = transform()->localPosition;
    if (!parent) return own;
    // Worked out from the anchors, since the Transform's x and y may date from the last pass.
    const glm::vec2 p = AnchorReference(parent->rect()) + anchoredPosition();
    return {p.x, p.y, own.z};
}

void RectTransform::SetLocalPosition(const glm::vec3& local) {
    const RectTransform* parent = parentRect();
    transform()->localPosition.z = local.z;
    if (!parent) {
        transform()->localPosition = local;
        return;
    }
    // The parent's rect once: measuring it walks up to the canvas.
    SetLocalPosition(local, parent->rect());
}

void RectTransform::SetLocalPosition(const glm::vec3& local, const UiRect& parentRect) {
    transform()->localPosition.z = local.z;
    // x and y are stored as an anchoredPosition, so the next layout pass reproduces them instead
    // of overwriting them.
    SetAnchoredPosition(glm::vec2(local.x, local.y) - AnchorReference(parentRect), parentRect);
}

glm::mat4 RectTransform::localToScreenMatrix() const {
    glm::mat4 toScreen;
    UiRect own;
    ScreenPlacement(toScreen, own);
    return toScreen;
}

void RectTransform::ScreenPlacement(glm::mat4& toScreen, UiRect& own) const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        PlaceAsRoot(toScreen, own);
        return;
    }
    glm::mat4 parentToScreen;
    UiRect parentRect;
    parent->ScreenPlacement(parentToScreen, parentRect);
    PlaceUnder(parentToScreen, parentRect, toScreen, own);
}

void RectTransform::PlaceAsRoot(glm::mat4& toScreen, UiRect& own) const {
    own = rect();
    if (const Canvas* canvas = UiParts::Of(*gameObject()).canvas)
        toScreen = canvas->rootMatrix();
    else
        toScreen = transform()->localToWorldMatrix();
}

void RectTransform::PlaceUnder(const glm::mat4& parentToScreen, const UiRect& parentRect, glm::mat4& toScreen,
                               UiRect& own) const {
    own = RectWithin(parentRect);
    const Transform* t = transform();
    // Takes in a move made since the last pass; using localPosition's x and y directly would miss
    // changed anchors or a resized parent.
    const glm::vec2 p = AnchorReference(parentRect) + AnchoredPositionWithin(parentRect, *t);
    // Translation × rotation × scale, written out: the same numbers as the three products.
    glm::mat4 local = glm::mat4_cast(t->localRotation);
    local[0] *= t->localScale.x;
    local[1] *= t->localScale.y;
    local[2] *= t->localScale.z;
    // The scaled columns already hold rotation times scale; the translation goes in unscaled, with
    // its depth from the Transform.
    local[3] = glm::vec4(p, t->localPosition.z, 1.0f);
    toScreen = parentToScreen * local;
}

glm::vec3 RectTransform::position() const {
    return glm::vec3(localToScreenMatrix() * glm::vec4(0, 0, 0, 1));
}

void RectTransform::SetPosition(const glm::vec3& screen) {
    const RectTransform* parent = parentRect();
    if (!parent) {
        transform()->SetPosition(screen);
        return;
    }
    // Undoes the parent's whole placement: under an unrotated parent scaled by 2 with its pivot at
    // 100, screen x 140 becomes local 20.
    const glm::vec4 local = glm::inverse(parent->localToScreenMatrix()) * glm::vec4(screen, 1.0f);
    SetLocalPosition(glm::vec3(local));
}

namespace {

std::array<glm::vec3, 4> CornersOf(const glm::mat4& m, const UiRect& r) {
    auto at = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

}  // namespace

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    glm::mat4 m;
    UiRect r;
    ScreenPlacement(m, r);
    return CornersOf(m, r);
}

ScreenRect RectTransform::ScreenRectOf(const glm::mat4& toScreen, const UiRect& own) {
    const auto corners = CornersOf(toScreen, own);
    // Starts from a real corner; starting from zero would stretch the box to the screen origin.
    ScreenRect out{glm::vec2(corners[0]), glm::vec2(corners[0])};
    for (const glm::vec3& c : corners) {
        out.min = glm::min(out.min, glm::vec2(c));
        out.max = glm::max(out.max, glm::vec2(c));
    }
    return out;
}

ScreenRect RectTransform::GetScreenRect() const {
    glm::mat4 m;
    UiRect r;
    ScreenPlacement(m, r);
    return ScreenRectOf(m, r);
}

namespace {

// A screen point in the space `m` maps to the screen.
glm::vec2 ScreenToLocal(const glm::mat4& m, glm::vec2 screen) {
    // A flattened object (scale 0 on an axis) has no inverse and contains nothing.
    if (std::abs(glm::determinant(glm::mat2(m))) < 1e-12f)
        return glm::vec2(std::numeric_limits<float>::infinity());
    // Screen points lie on the z = 0 plane of the interface: solve the x/y part only.
    const glm::mat2 linear(m);
    const glm::vec2 offset(m[3]);
    // With scale 2 and the pivot at (100, 50), the screen point (120, 50) comes out as (10, 0).
    return glm::inverse(linear) * (screen - offset);
}

}  // namespace

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screen) const {
    return ScreenToLocal(localToScreenMatrix(), screen);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::mat4 m;
    UiRect r;
    ScreenPlacement(m, r);
    return Contains(m, r, screen);
}

bool RectTransform::Contains(const glm::mat4& toScreen, const UiRect& own, glm::vec2 screen) {
    return own.Contains(ScreenToLocal(toScreen, screen));
}

void RectTransform::ApplyToTransform() {
    const RectTransform* parent = parentRect();
    // A root is left alone, as there is no parent rect for its anchors to refer to.
    if (!parent || !transform()) return;
    ApplyToTransform(parent->rect());
}

void RectTransform::ApplyToTransform(const UiRect& parentRect) {
    Transform* t = transform();
    // Has to come before localPosition is overwritten, or a move made since the last pass would be
    // lost.
    anchoredPosition_ = AnchoredPositionWithin(parentRect, *t);
    const glm::vec2 local = AnchorReference(parentRect) + anchoredPosition_;
    t->localPosition.x = local.x;
    t->localPosition.y = local.y;
    // The record must match what was just written: a stale writtenLocal_ would make this write
    // look like a script's move and add it again.
    writtenLocal_ = local;
    writtenParent_ = t->parent();
    written_ = true;
}

}  // namespace td::engine
