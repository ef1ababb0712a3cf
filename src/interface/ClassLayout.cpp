/*
 * Arranges rectangles, component switches and image opacity for the current screen, and can put
 * each of them back as the scene had it. Update calls Refresh every frame; it sets the canvas's
 * reference width, then compares the screen class and the room with those of the last arrangement.
 * Only when one differs, or an arrangement was asked for, does it restore the scene's values and
 * call the subclass's Arrange. The helpers Arrange uses record a part's original state before
 * changing it, so a change that bypasses them is not undone.
 */
#include "interface/ClassLayout.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/UIControl.h"

namespace td {

using namespace engine;

void ClassLayout::OnEnable() {
    // Only the scale here: this runs early in a scene's start, before the parts it arranges are
    // awake (the controller, the tooltip); the arrangement waits for the frame.
    FollowReferenceWidth();
}

void ClassLayout::Update() {
    Refresh();
}

// Zero without a RectTransform or a canvas; the room then stays equal from frame to frame and only
// a new screen class or Invalidate brings a new arrangement.
glm::vec2 ClassLayout::Room() const {
    const auto* rect = GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? canvas->size() : glm::vec2(0.0f);
}

void ClassLayout::FollowReferenceWidth() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) return;
    // Read before the first overwrite below. Later the canvas holds a computed width, and reading
    // that again would feed a result back in as the scene's own.
    if (sceneWidth_ <= 0.0f) sceneWidth_ = canvas->referenceResolution.x;
    // In a level the controller's width is the one the overlays place their items with.
    canvas->referenceResolution.x = UIControl::instance.get()
                                        ? UIControl::GetScaleReferenceWidth()
                                        : ReferenceWidthFor(ScreenShape::Current(), sceneWidth_);
    canvas->matchWidthOrHeight = 0.0f;
}

void ClassLayout::Refresh() {
    FollowReferenceWidth();
    const ScreenShape shape = ScreenShape::Current();
    const ScreenClass screenClass = ClassifyScreen(shape);
    const glm::vec2 room = Room();
    // Both axes must be within half a unit: from 400 x 800 to 400.3 x 800.4 nothing is arranged
    // again, to 400 x 801 it is.
    const bool same = glm::all(glm::lessThan(glm::abs(room - arrangedRoom_), glm::vec2(0.5f)));
    if (!first_ && screenClass == arranged && same) return;
    // Cleared before Arrange runs, so an Invalidate made inside Arrange still counts at the next
    // frame.
    first_ = false;
    // Arrange must start from the scene's values. Without this, parts moved for the former class
    // and not touched by the new one would stay where they were.
    Restore();
    arranged = screenClass;
    arrangedRoom_ = room;
    Arrange(screenClass, room);
}

GameObject* ClassLayout::FindPath(std::string_view path) const {
    GameObject* found = FindPathQuiet(path);
    if (!found)
        Log::Warning("INTERFACE: " + std::string(TypeName()) + " finds no '" + std::string(path) +
                     "' under '" + gameObject()->name + "'");
    return found;
}

// Walks one name per turn: "TowerPanel/Name" finds "TowerPanel" with "Name" left over, then "Name"
// with nothing left. The walk stops at the first name not found. An empty path gives this object
// itself.
GameObject* ClassLayout::FindPathQuiet(std::string_view path) const {
    Transform* t = transform();
    std::string_view rest = path;
    while (t && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        t = t->Find(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return t ? t->gameObject() : nullptr;
}

// Null also when the object exists but has no RectTransform, and then without a warning. The
// placing helpers accept null and do nothing.
RectTransform* ClassLayout::RectAt(std::string_view path) const {
    GameObject* object = FindPath(path);
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

RectTransform* ClassLayout::RectAtQuiet(std::string_view path) const {
    GameObject* object = FindPathQuiet(path);
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

void ClassLayout::PlaceIfThere(std::string_view path, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                               glm::vec2 size) {
    if (RectTransform* rect = RectAtQuiet(path)) Place(rect, anchor, pivot, position, size);
}

// Keeps the first record only. A rectangle placed twice, or again for another class, still goes
// back to where the scene put it.
void ClassLayout::Remember(RectTransform* rect) {
    const bool known =
        std::any_of(saved_.begin(), saved_.end(), [rect](const Saved& s) { return s.rect.get() == rect; });
    if (known) return;
    saved_.push_back(
        {rect, rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition(), rect->sizeDelta});
}

void ClassLayout::Place(RectTransform* rect, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                        glm::vec2 size) {
    Stretch(rect, anchor, anchor, pivot, position, size);
}

void ClassLayout::Place(std::string_view path, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                        glm::vec2 size) {
    Place(RectAt(path), anchor, pivot, position, size);
}

void ClassLayout::Stretch(RectTransform* rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                          glm::vec2 position, glm::vec2 sizeDelta) {
    if (!rect) return;
    Remember(rect);
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = sizeDelta;
    rect->SetAnchoredPosition(position);
}

void ClassLayout::Move(RectTransform* rect, glm::vec2 position) {
    if (!rect) return;
    Remember(rect);
    rect->SetAnchoredPosition(position);
}

void ClassLayout::Resize(RectTransform* rect, glm::vec2 size) {
    if (!rect) return;
    Remember(rect);
    rect->sizeDelta = size;
}

// The setting found at the first call is the one kept: a group that was on, switched off and then
// on again, is restored to on.
void ClassLayout::Enable(Component* component, bool on) {
    if (!component) return;
    const bool known = std::any_of(switches_.begin(), switches_.end(), [component](const SavedSwitch& s) {
        return s.component.get() == component;
    });
    if (!known) switches_.push_back({component, component->enabled()});
    component->SetEnabled(on);
}

void ClassLayout::MakeOpaque(Image* image) {
    if (!image) return;
    const bool known = std::any_of(colours_.begin(), colours_.end(),
                                   [image](const SavedColour& c) { return c.image.get() == image; });
    if (!known) colours_.push_back({image, image->color});
    image->color.w = 1.0f;
}

// The records stay in their lists afterwards. If they were dropped, a later Remember would still
// save scene values here, but keeping them means each part is recorded once for the component's
// life. Objects destroyed since then are skipped.
void ClassLayout::Restore() {
    for (const Saved& s : saved_) {
        RectTransform* rect = s.rect.get();
        if (!rect) continue;
        rect->anchorMin = s.anchorMin;
        rect->anchorMax = s.anchorMax;
        rect->pivot = s.pivot;
        rect->sizeDelta = s.size;
        rect->SetAnchoredPosition(s.position);
    }
    for (const SavedSwitch& s : switches_)
        if (Component* c = s.component.get()) c->SetEnabled(s.enabled);
    for (const SavedColour& c : colours_)
        if (Image* image = c.image.get()) image->color = c.colour;
}

}  // namespace td
