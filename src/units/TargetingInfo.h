#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Ref.h"

namespace td {

class Unit;

// A point or unit the player picked as a target (ability targeting builds one from a tap).
struct TargetingInfo {
    bool valid = false;
    glm::vec3 pos{0.0f};
    engine::Ref<Unit> tgtUnit;

    TargetingInfo() = default;
    TargetingInfo(const glm::vec3& p, bool flag) : valid(flag), pos(p) {}
    // The unit's position at the moment of choosing; valid.
    explicit TargetingInfo(Unit* u);
};

}  // namespace td
