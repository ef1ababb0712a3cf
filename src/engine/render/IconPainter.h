#pragma once

#include <glm/vec4.hpp>
#include <span>
#include <string_view>

#include "engine/data/Reflection.h"
#include "engine/render/TextureData.h"

namespace td::engine {

class GameObject;
struct MeshPictureView;
struct PaintedMesh;

enum class IconShape {
    Disc,
    Ring,
    Square,
    Diamond,
    Triangle,
    Hexagon,
    Star,
    Cross,
    Shield,
    Bolt,
    Drop,
    Chevron,
    Heart,
    Flag
};

// A flat symbol on a rounded plate: the look of resource, ability and perk icons.
struct SymbolIcon {
    IconShape shape = IconShape::Disc;
    glm::vec4 color{1.0f};                            // the symbol
    glm::vec4 outline{0.05f, 0.05f, 0.08f, 0.9f};     // a thin rim round the symbol; alpha 0 for none
    glm::vec4 background{0.16f, 0.17f, 0.21f, 1.0f};  // the plate; alpha 0 for none
};

// Draws icons into textures on the CPU, so every icon the game shows is made in code and can be
// checked without a display. Pictures are square, RGBA, rows bottom first like every TextureData;
// edges are anti-aliased.
class IconPainter {
  public:
    static TextureData Symbol(const SymbolIcon& icon, int size = 64);

    // The same name always gives the same icon: shape and hue are picked from a hash of the name,
    // so distinct names usually look distinct. For names nothing registered a picture for.
    static SymbolIcon SymbolFor(std::string_view name);
    static TextureData Named(std::string_view name, int size = 64) { return Symbol(SymbolFor(name), size); }

    // A small picture of a template: the MeshRenderers of the hierarchy (relative to its root),
    // seen from the front (+z side), right and above with an orthographic view that fits them,
    // shaded by one light. Disabled renderers and inactive children are left out; a hierarchy
    // with nothing to draw gives the background alone.
    static TextureData Template(const GameObject& root, int size = 64,
                                glm::vec4 background = glm::vec4(0.0f));

    // The parts as the view sees them, lit and depth-tested, framed to fit the picture (any
    // width and height; the spare side shows the background). Parts with no alpha are left out;
    // no parts give the background alone.
    static TextureData Meshes(std::span<const PaintedMesh> parts, const MeshPictureView& view);
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::IconShape, "Disc", "Ring", "Square", "Diamond", "Triangle", "Hexagon", "Star",
              "Cross", "Shield", "Bolt", "Drop", "Chevron", "Heart", "Flag");
