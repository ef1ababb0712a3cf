/*
 * Turns a tower's stats into named lines of text for display and comparison. AtLevel picks a
 * level's stat block, reads it through Derived with the tower's own modifiers, and adds the
 * figures that suit the kind of tower. Text and Changes then work on the finished strings,
 * matching figures by name. A figure's name is therefore its key as well as its label, and must be
 * the same at every level.
 */
#include "interface/TowerFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/DamageTable.h"
#include "combat/EffectDB.h"
#include "economy/RscManager.h"
#include "interface/UI.h"
#include "units/UnitTower.h"

namespace td {

namespace {

// A derived stat for a level block of the unit: (the block's value + modifier) x multiplier,
// the rule every Unit getter follows, with the unit's own modifiers.
struct Derived {
    // Both are references, so a Derived must not outlive the tower or its stat block; AtLevel uses
    // it only as a local.
    const UnitTower& t;
    const Stats& s;
    // The modifier is added before multiplying: a base of 3 with modifier 1 and multiplier 1.5
    // gives 6, not 5.5.
    float DamageMin() const { return (s.damageMin + t.GetModDmgMin()) * t.GetMulDmgMin(); }
    float DamageMax() const { return (s.damageMax + t.GetModDmgMax()) * t.GetMulDmgMax(); }
    float Range() const { return (s.attackRange + t.GetModAttackRange()) * t.GetMulAttackRange(); }
    float AOE() const { return (s.aoeRange + t.GetModAOE()) * t.GetMulAOE(); }
    float Cooldown() const { return (s.cooldown + t.GetModCD()) * t.GetMulCD(); }
    float Crit() const { return (s.critChance + t.GetModCritChance()) * t.GetMulCritChance(); }
    float CritMul() const { return (s.critMultiplier + t.GetModCritMul()) * t.GetMulCritMul(); }
    float EffectChance() const {
        return (s.effectOnHitChance + t.GetModEffectOnHitC()) * t.GetMulEffectOnHitC();
    }
};

// Returns an empty name for a type outside the table, and AtLevel then shows the damage number
// alone.
std::string DamageTypeName(int type) {
    DamageTable::Init();  // loaded on the first attack otherwise
    const auto& list = DamageTable::GetAllDamageType();
    return type >= 0 && type < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(type)].name : "";
}

std::string Percent(float share) {
    return TowerFigures::Number(share * 100.0f) + "%";
}

std::string EffectNames(const Stats& s) {
    std::string names;
    // IDs without an effect are skipped before the separator is added, so they leave no stray
    // comma.
    for (int id : s.effectOnHitIDList) {
        const Effect* effect = EffectDB::GetPrefab(id);
        if (!effect) continue;
        if (!names.empty()) names += ", ";
        names += effect->name;
    }
    return names;
}

std::string Hits(_TargetGroup group) {
    switch (group) {
        case _TargetGroup::Ground:
            return "Ground";
        case _TargetGroup::Air:
            return "Air";
        default:
            return "Ground, Air";
    }
}

}  // namespace

// Damage 3 to 4 with a cooldown of 0.8 gives 3.5 / 0.8 = 4.375, which Number shows as 4.4.
float TowerFigures::DamagePerSecond(float damageMin, float damageMax, float cooldown) {
    return cooldown > 0 ? (damageMin + damageMax) * 0.5f / cooldown : 0.0f;
}

std::string TowerFigures::Number(float value) {
    char text[32];
    // Rounds before choosing the format, so 2.96 becomes 3 and prints as "3", not "3.0".
    const float rounded = std::round(value * 10.0f) / 10.0f;
    if (rounded == std::round(rounded))
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(rounded));
    else
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(rounded));
    return text;
}

TowerFigures TowerFigures::Of(const UnitTower& tower) {
    return AtLevel(tower, tower.level);
}

