/*
 * Stores animation parameters, clip replacements and the last played state, and hands them back on
 * request. The setters go through Use, which creates a parameter or refuses a type mismatch, while
 * the getters go through Find and create nothing. Both lists are searched from the front by name
 * and gain an entry only when the name is absent, so names stay unique.
 */
#include "engine/render/Animator.h"

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td::engine {
namespace {

// The article is part of the text because Use builds "is a float, not a trigger" from two of
// these.
const char* ParameterTypeName(Animator::ParameterType type) {
    switch (type) {
        case Animator::ParameterType::Float:
            return "a float";
        case Animator::ParameterType::Int:
            return "an int";
        case Animator::ParameterType::Bool:
            return "a bool";
        case Animator::ParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

}  // namespace

void Animator::Fields(FieldList<Animator>& f) {
    f.Add("controller", &Animator::controller);
    f.Add("speed", &Animator::speed);
}

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    return const_cast<Animator*>(this)->Find(name);
}

// The pointer is good only until parameters_ next grows or is cleared, so the setters use it at
// once and do not keep it. A new parameter starts at 0 and false.
Animator::Parameter* Animator::Use(std::string_view name, ParameterType type) {
    if (Parameter* p = Find(name)) {
        if (p->type == type) return p;
        Log::Warning("RENDER: parameter '" + std::string(name) + "' of the animator on '" +
                     (gameObject() ? gameObject()->name : std::string("?")) + "' is " +
                     ParameterTypeName(p->type) + ", not " + ParameterTypeName(type));
        return nullptr;
    }
    parameters_.push_back({std::string(name), type});
    return &parameters_.back();
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = Use(name, ParameterType::Float)) p->floatValue = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* p = Use(name, ParameterType::Int)) p->intValue = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Use(name, ParameterType::Bool)) p->boolValue = value;
}

// Firing twice without a reset leaves the flag set and raises the count to 2, so repeated firings
// can still be told apart.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Use(name, ParameterType::Trigger)) {
        p->boolValue = true;
        ++p->fired;
    }
}

// Clears the flag but keeps the fired count. An unknown name is created here as an unset trigger,
// which fixes its type.
void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Use(name, ParameterType::Trigger)) p->boolValue = false;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Int ? p->intValue : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Bool && p->boolValue;
}

bool Animator::GetTrigger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Trigger && p->boolValue;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Trigger ? p->fired : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

void Animator::Play(std::string_view stateName) {
    currentState_ = std::string(stateName);
    ++playCount_;
}

void Animator::OverrideClip(std::string_view original, const AnimationClip& replacement) {
    for (ClipOverride& o : overrides_) {
        if (o.original == original) {
            o.replacement = replacement;
            return;
        }
    }
    overrides_.push_back({std::string(original), replacement});
}

// Points into overrides_: adding another override or clearing them can leave the pointer dangling.
const AnimationClip* Animator::GetOverride(std::string_view original) const {
    for (const ClipOverride& o : overrides_)
        if (o.original == original) return &o.replacement;
    return nullptr;
}

// Dropping the parameters also drops their types and trigger counts, so the next Set of a name may
// choose another type.
void Animator::Rebind() {
    parameters_.clear();
    currentState_.clear();
    playCount_ = 0;
}

TD_REGISTER_COMPONENT(Animator);

}  // namespace td::engine
