/*
 * Turns mouse and touch states into enter, exit, down, drag, up and click calls on PointerHandler
 * components. Process reads one state per pointer, matches it by id to a Pointer kept from earlier
 * frames, and ProcessPointer compares the two to decide what happened. Targets come from a hit
 * test over the canvases, then from walking up the parents to the nearest handler of the event.
 * Handlers may disable or remove things while they are called, so targets are kept as Refs and
 * resolved again before use, and disabling the system in the middle of a pass is put off to its
 * end.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace td::engine {

void EventSystem::Update() {
    if (Engine::Rendering()) Process();
}

TD_REGISTER_COMPONENT(EventSystem);

namespace {

// `event` is a bit tested against the handler's mask. Enabled state is not looked at here, so
// callers that care check isActiveAndEnabled themselves.
PointerHandler* AsHandler(Component* component, std::uint8_t event) {
    auto* handler = ComponentCast<PointerHandler>(component);
    return handler && (handler->HandledPointerEvents() & event) ? handler : nullptr;
}

// The nearest object, from `from` upwards, with a running component handling `event`.
GameObject* FindHandler(GameObject* from, std::uint8_t event) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (AsHandler(c.get(), event) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

// The running handlers of `event` on an object, as handles: a handler may remove components.
std::vector<Ref<Component>> HandlersOn(GameObject* object, std::uint8_t event) {
    std::vector<Ref<Component>> out;
    if (!object) return out;
    for (const auto& c : object->components())
        if (AsHandler(c.get(), event) && c->isActiveAndEnabled()) out.emplace_back(c.get());
    return out;
}

// Each Ref is resolved just before its call, so a component removed by an earlier handler is
// skipped. One that was merely disabled is still called, which Release relies on to deliver the
// up.
template <class Call>
void Send(const std::vector<Ref<Component>>& handlers, std::uint8_t event, Call call) {
    for (const Ref<Component>& ref : handlers)
        if (Component* c = ref.get())
            if (PointerHandler* h = AsHandler(c, event)) call(*h);
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const Ref<GameObject>& r) { return r.get() == object; });
}

}  // namespace

void EventSystem::ReadPointers(std::vector<PointerState>& out) {
    PointerState mouse;
    mouse.position = glm::vec2(Input::mousePosition());
    mouse.held = Input::GetMouseButton(0);
    mouse.pressedThisFrame = Input::GetMouseButtonDown(0);
    mouse.releasedThisFrame = Input::GetMouseButtonUp(0);
    out.push_back(mouse);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        PointerState finger;
        finger.id = touch.fingerId;
        finger.position = touch.position;
        finger.pressedThisFrame = touch.phase == TouchPhase::Began;
        finger.releasedThisFrame = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // Derived from the phase alone, so a finger first seen after its Began still counts as
        // held, and ProcessPointer turns that into a press.
        finger.held = !finger.releasedThisFrame;
        out.push_back(finger);
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    const EventSystem* system = current();
    if (!system || !system->isActiveAndEnabled()) return false;
    const Pointer* pointer = system->Find(pointerId);
    return pointer && pointer->hit.get() != nullptr;
}

// An object is listed once however many of its graphics are hit. Clipping and raycast blocking are
// tested first, as they rule out the whole object.
std::vector<GameObject*> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<GameObject*> hits;
    // The graphic's rectangle is its object's, placed on the walk down.
    auto hitBy = [&screenPoint](const Graphic* graphic, const UiNodeState& state) {
        if (!graphic || !graphic->enabled() || !graphic->raycastTarget) return false;
        return state.placed && RectTransform::Contains(state.toScreen, state.rect, screenPoint);
    };
    CanvasTraversal::WalkAllFor(screenPoint, [&](GameObject& object, const UiNodeState& state) {
        if (!state.blocksRaycasts) return;
        if (state.clipped && !state.clip.Contains(screenPoint)) return;
        const UiParts& parts = UiParts::Of(object);
        bool hit = false;
        // With `complete` set, the listed graphics are enough; otherwise every component has to be
        // tried.
        if (parts.complete) {
            for (int i = 0; i < parts.graphicCount && !hit; ++i) hit = hitBy(parts.graphics[i], state);
        } else {
            for (const auto& c : object.components())
                if (!hit) hit = hitBy(ComponentCast<const Graphic>(c.get()), state);
        }
        if (hit) hits.push_back(&object);
    });
    // The walk visits objects in drawing order, so the last one found lies on top and has to come
    // first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

const EventSystem::Pointer* EventSystem::Find(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == pointerId) return &p;
    return nullptr;
}

GameObject* EventSystem::HoveredObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p ? p->hit.get() : nullptr;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p ? p->pressed.get() : nullptr;
}

// The target is read from pointer.hit, so hit must be up to date before this is called.
// pressPosition is still that of the previous press until ProcessPointer overwrites it.
PointerEvent EventSystem::MakeEvent(const Pointer& pointer, glm::vec2 position, glm::vec2 delta) const {
    PointerEvent event;
    event.pointerId = pointer.id;
    event.position = position;
    event.delta = delta;
    event.pressPosition = pointer.pressPosition;
    event.target = pointer.hit.get();
    return event;
}

void EventSystem::Awake() {
    // Read before claiming, while current_ still names the earlier holder that the message
    // mentions.
    const EventSystem* other = current();
    const std::string refusal = other ? "a second EventSystem on '" + gameObject()->name +
                                            "' stays disabled; the one on '" + other->gameObject()->name +
                                            "' handles the pointers"
                                      : std::string();
    ClaimSingleton(current_, *this, "UI", refusal);
}

void EventSystem::OnDisable() {
    // From inside a handler the pointer lists are being walked: finish the pass first.
    if (processing_) {
        leaveAfterProcess_ = true;
        return;
    }
    // Held pointers get an up without a click, then their exits. As the list is emptied, a button
    // still down when the system is enabled again is seen as a fresh press.
    for (Pointer& pointer : pointers_)
        LeaveAll(pointer, MakeEvent(pointer, pointer.position, glm::vec2(0.0f)));
    pointers_.clear();
}

void EventSystem::OnDestroy() {
    ReleaseSingleton(current_, *this);
}

void EventSystem::Process() {
    // A handler that starts another pass (through a scripted Engine::Tick) would see half-updated state.
    if (processing_) return;
    // While this is set, a nested Process returns at once and OnDisable only leaves a note, so
    // pointers_ is neither grown nor cleared under the iterator and references used below.
    processing_ = true;
    // Has to come before the hit tests, which use the rectangles that layout produces.
    Canvas::UpdateCanvasesNotLaidOut();
    frame_.clear();
    ReadPointers(frame_);

    std::vector<int> seen;
    for (const PointerState& state : frame_) {
        if (std::find(seen.begin(), seen.end(), state.id) != seen.end()) continue;  // one entry per pointer
        // Pointers not reached by then are missing from `seen`, so the loop below treats them as
        // gone and makes them leave.
        if (!isActiveAndEnabled()) break;  // a handler switched the event system off
        seen.push_back(state.id);
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.id == state.id; });
        const bool isNew = it == pointers_.end();
        if (isNew) {
            pointers_.push_back(Pointer{});
            pointers_.back().id = state.id;
            pointers_.back().position = state.position;
            it = std::prev(pointers_.end());
        }
        ProcessPointer(*it, state, isNew);
    }
    // Pointers that are gone (a touch that vanished, a mouse the backend no longer reports) end
    // their press without a click and leave what they were over.
    for (Pointer& pointer : pointers_) {
        const bool present = std::find(seen.begin(), seen.end(), pointer.id) != seen.end();
        if (!present) {
            LeaveAll(pointer, MakeEvent(pointer, pointer.position, glm::vec2(0.0f)));
            pointer.finished = true;
        }
    }
    std::erase_if(pointers_, [](const Pointer& p) { return p.finished; });
    processing_ = false;
    // processing_ must already be false here, or OnDisable would merely postpone itself again.
    if (leaveAfterProcess_) {
        leaveAfterProcess_ = false;
        OnDisable();
    }
}

// Works in a fixed order: hover, drag, press, release. A drag on the frame of release is thus
// heard before the up, and a press always follows the enter of what it lands on.
void EventSystem::ProcessPointer(Pointer& pointer, const PointerState& state, bool isNew) {
    const glm::vec2 delta = isNew ? glm::vec2(0.0f) : state.position - pointer.position;
    pointer.position = state.position;
    GameObject* hit = Raycast(state.position);
    pointer.hit = hit;
    PointerEvent event = MakeEvent(pointer, state.position, delta);
    // A handler may switch the event system off; what is left of the frame is then dropped and
    // the deferred OnDisable releases and leaves.
    UpdateHover(pointer, hit, event);
    if (!isActiveAndEnabled()) return;

    // Held state is compared with the last frame as well, so a press or release whose own flag was
    // missed is still noticed. A tap that begins and ends within one frame has both flags set and
    // gives down, up and click in this one call.
    const bool pressed = state.pressedThisFrame || (state.held && !pointer.held);
    const bool released = state.releasedThisFrame || (!state.held && (pointer.held || pressed));

    // Not sent on the frame of the press itself. Any movement counts, as there is no minimum
    // distance, and the target stays the one found at the press even when the pointer has moved
    // off it.
    if (!pressed && pointer.held && delta != glm::vec2(0.0f)) {
        if (GameObject* target = pointer.dragTarget.get())
            Send(HandlersOn(target, PointerHandler::kDrag), PointerHandler::kDrag,
                 [&](PointerHandler& h) { h.OnDrag(event); });
        if (!isActiveAndEnabled()) return;
    }
    if (pressed) {
        if (pointer.held) Release(pointer, event, false);  // a second press without a release
        // The event was built before the press was known, so its copy needs the new position too.
        pointer.pressPosition = event.pressPosition = state.position;
        // The three targets are looked up separately and may differ: a child that handles only
        // down takes the down, while its parent that handles click becomes the click candidate.
        GameObject* downTarget = FindHandler(hit, PointerHandler::kDown);
        pointer.pressed = downTarget;
        pointer.clickCandidate = FindHandler(hit, PointerHandler::kClick);
        pointer.dragTarget = FindHandler(hit, PointerHandler::kDrag);
        pointer.held = true;
        // Remembered before the call, so the up goes to these same components whatever the
        // handlers change meanwhile.
        pointer.downHandlers = HandlersOn(downTarget, PointerHandler::kDown);
        Send(pointer.downHandlers, PointerHandler::kDown, [&](PointerHandler& h) { h.OnPointerDown(event); });
        if (!isActiveAndEnabled()) return;
    }
    if (released && pointer.held) Release(pointer, event, true);
    // A finger that lifts leaves the screen; the mouse stays where it is.
    if (released && pointer.id != PointerState::kMouse) {
        LeaveAll(pointer, event);
        // The event already carries its target, so the exits above still name it; from here on the
        // finger counts as over nothing.
        pointer.hit.reset();
        pointer.finished = true;
    }
}

// All press state is cleared before any handler runs, so PressedObject returns null inside
// OnPointerUp and a later LeaveAll does not send a second up.
void EventSystem::Release(Pointer& pointer, const PointerEvent& event, bool allowClick) {
    GameObject* candidate = pointer.clickCandidate.get();
    const std::vector<Ref<Component>> pressedHandlers = std::move(pointer.downHandlers);
    pointer.downHandlers.clear();
    pointer.held = false;
    pointer.pressed.reset();
    pointer.clickCandidate.reset();
    pointer.dragTarget.reset();
    // The handlers that heard the press hear its release, also one disabled since.
    Send(pressedHandlers, PointerHandler::kUp, [&](PointerHandler& h) { h.OnPointerUp(event); });
    if (!allowClick || !candidate) return;
    // A click needs the same nearest click handler at press and release. Pressing a button and
    // letting go over its label clicks; sliding off it first does not.
    if (FindHandler(pointer.hit.get(), PointerHandler::kClick) != candidate) return;
    Send(HandlersOn(candidate, PointerHandler::kClick), PointerHandler::kClick,
         [&](PointerHandler& h) { h.OnPointerClick(event); });
}

// Compares the new chain of hit and ancestors with the old one. Moving from button A to button B
// in the same panel sends an exit to A and an enter to B, while the panel hears nothing.
void EventSystem::UpdateHover(Pointer& pointer, GameObject* hit, const PointerEvent& event) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());

    // Leave first, deepest first, then enter from the top down.
    for (auto it = pointer.entered.rbegin(); it != pointer.entered.rend(); ++it) {
        GameObject* object = it->object.get();
        if (object && Contains(chain, object)) continue;
        if (Component* c = it->handler.get())
            if (PointerHandler* h = AsHandler(c, PointerHandler::kExit)) h->OnPointerExit(event);
        // Marks the entry for the erase below; entries whose object is still in the chain stay and
        // hear their exit later.
        it->handler.reset();
    }
    std::erase_if(pointer.entered, [](const EnteredHandler& e) { return !e.handler.IsAssigned(); });

    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* object = it->get();
        // Handlers are gathered only when an object is newly hovered, so one enabled under a
        // resting pointer hears no enter until the pointer leaves and returns.
        if (!object || Contains(pointer.hovered, object)) continue;
        for (const Ref<Component>& ref : HandlersOn(object, PointerHandler::kEnter)) {
            Component* c = ref.get();
            if (!c) continue;
            // Recorded before the call, so a handler that disables itself in OnPointerEnter still
            // gets its exit.
            pointer.entered.push_back({object, c});
            if (PointerHandler* h = AsHandler(c, PointerHandler::kEnter)) h->OnPointerEnter(event);
        }
    }
    // Replaced last, because the enter loop compares against the old list.
    pointer.hovered = std::move(chain);
}

// The up comes before the exits. A null hit gives an empty chain, so everything entered is left.
void EventSystem::LeaveAll(Pointer& pointer, const PointerEvent& event) {
    if (pointer.held) Release(pointer, event, false);
    UpdateHover(pointer, nullptr, event);
}

}  // namespace td::engine
