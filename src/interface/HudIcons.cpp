/*
 * Pairs each HUD icon name with the symbol, colours and rim it is drawn with, and hands the
 * texture library a maker for it. Nothing is painted in the loop itself: the painting sits in the
 * lambda given to the library.
 */
#include "interface/HudIcons.h"

#include "engine/render/IconPainter.h"
#include "engine/render/TextureLibrary.h"

namespace td {

using engine::IconPainter;
using engine::IconShape;
using engine::SymbolIcon;
using engine::TextureLibrary;

void HudIcons::Register() {
    constexpr glm::vec4 kRim{0.05f, 0.05f, 0.08f, 0.9f};
    constexpr glm::vec4 kNoPlate{0.0f};
    const struct {
        const char* name;
        SymbolIcon look;
    } icons[] = {
        {kLife, {IconShape::Heart, {0.95f, 0.25f, 0.3f, 1.0f}, kRim, {0.3f, 0.08f, 0.1f, 1.0f}}},
        {kWave, {IconShape::Flag, {0.95f, 0.95f, 0.9f, 1.0f}, kRim, {0.12f, 0.2f, 0.3f, 1.0f}}},
        {kStar, {IconShape::Star, {1.0f, 0.82f, 0.2f, 1.0f}, kRim, kNoPlate}},
        {kStarEmpty, {IconShape::Star, {0.3f, 0.3f, 0.35f, 0.9f}, kRim, kNoPlate}},
        {kFlying, {IconShape::Chevron, {0.55f, 0.85f, 1.0f, 1.0f}, kRim, kNoPlate}},
        {kArmoured, {IconShape::Shield, {0.75f, 0.78f, 0.85f, 1.0f}, kRim, kNoPlate}},
        {kBoss, {IconShape::Star, {1.0f, 0.35f, 0.25f, 1.0f}, kRim, kNoPlate}},
    };
    for (const auto& icon : icons) {
        if (TextureLibrary::Contains(icon.name)) continue;
        // The lambda needs its own copy: `icon` refers into the local table, which is gone once
        // Register returns, while the library may run the maker later.
        const SymbolIcon look = icon.look;
        TextureLibrary::RegisterMaker(
            icon.name, [look] { return IconPainter::Symbol(look); }, TextureLibrary::kSpriteSampling);
    }
}

}  // namespace td
