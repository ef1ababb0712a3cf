#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td::engine {

// An animation by name, with its length in seconds; the clip's frames live with the renderer.
// In data files: { "name": "Die", "length": 1.2 }. A clip without a name is "not set".
struct AnimationClip {
    static void Fields(FieldList<AnimationClip>& f);

    std::string name;
    float length = 0.0f;

    bool IsSet() const { return !name.empty(); }
    bool operator==(const AnimationClip&) const = default;
};

}  // namespace td::engine
