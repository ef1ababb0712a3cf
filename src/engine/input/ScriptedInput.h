#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/InputEvent.h"

namespace td::engine {

// Replays recorded input frame by frame, for tests and demos. Frame 0 is the first frame after
// the script is installed with Input::SetBackend; each Poll feeds the events of its frame in
// the order they were added.
//
// As JSON: { "touchSupported": false, "events": [
//   { "frame": 0, "type": "pointerMove", "position": [640, 360] },
//   { "frame": 0, "type": "buttonDown", "button": 0 },   { "frame": 1, "type": "buttonUp", "button": 0 },
//   { "frame": 2, "type": "keyDown", "key": "Space" },    { "frame": 3, "type": "wheel", "scroll": [0, 1] },
//   { "frame": 4, "type": "touchBegin", "finger": 0, "position": [10, 20] } ] }
// Types: keyDown, keyUp, buttonDown, buttonUp, pointerMove, wheel, touchBegin, touchMove,
// touchEnd, touchCancel.
class ScriptedInput : public InputBackend {
  public:
    struct Step {
        int frame;
        InputEvent event;
    };

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Step> steps);

    // Adds an event; steps stay in frame order, and in the order added within a frame.
    ScriptedInput& At(int frame, const InputEvent& event);
    // Down at `frame`, up `holdFrames` frames later.
    ScriptedInput& KeyPress(int frame, KeyCode key, int holdFrames = 1);
    // Pointer to `position`, then the button down at `frame` and up `holdFrames` later.
    ScriptedInput& Click(int frame, glm::vec2 position, int button = 0, int holdFrames = 1);
    // A finger landing at `position` at `frame` and lifting there `holdFrames` later.
    ScriptedInput& Tap(int frame, int fingerId, glm::vec2 position, int holdFrames = 1);

    // Null, with `error` naming the event and the problem, when the script is malformed.
    static std::optional<ScriptedInput> FromJson(const nlohmann::json& json, std::string* error = nullptr);
    nlohmann::json ToJson() const;

    void Poll() override;
    bool touchSupported() const override { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }

    const std::vector<Step>& steps() const { return steps_; }
    int frame() const { return frame_; }  // frames polled so far
    bool finished() const { return next_ >= steps_.size(); }

  private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int frame_ = 0;
    bool touchSupported_ = false;
};

}  // namespace td::engine
