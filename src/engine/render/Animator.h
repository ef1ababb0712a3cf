#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/scene/Component.h"

namespace td::engine {

// The parameters of an animation state machine (`controller` names it) and the clips that
// replace its placeholders. Headless it keeps what it is told, so tests can read it back; the
// window backend drives the visible animation from the same state.
//
// A parameter takes its type from its first Set (float, int, bool or trigger); setting it later
// as another type is reported and ignored. Reading an unknown parameter gives 0 / false. A
// trigger stays set until ResetTrigger (headless has no transitions to consume it);
// TriggerCount says how many times it fired.
class Animator : public ComponentT<Animator> {
  public:
    static void Fields(FieldList<Animator>& f);

    enum class ParameterType { Float, Int, Bool, Trigger };

    struct ClipOverride {
        std::string original;  // placeholder clip name in the controller ("DummyHit")
        AnimationClip replacement;
    };

    std::string controller;
    float speed = 1.0f;

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;
    int TriggerCount(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state; records it as the current state and counts the plays.
    void Play(std::string_view stateName);
    const std::string& currentState() const { return currentState_; }
    int playCount() const { return playCount_; }

    // Uses `replacement` wherever the controller plays the clip named `original`; a later
    // override of the same original replaces the earlier one.
    void OverrideClip(std::string_view original, const AnimationClip& replacement);
    // The replacement for `original`, or null.
    const AnimationClip* GetOverride(std::string_view original) const;
    const std::vector<ClipOverride>& overrides() const { return overrides_; }
    void ClearOverrides() { overrides_.clear(); }

    // Back to the start: no parameters, no current state (overrides are kept).
    void Rebind();

  private:
    struct Parameter {
        std::string name;
        ParameterType type;
        float floatValue = 0.0f;
        int intValue = 0;
        bool boolValue = false;
        int fired = 0;
    };

    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    // The parameter, made on first use; null (with a warning) when it exists with another type.
    Parameter* Use(std::string_view name, ParameterType type);

    std::vector<Parameter> parameters_;
    std::vector<ClipOverride> overrides_;
    std::string currentState_;
    int playCount_ = 0;
};

}  // namespace td::engine
