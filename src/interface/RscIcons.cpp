/*
 * Gives resources and the ability energy an icon name that is sure to have a picture maker behind
 * it, unless the name is empty or the resource is beyond the table. For and AbilityRsc fetch the
 * name from the game's data, and PaintUnlessPictured registers a symbol under it if the texture
 * library has none.
 */
#include "interface/RscIcons.h"

#include <iterator>

#include "abilities/AbilityDB.h"
#include "economy/RscManager.h"
#include "engine/render/IconPainter.h"
#include "engine/render/TextureLibrary.h"

namespace td {

using engine::IconPainter;
using engine::IconShape;
using engine::SymbolIcon;
using engine::TextureLibrary;

namespace {

constexpr glm::vec4 kRim{0.05f, 0.05f, 0.08f, 0.9f};

void PaintUnlessPictured(const std::string& name, const SymbolIcon& look) {
    if (name.empty() || TextureLibrary::Contains(name)) return;
    // The maker runs later, when the texture is wanted, so it holds its own copy of the look
    // instead of a reference.
    TextureLibrary::RegisterMaker(
        name, [look] { return IconPainter::Symbol(look); }, TextureLibrary::kSpriteSampling);
}

// Indexed by resource number. A fourth resource, index 3, has no entry: For returns its name
// without registering a symbol, and ColorFor gives white.
const SymbolIcon kLooks[] = {
    {IconShape::Disc, {1.0f, 0.8f, 0.25f, 1.0f}, kRim, {0.3f, 0.22f, 0.08f, 1.0f}},
    {IconShape::Diamond, {0.4f, 0.95f, 1.0f, 1.0f}, kRim, {0.08f, 0.2f, 0.3f, 1.0f}},
    {IconShape::Hexagon, {0.75f, 0.5f, 1.0f, 1.0f}, kRim, {0.2f, 0.1f, 0.3f, 1.0f}},
};

}  // namespace

glm::vec4 RscIcons::ColorFor(int idx) {
    if (idx >= 0 && idx < static_cast<int>(std::size(kLooks))) return kLooks[idx].color;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

std::string RscIcons::For(int idx) {
    std::string name = RscManager::GetRscIcon(idx);
    if (idx >= 0 && idx < static_cast<int>(std::size(kLooks))) PaintUnlessPictured(name, kLooks[idx]);
    return name;
}

std::string RscIcons::AbilityRsc() {
    static const SymbolIcon kLook{
        IconShape::Ring, {0.45f, 0.8f, 1.0f, 1.0f}, kRim, {0.08f, 0.14f, 0.3f, 1.0f}};
    std::string name = AbilityDB::GetRscIcon();
    PaintUnlessPictured(name, kLook);
    return name;
}

}  // namespace td
