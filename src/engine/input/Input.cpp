/*
 * Turns raw input events into one stable picture per frame, held in variables at file scope that
 * the getters read. Feed appends events to a queue; NewFrame clears the previous frame's edges and
 * passes the queue to Apply in order, stopping at the first event Apply refuses. With a backend
 * installed, a frame-start hook polls it and then runs NewFrame; without one, the caller has to
 * run NewFrame after Feed before the getters show the change.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/log/Log.h"

namespace td::engine {
namespace {

constexpr KeyCode kHorizontalNegative[] = {KeyCode::A, KeyCode::LeftArrow};
constexpr KeyCode kHorizontalPositive[] = {KeyCode::D, KeyCode::RightArrow};
constexpr KeyCode kVerticalNegative[] = {KeyCode::S, KeyCode::DownArrow};
constexpr KeyCode kVerticalPositive[] = {KeyCode::W, KeyCode::UpArrow};
constexpr float kPointerAxisScale = 0.1f;
constexpr float kWheelAxisScale = 0.1f;

// None and Count are both rejected, so a key that passes can index keys_ directly.
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}
bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtonCount;
}
bool Finished(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// held is the lasting level, down and up are the edges of the current frame. Press sets at most
// one edge between two calls of NewFrame, and WasHeld depends on that.
struct ControlState {
    bool held = false;
    bool down = false;
    bool up = false;
};

struct TouchState {
    Touch touch;
    bool changedThisFrame = false;  // began or ended this frame
};

std::array<ControlState, kKeyCodeCount> keys_{};
std::array<ControlState, Input::kMouseButtonCount> mouse_{};
glm::vec2 mousePosition_{0.0f};
// Pointer position before this frame's events were applied; the mouse axes measure from here.
glm::vec2 framePointerStart_{0.0f};
glm::vec2 scrollDelta_{0.0f};
std::vector<TouchState> touches_;
std::vector<InputEvent> queue_;
std::vector<std::string> warnedAxes_;
std::unique_ptr<InputBackend> backend_;
// Zero means no hook is installed.
int hookToken_ = 0;
enum class PointerKind { None, Mouse, Finger };
PointerKind lastPointer_ = PointerKind::None;

// Held at the end of the previous frame; a control changes at most once per frame, so the
// previous state follows from this frame's edge.
bool WasHeld(const ControlState& s) {
    // Held with a down edge means it was up before; held without one means it was already down.
    // Not held with an up edge means it was down until this frame.
    return s.held ? !s.down : s.up;
}

// Returns false when the event has to wait. For a down and an up in one frame, the first sets held
// and down, and the second finds the down edge set and is refused, leaving the state untouched.
bool Press(ControlState& state, bool pressed) {
    if (state.held == pressed) return true;    // a repeat, or a release of a control not held
    if (state.down || state.up) return false;  // already changed this frame
    state.held = pressed;
    (pressed ? state.down : state.up) = true;
    return true;
}

// Returns the length of each of the two key lists. For any other name it returns 0 and leaves both
// pointers as they were, so callers must check the count before reading through them.
int AxisKeys(std::string_view name, const KeyCode*& negative, const KeyCode*& positive) {
    if (name == "Horizontal") {
        negative = kHorizontalNegative;
        positive = kHorizontalPositive;
        return 2;
    }
    if (name == "Vertical") {
        negative = kVerticalNegative;
        positive = kVerticalPositive;
        return 2;
    }
    return 0;
}

}  // namespace

glm::vec3 Input::mousePosition() {
    return {mousePosition_, 0.0f};
}
glm::vec2 Input::mouseScrollDelta() {
    return scrollDelta_;
}
int Input::touchCount() {
    return static_cast<int>(touches_.size());
}
InputBackend* Input::backend() {
    return backend_.get();
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && mouse_[button].down;
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && mouse_[button].held;
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && mouse_[button].up;
}

bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && keys_[static_cast<int>(key)].down;
}
bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && keys_[static_cast<int>(key)].held;
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && keys_[static_cast<int>(key)].up;
}

bool Input::anyKey() {
    return std::any_of(keys_.begin(), keys_.end(), [](const ControlState& s) { return s.held; });
}

bool Input::anyKeyDown() {
    return std::any_of(keys_.begin(), keys_.end(), [](const ControlState& s) { return s.down; });
}

float Input::GetAxis(std::string_view axisName) {
    const KeyCode* negative = nullptr;
    const KeyCode* positive = nullptr;
    if (const int count = AxisKeys(axisName, negative, positive)) {
        auto anyHeld = [count](const KeyCode* keys) {
            for (int i = 0; i < count; ++i)
                if (GetKey(keys[i])) return true;
            return false;
        };
        // Opposite directions cancel: A and D held together give 1 - 1 = 0, while D with the right
        // arrow still gives 1.
        return (anyHeld(positive) ? 1.0f : 0.0f) - (anyHeld(negative) ? 1.0f : 0.0f);
    }
    // Net movement over the frame, however many move events arrived: from x = 100 to x = 130 gives
    // 30 * 0.1 = 3.
    if (axisName == "Mouse X") return (mousePosition_.x - framePointerStart_.x) * kPointerAxisScale;
    if (axisName == "Mouse Y") return (mousePosition_.y - framePointerStart_.y) * kPointerAxisScale;
    if (axisName == "Mouse ScrollWheel") return scrollDelta_.y * kWheelAxisScale;
    // Each unknown name is logged once and then remembered until Reset, since components may ask
    // for an axis every frame.
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), axisName) == warnedAxes_.end()) {
        warnedAxes_.emplace_back(axisName);
        Log::Warning("INPUT: unknown axis '" + std::string(axisName) + "'");
    }
    return 0.0f;
}

namespace {
// A key axis as a button: held now, and held at the end of the previous frame. False for names
// that are not key axes (`known` tells).
struct AxisButton {
    bool known = false, now = false, before = false;
};
// Pools the keys of both directions into one button. Going from A to D within one frame leaves now
// and before both true, so neither GetButtonDown nor GetButtonUp fires.
AxisButton AxisButtonState(std::string_view name) {
    const KeyCode* negative = nullptr;
    const KeyCode* positive = nullptr;
    const int count = AxisKeys(name, negative, positive);
    AxisButton state;
    state.known = count > 0;
    // For an unknown name the pointers are null, but count is 0 and the inner loop never reads
    // them.
    for (const KeyCode* keys : {negative, positive}) {
        for (int i = 0; i < count; ++i) {
            const ControlState& s = keys_[static_cast<int>(keys[i])];
            state.now = state.now || s.held;
            state.before = state.before || WasHeld(s);
        }
    }
    return state;
}
}  // namespace

bool Input::GetButton(std::string_view buttonName) {
    const AxisButton state = AxisButtonState(buttonName);
    if (!state.known) GetAxis(buttonName);  // reports an unknown name once
    return state.now;
}

bool Input::GetButtonDown(std::string_view buttonName) {
    const AxisButton state = AxisButtonState(buttonName);
    return state.now && !state.before;
}

bool Input::GetButtonUp(std::string_view buttonName) {
    const AxisButton state = AxisButtonState(buttonName);
    return state.before && !state.now;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Warning("INPUT: GetTouch(" + std::to_string(index) + ") with " + std::to_string(touchCount()) +
                     " touches");
        return Touch{};
    }
    return touches_[index].touch;
}

bool Input::touchSupported() {
    return backend_ && backend_->touchSupported();
}

bool Input::PointerIsFinger() {
    if (lastPointer_ == PointerKind::None) return touchSupported();
    return lastPointer_ == PointerKind::Finger;
}

glm::vec3 Input::pointerPosition() {
    if (!touches_.empty()) return {touches_.front().touch.position, 0.0f};
    return mousePosition();
}

bool Input::PointerReleased() {
    if (GetMouseButtonUp(0)) return true;
    // all_of is true for an empty list, so without this check every frame with no touches would
    // count as a release.
    if (touches_.empty()) return false;
    return std::all_of(touches_.begin(), touches_.end(),
                       [](const TouchState& t) { return Finished(t.touch); });
}

void Input::Feed(const InputEvent& event) {
    queue_.push_back(event);
}

bool Input::Apply(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::KeyDown:
        case Type::KeyUp:
            if (!ValidKey(event.key)) {
                Log::Warning("INPUT: event for an unknown key " +
                             std::to_string(static_cast<int>(event.key)));
                // True means consumed. Returning false here would keep the bad event at the head
                // of the queue and block everything behind it.
                return true;
            }
            return Press(keys_[static_cast<int>(event.key)], event.type == Type::KeyDown);
        case Type::ButtonDown:
        case Type::ButtonUp:
            if (!ValidButton(event.button)) {
                Log::Warning("INPUT: event for mouse button " + std::to_string(event.button));
                return true;
            }
            // Only a press makes the mouse the current pointer; a button release leaves
            // lastPointer_ alone.
            if (event.type == Type::ButtonDown) lastPointer_ = PointerKind::Mouse;
            return Press(mouse_[event.button], event.type == Type::ButtonDown);
        case Type::PointerMove:
            // A window may repeat the resting position; only a real move counts as the mouse.
            if (event.position != mousePosition_) lastPointer_ = PointerKind::Mouse;
            mousePosition_ = event.position;
            return true;
        case Type::Wheel:
            lastPointer_ = PointerKind::Mouse;
            // Several wheel events in one frame add up; NewFrame resets the sum.
            scrollDelta_ += event.scroll;
            return true;
        case Type::TouchBegin:
        case Type::TouchMove:
        case Type::TouchEnd:
        case Type::TouchCancel:
            lastPointer_ = PointerKind::Finger;
            break;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TouchState& t) { return t.touch.fingerId == event.fingerId; });
    if (event.type == Type::TouchBegin) {
        // A second begin for a finger still down is dropped. If the finger ended this frame, the
        // event waits until NewFrame has erased the old entry, so one id never has two entries.
        if (it != touches_.end()) return !Finished(it->touch);  // lifted this frame: land again next frame
        touches_.push_back({{event.fingerId, event.position, {0.0f, 0.0f}, TouchPhase::Began}, true});
        return true;
    }
    if (it == touches_.end() || Finished(it->touch)) return true;  // no such finger down: ignored
    Touch& touch = it->touch;
    if (event.type != Type::TouchMove && it->changedThisFrame) return false;  // landed this frame
    // Must run before position is overwritten. Moves add up over the frame: from x = 10 to 14 and
    // then 20 gives 4 + 6 = 10.
    touch.deltaPosition += event.position - touch.position;
    touch.position = event.position;
    if (event.type == Type::TouchMove) {
        // A finger that landed this frame keeps the phase Began even if it also moved, so readers
        // do not miss the landing.
        if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
    } else {
        touch.phase = event.type == Type::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        it->changedThisFrame = true;
    }
    return true;
}

void Input::NewFrame() {
    for (ControlState& s : keys_) s.down = s.up = false;
    for (ControlState& s : mouse_) s.down = s.up = false;
    scrollDelta_ = {0.0f, 0.0f};
    // Taken before the queue is applied; afterwards the mouse axes would always read 0.
    framePointerStart_ = mousePosition_;
    // Lifted touches stay listed for the whole frame in which they ended and go here, before new
    // events are applied. The remaining ones keep their landing order.
    std::erase_if(touches_, [](const TouchState& t) { return Finished(t.touch); });
    for (TouchState& t : touches_) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {0.0f, 0.0f};
        t.changedThisFrame = false;
    }
    std::size_t applied = 0;
    while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
    // Only the applied events leave the queue; the refused one and all later ones keep their
    // order. Down, up, down of one key therefore takes three frames, and a wheel event queued
    // behind them waits too.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::SetBackend(std::unique_ptr<InputBackend> backend) {
    // The old hook goes before a new one is added, so replacing a backend never leaves NewFrame
    // running twice per frame, which would wipe the edges before anyone read them.
    if (hookToken_) Engine::RemoveHook(hookToken_);
    hookToken_ = 0;
    backend_ = std::move(backend);
    if (backend_) {
        hookToken_ = Engine::AddFrameStartHook([] {
            // Polling comes first so that events fed during Poll take effect in this same frame.
            if (backend_) backend_->Poll();
            NewFrame();
        });
    }
}

void Input::Reset() {
    // Goes through SetBackend so that the frame hook is removed along with the backend.
    SetBackend(nullptr);
    keys_ = {};
    mouse_ = {};
    mousePosition_ = framePointerStart_ = scrollDelta_ = {0.0f, 0.0f};
    touches_.clear();
    queue_.clear();
    warnedAxes_.clear();
    lastPointer_ = PointerKind::None;
}

}  // namespace td::engine
