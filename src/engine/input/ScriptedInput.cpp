/*
 * Converts scripted input between JSON and a list of steps ordered by frame, and plays that list
 * into Input one frame at a time. Steps arrive through the constructor, At and the helpers built
 * on it, or FromJson, which gives up at the first bad entry. Poll moves next_ along the list:
 * steps before it have been fed, and the rest wait for frame_ to reach them. Adding steps during
 * playback therefore touches only the part from next_ on.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/input/Input.h"

namespace td::engine {
namespace {

using Type = InputEvent::Type;
using Json = nlohmann::json;

// A name's position is its Type value: ReadEvent casts the index to Type and ToJson indexes by
// Type. The order must match the enum, so "wheel", at index 5, reads as the Type whose value is 5.
constexpr std::array<const char*, 10> kTypeNames = {"keyDown",     "keyUp",      "buttonDown", "buttonUp",
                                                    "pointerMove", "wheel",      "touchBegin", "touchMove",
                                                    "touchEnd",    "touchCancel"};

// Leaves out untouched on failure. The problem text is only a fragment; FromJson puts the event's
// index in front.
bool ReadVec2(const Json& entry, const char* key, glm::vec2& out, std::string& problem) {
    if (!entry.contains(key)) {
        problem = std::string("needs \"") + key + "\"";
        return false;
    }
    const Json& value = entry[key];
    // The array and size tests come first because indexing a const array past its end is
    // undefined.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        problem = std::string("\"") + key + "\" must be a list of 2 numbers, found " + value.dump();
        return false;
    }
    // Past a float's range the point would become infinite (and be written back as null).
    for (const Json& number : value)
        if (std::fabs(number.get<double>()) > std::numeric_limits<float>::max()) {
            problem = std::string("\"") + key + "\" holds " + number.dump() + ", beyond the range of a float";
            return false;
        }
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

// Goes by the stored JSON type, so 1.0 is refused although its value is whole.
bool ReadInt(const Json& entry, const char* key, int& out, std::string& problem) {
    if (!entry.contains(key)) {
        problem = std::string("needs \"") + key + "\"";
        return false;
    }
    const Json& value = entry[key];
    // Signed and unsigned values both get past this test. The range check then compares each in
    // its own type: 18446744073709551615 read as signed would become -1 and appear to fit.
    if (!value.is_number_integer()) {
        problem = std::string("\"") + key + "\" must be a whole number, found " + value.dump();
        return false;
    }
    // Checked before the cast, which would wrap 4294967297 round to 1.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (!fits) {
        problem = std::string("\"") + key + "\" holds " + value.dump() + ", beyond the range of an int";
        return false;
    }
    out = value.get<int>();
    return true;
}

// Fills in the type and the fields that type uses; the others keep their defaults. On failure
// event may be partly written (an out-of-range button is already stored), so the caller has to
// discard it.
bool ReadEvent(const Json& entry, InputEvent& event, std::string& problem) {
    if (!entry.contains("type") || !entry["type"].is_string()) {
        problem = "needs a \"type\" name";
        return false;
    }
    const std::string type = entry["type"].get<std::string>();
    auto found = std::find(kTypeNames.begin(), kTypeNames.end(), type);
    if (found == kTypeNames.end()) {
        problem = "unknown type '" + type + "'";
        return false;
    }
    event.type = static_cast<Type>(found - kTypeNames.begin());
    switch (event.type) {
        case Type::KeyDown:
        case Type::KeyUp: {
            if (!entry.contains("key") || !entry["key"].is_string()) {
                problem = "needs a \"key\" name";
                return false;
            }
            const auto key = KeyCodeFromName(entry["key"].get<std::string>());
            // None is refused even if the lookup accepts its name, so a key event read from JSON
            // carries a real key.
            if (!key || *key == KeyCode::None) {
                problem = "unknown key '" + entry["key"].get<std::string>() + "'";
                return false;
            }
            event.key = *key;
            return true;
        }
        case Type::ButtonDown:
        case Type::ButtonUp:
            if (!ReadInt(entry, "button", event.button, problem)) return false;
            if (event.button < 0 || event.button >= Input::kMouseButtonCount) {
                problem = "button must be between 0 and " + std::to_string(Input::kMouseButtonCount - 1);
                return false;
            }
            return true;
        case Type::PointerMove:
            return ReadVec2(entry, "position", event.position, problem);
        case Type::Wheel:
            return ReadVec2(entry, "scroll", event.scroll, problem);
        // The touch types share this branch. The && stops at the first failure, so a bad finger is
        // reported before a bad position.
        default:
            return ReadInt(entry, "finger", event.fingerId, problem) &&
                   ReadVec2(entry, "position", event.position, problem);
    }
}

}  // namespace

// The sort is stable so that events of one frame keep their given order, such as a pointer move
// before its button press. The touch flag stays false here whatever the steps hold; FromJson sets
// it afterwards.
ScriptedInput::ScriptedInput(std::vector<Step> steps) : steps_(std::move(steps)) {
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
}

// Searches only the unfed steps, from next_ on. With next_ at 3 and frame 5 already polled, a step
// added for frame 2 lands at index 3 or later and goes out with the next Poll. upper_bound places
// a new step behind those of the same frame.
ScriptedInput& ScriptedInput::At(int frame, const InputEvent& event) {
    auto position = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), frame,
                                     [](int f, const Step& s) { return f < s.frame; });
    steps_.insert(position, Step{frame, event});
    // Relies on the touch types coming last in the enum. The flag is only raised here, so adding a
    // touch overrides an earlier SetTouchSupported(false).
    if (event.type >= Type::TouchBegin) touchSupported_ = true;
    return *this;
}

// The hold is at least one frame, so that down and up never share a frame: a press at frame 4 with
// holdFrames 0 is released at frame 5.
ScriptedInput& ScriptedInput::KeyPress(int frame, KeyCode key, int holdFrames) {
    At(frame, InputEvent::KeyDown(key));
    return At(frame + std::max(1, holdFrames), InputEvent::KeyUp(key));
}

ScriptedInput& ScriptedInput::Click(int frame, glm::vec2 position, int button, int holdFrames) {
    // Added before the press, so within the frame the pointer is already in place when the button
    // goes down.
    At(frame, InputEvent::PointerMove(position));
    At(frame, InputEvent::ButtonDown(button));
    return At(frame + std::max(1, holdFrames), InputEvent::ButtonUp(button));
}

ScriptedInput& ScriptedInput::Tap(int frame, int fingerId, glm::vec2 position, int holdFrames) {
    At(frame, InputEvent::TouchBegin(fingerId, position));
    return At(frame + std::max(1, holdFrames), InputEvent::TouchEnd(fingerId, position));
}

// frame_ advances after feeding, so the first call feeds frame 0. The <= also picks up steps added
// for frames already past. Counting goes on after the last step.
void ScriptedInput::Poll() {
    while (next_ < steps_.size() && steps_[next_].frame <= frame_) Input::Feed(steps_[next_++].event);
    ++frame_;
}

std::optional<ScriptedInput> ScriptedInput::FromJson(const Json& json, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = "input script: " + message;
        return std::nullopt;
    };
    if (!json.is_object()) return fail("expected an object with an \"events\" list");
    // Only top-level keys are checked for unknown names; extra keys inside an event are ignored.
    for (const auto& [key, value] : json.items())
        if (key != "events" && key != "touchSupported") return fail("unknown key '" + key + "'");
    if (!json.contains("events") || !json["events"].is_array()) return fail("needs an \"events\" list");
    std::vector<Step> steps;
    bool touches = false;
    const Json& events = json["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Json& entry = events[i];
        // The index counts from 0 in the order of the JSON list, before sorting, giving messages
        // like "input script: event 2: frame must not be negative".
        const std::string where = "event " + std::to_string(i) + ": ";
        if (!entry.is_object()) return fail(where + "expected an object");
        std::string problem;
        int frame = 0;
        if (!ReadInt(entry, "frame", frame, problem)) return fail(where + problem);
        if (frame < 0) return fail(where + "frame must not be negative");
        InputEvent event;
        if (!ReadEvent(entry, event, problem)) return fail(where + problem);
        touches = touches || event.type >= Type::TouchBegin;
        steps.push_back({frame, event});
    }
    // The constructor sorts, so the list may give its frames in any order.
    ScriptedInput script(std::move(steps));
    script.touchSupported_ = touches;
    // An explicit value wins over the one inferred from the events, so a script with touches can
    // still report no touch support.
    if (json.contains("touchSupported")) {
        if (!json["touchSupported"].is_boolean()) return fail("\"touchSupported\" must be true or false");
        script.touchSupported_ = json["touchSupported"].get<bool>();
    }
    return script;
}

// Writes every step, fed or not, but not the playback position; a script read back starts again at
// frame 0.
Json ScriptedInput::ToJson() const {
    // Made an array from the start, since a default Json is null and FromJson would reject that
    // for a script without steps.
    Json events = Json::array();
    for (const Step& step : steps_) {
        const InputEvent& e = step.event;
        Json entry = {{"frame", step.frame}, {"type", kTypeNames[static_cast<int>(e.type)]}};
        switch (e.type) {
            case Type::KeyDown:
            case Type::KeyUp:
                entry["key"] = std::string(KeyCodeName(e.key));
                break;
            case Type::ButtonDown:
            case Type::ButtonUp:
                entry["button"] = e.button;
                break;
            case Type::PointerMove:
                entry["position"] = {e.position.x, e.position.y};
                break;
            case Type::Wheel:
                entry["scroll"] = {e.scroll.x, e.scroll.y};
                break;
            default:
                entry["finger"] = e.fingerId;
                entry["position"] = {e.position.x, e.position.y};
        }
        events.push_back(std::move(entry));
    }
    return {{"touchSupported", touchSupported_}, {"events", events}};
}

}  // namespace td::engine
