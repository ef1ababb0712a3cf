#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace td {

// One player action in the terms the game understands: what to build where, which tower to
// upgrade, which ability to fire at which point. Towers are named by their instanceID, platforms
// by their position among the level's active build platforms, abilities and perks by their
// position in their manager's list, so a command means the same in a replay of the run.
struct Command {
    enum class Kind {
        Build,            // tower: prefabID; platform, node
        BuildAt,          // tower: prefabID; point (free-form placement)
        Upgrade,          // tower: instanceID; choice: upgrade option
        Sell,             // tower: instanceID
        TargetMode,       // tower: instanceID; choice: _TargetMode
        TargetDirection,  // tower: instanceID; value: degrees
        Ability,          // choice: ability index; point: target
        Perk,             // choice: perk index
        Spawn,
        Pause,
        Resume,
        Speed,  // value: time scale while not paused
    };

    Kind kind = Kind::Spawn;
    int tower = -1;
    int platform = -1;
    int node = -1;
    int choice = 0;
    float value = 0;
    glm::vec3 point{0.0f};

    // A compact array: ["build", 3, 0, 17], ["ability", 1, 2.5, 0, -4], ["spawn"].
    nlohmann::json ToJson() const;
    // Null, with `error` saying what is wrong, for anything that is not such an array.
    static std::optional<Command> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    static std::string_view KindName(Kind kind);
    bool operator==(const Command&) const = default;
};

}  // namespace td
