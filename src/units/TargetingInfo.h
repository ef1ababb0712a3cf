#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Ref.h"

namespace td {

class Unit;

// A point or unit the player picked as the target of an ability.
struct TargetingInfo {
    bool valid = false;
    glm::vec3 pos{0.0f};
    engine::Ref<Unit> tgtUnit;

    TargetingInfo() = default;
    TargetingInfo(const glm::vec3& p, bool flag) : valid(flag), pos(p) {}
    // A unit target: its position, and always valid.
    explicit TargetingInfo(Unit* u);
};

}  // namespace td