// Builds the figures for any level of the tower. A tower without stat blocks gives an empty list.
TowerFigures TowerFigures::AtLevel(const UnitTower& tower, int level) {
    TowerFigures out;
    if (tower.statsList.empty()) return out;
    // A level outside the list takes the nearest block: with three blocks, level 5 reads the block
    // at index 2.
    const Stats& s = tower.statsList[static_cast<std::size_t>(
        std::clamp(level, 0, static_cast<int>(tower.statsList.size()) - 1))];
    const Derived d{tower, s};
    auto add = [&out](std::string name, std::string value) {
        out.figures.push_back({std::move(name), std::move(value)});
    };
    // The kinds are tested in order, attackers first, so a tower that is also a support or
    // resource tower shows only its attack figures.
    const bool attacks = tower.IsTurret() || tower.IsAOE() || tower.IsMine();
    if (attacks) {
        const float low = d.DamageMin(), high = d.DamageMax();
        // Compares the printed forms, so 3.01 and 3.04 show as "3" and not as "3-3".
        std::string damage = Number(low) == Number(high) ? Number(low) : Number(low) + "-" + Number(high);
        const std::string type = DamageTypeName(s.damageType);
        add("Damage", type.empty() ? damage : damage + " " + type);
        // Mines get no cooldown, range or damage per second, but still show damage, splash,
        // critical hits and effects.
        if (!tower.IsMine()) {
            add("Cooldown", Number(d.Cooldown()) + " s");
            add("Range", Number(d.Range()));
            add("Damage/s", Number(DamagePerSecond(low, high, d.Cooldown())));
        }
        if (d.AOE() > 0) add("Splash", Number(d.AOE()));
        if (d.Crit() > 0) add("Critical", Percent(d.Crit()) + " x" + Number(d.CritMul()));
        add("Hits", Hits(tower.GetTargetGroup()));
        const std::string effects = EffectNames(s);
        if (!effects.empty()) {
            const float chance = d.EffectChance();
            // A chance of 0.25 adds "(25%)" after the names. At 1 or more the effect is certain
            // and the percentage is left out; below zero it shows as 0%.
            add("Effects", chance < 1.0f ? effects + " (" + Percent(std::max(chance, 0.0f)) + ")" : effects);
        }
    } else if (tower.IsSupport()) {
        add("Range", Number(d.Range()));
        const std::string effects = EffectNames(s);
        if (!effects.empty()) add("Buff", effects);
    } else if (tower.IsResource()) {
        // The tower's present level reads the yield from its getter, any other level from that
        // level's block.
        const std::vector<float> gain = level == tower.level ? tower.GetRscGain() : s.rscGain;
        std::string yield;
        for (std::size_t i = 0; i < gain.size(); ++i) {
            // The position in the list is the resource number, so zero entries are skipped here
            // rather than removed, which would shift the names.
            if (gain[i] == 0) continue;
            if (!yield.empty()) yield += ", ";
            yield += Number(gain[i]) + " " + RscManager::GetRscName(static_cast<int>(i));
        }
        if (!yield.empty()) add("Yield", yield + " / " + Number(d.Cooldown()) + " s");
    }
    return out;
}

// Returns the first figure of that name, or null. The pointer goes into this object's list and
// lasts only as long as the list is unchanged.
const TowerFigures::Figure* TowerFigures::Find(const std::string& name) const {
    for (const Figure& f : figures)
        if (f.name == name) return &f;
    return nullptr;
}

std::string TowerFigures::Text() const {
    std::string text;
    for (const Figure& f : figures) {
        if (!text.empty()) text += '\n';
        text += f.name + ": " + UI::TextWColor2(f.value);
    }
    return text;
}

// Lists the names of the old side first, then those only the new side has, so lines keep the order
// of the figures.
std::string TowerFigures::Changes(const TowerFigures& from, const TowerFigures& to) {
    std::vector<std::string> names;
    for (const Figure& f : from.figures) names.push_back(f.name);
    for (const Figure& f : to.figures)
        if (std::find(names.begin(), names.end(), f.name) == names.end()) names.push_back(f.name);
    std::string text;
    for (const std::string& name : names) {
        const Figure* a = from.Find(name);
        const Figure* b = to.Find(name);
        const std::string before = a ? a->value : "-";
        const std::string after = b ? b->value : "-";
        // Values are compared as shown, so a change too small to alter the rounded text gives no
        // line. A splash of 2 gained with the new level reads "Splash: - -> 2".
        if (before == after) continue;
        if (!text.empty()) text += '\n';
        text += name + ": " + before + " -> " + UI::TextWColor2(after);
    }
    return text;
}

}  // namespace td
