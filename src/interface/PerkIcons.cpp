/*
 * Chooses a symbol for each kind of perk and registers it in the texture library under the perk's
 * icon name. IconFor resolves the name through IconName, and if the library has no such picture it
 * registers a maker for the look that LookFor picks. Perks of one type without an icon therefore
 * share a name and a picture. RscIcon does the same for the perk currency.
 */
#include "interface/PerkIcons.h"

#include <glm/vec4.hpp>

#include "engine/render/TextureLibrary.h"
#include "perks/PerkDB.h"

namespace td {

using engine::IconShape;
using engine::SymbolIcon;

namespace {

// Colours shared by related perk types: symbol is the shape's own colour, plate the darker one
// behind it.
struct Family {
    glm::vec4 symbol;
    glm::vec4 plate;
};
constexpr glm::vec4 kRim{0.05f, 0.05f, 0.08f, 0.9f};
constexpr Family kTower{{1.0f, 0.6f, 0.2f, 1.0f}, {0.3f, 0.17f, 0.07f, 1.0f}};
constexpr Family kAbility{{0.8f, 0.5f, 1.0f, 1.0f}, {0.2f, 0.1f, 0.3f, 1.0f}};
constexpr Family kEffect{{0.4f, 0.9f, 1.0f, 1.0f}, {0.07f, 0.2f, 0.26f, 1.0f}};
constexpr Family kPerk{{0.92f, 0.92f, 0.96f, 1.0f}, {0.22f, 0.22f, 0.26f, 1.0f}};
constexpr Family kLife{{1.0f, 0.35f, 0.35f, 1.0f}, {0.3f, 0.08f, 0.08f, 1.0f}};
constexpr Family kRsc{{1.0f, 0.82f, 0.3f, 1.0f}, {0.28f, 0.22f, 0.07f, 1.0f}};
constexpr Family kEnergy{{0.35f, 0.6f, 1.0f, 1.0f}, {0.07f, 0.13f, 0.3f, 1.0f}};

SymbolIcon Look(IconShape shape, const Family& family) {
    return SymbolIcon{shape, family.symbol, kRim, family.plate};
}

// Painted when first drawn: a level loads two dozen perks, and a headless run draws none.
void PaintLater(const std::string& name, const SymbolIcon& look, int size) {
    // The maker runs later, after this call has returned, so it captures the look and size by
    // value.
    engine::TextureLibrary::RegisterMaker(
        name, [look, size] { return engine::IconPainter::Symbol(look, size); },
        engine::TextureLibrary::kSpriteSampling);
}

}  // namespace

// Colour tells what a perk acts on and shape tells how, so shapes recur across families: Ring for
// regeneration, Hexagon for a cleared wave, Shield for a cap. Each pair of shape and family is
// used once; keep it so when adding a type, or two kinds will look the same.
SymbolIcon PerkIcons::LookFor(_PerkType type) {
    switch (type) {
        case _PerkType::NewTower:
            return Look(IconShape::Square, kTower);
        case _PerkType::ModifyTower:
            return Look(IconShape::Chevron, kTower);
        case _PerkType::NewAbility:
            return Look(IconShape::Star, kAbility);
        case _PerkType::ModifyAbility:
            return Look(IconShape::Bolt, kAbility);
        case _PerkType::ModifyEffect:
            return Look(IconShape::Drop, kEffect);
        case _PerkType::ModifyPerkCost:
            return Look(IconShape::Diamond, kPerk);
        case _PerkType::GainLife:
            return Look(IconShape::Cross, kLife);
        case _PerkType::LifeCap:
            return Look(IconShape::Shield, kLife);
        case _PerkType::LifeRegen:
            return Look(IconShape::Ring, kLife);
        case _PerkType::LifeGainWaveCleared:
            return Look(IconShape::Hexagon, kLife);
        case _PerkType::GainRsc:
            return Look(IconShape::Disc, kRsc);
        case _PerkType::RscRegen:
            return Look(IconShape::Ring, kRsc);
        case _PerkType::RscGain:
            return Look(IconShape::Chevron, kRsc);
        case _PerkType::RscGainCreepDestroyed:
            return Look(IconShape::Cross, kRsc);
        case _PerkType::RscGainWaveCleared:
            return Look(IconShape::Hexagon, kRsc);
        case _PerkType::RscGainResourceTower:
            return Look(IconShape::Square, kRsc);
        case _PerkType::AbilityRscCap:
            return Look(IconShape::Shield, kEnergy);
        case _PerkType::AbilityRscRegen:
            return Look(IconShape::Ring, kEnergy);
        case _PerkType::AbilityRscGainWaveCleared:
            return Look(IconShape::Hexagon, kEnergy);
    }
    // Reached by a value that no case handles; the neutral disc is not used by a listed type.
    return Look(IconShape::Disc, kPerk);
}

SymbolIcon PerkIcons::RscLook() {
    return SymbolIcon{IconShape::Star, {1.0f, 0.9f, 0.5f, 1.0f}, kRim, {0.25f, 0.12f, 0.35f, 1.0f}};
}

// The type is range-checked before it indexes the name table. A value outside it falls back to its
// number, so 99 would give "perk_99" if the table is shorter than that.
std::string PerkIcons::IconName(const Perk& perk) {
    if (!perk.icon.empty()) return perk.icon;
    using Names = engine::EnumNames<_PerkType>;
    const int type = static_cast<int>(perk.type);
    return type >= 0 && type < Names::count ? std::string("perk_") + Names::names[type]
                                            : "perk_" + std::to_string(type);
}

// The size matters only when this call registers the picture; a name already in the library keeps
// what it has. The name is returned either way.
std::string PerkIcons::IconFor(const Perk& perk, int size) {
    std::string name = IconName(perk);
    if (!engine::TextureLibrary::Contains(name)) PaintLater(name, LookFor(perk.type), size);
    return name;
}

// An empty name is passed through and registers nothing, so the caller can tell that there is no
// icon.
std::string PerkIcons::RscIcon(int size) {
    std::string name = PerkDB::GetRscIcon();
    if (!name.empty() && !engine::TextureLibrary::Contains(name)) PaintLater(name, RscLook(), size);
    return name;
}

}  // namespace td
