#pragma once

#include <string>
#include <vector>

namespace td {

class UnitTower;
struct Stats;

// The figures that tell towers apart, as the tooltip and the tower panel show them: damage with
// its type, cooldown, range, damage per second ((least + most damage) / 2 / cooldown), splash,
// critical hits, what it hits (ground, air), the effects its attacks carry or its buff, and a
// resource tower's yield. Every number is the tower's derived stat (perks and active effects
// included); another level of the same tower is read with the same modifiers.
struct TowerFigures {
    struct Figure {
        std::string name;   // "Damage"
        std::string value;  // "3-4 Normal"
    };
    std::vector<Figure> figures;

    static TowerFigures Of(const UnitTower& tower);
    static TowerFigures AtLevel(const UnitTower& tower, int level);

    // Damage per second for these numbers; 0 without a cooldown.
    static float DamagePerSecond(float damageMin, float damageMax, float cooldown);
    // Up to one decimal, without trailing zeros: 0.8, 3, 4.4.
    static std::string Number(float value);

    const Figure* Find(const std::string& name) const;
    // One figure a line: "Damage: 3-4 Normal".
    std::string Text() const;
    // Each figure that differs, "Damage: 3-4 -> 5-6"; figures either side lacks show as "-".
    static std::string Changes(const TowerFigures& from, const TowerFigures& to);
};

}  // namespace td
