#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace td::engine {

// A rectangle filled with a colour, or with a sprite tinted by it. Sprites are names the
// renderer resolves to textures; an empty name is a plain colour.
//
// A Filled image shows only part of itself, `fillAmount` (0..1): a bar that grows from one edge
// (Horizontal from the left or right, Vertical from the bottom or top, picked by fillOrigin 0/1)
// or a sector that sweeps round the centre (Radial360, starting at the bottom, right, top or
// left for fillOrigin 0..3, clockwise or not) — cooldowns and health bars. The pointer hits the
// whole rectangle whatever the fill.
class Image final : public ComponentT<Image, Graphic> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    static void Fields(FieldList<Image>& f);

    std::string sprite;
    Type imageType = Type::Simple;  // "imageType" in data: "type" names the component
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // fillAmount clamped to 0..1 (1 for a Simple image); fillOrigin limited to its method's range.
    float EffectiveFill() const;
    int EffectiveFillOrigin() const;

    void Awake() override;
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::Image::Type, "Simple", "Filled");
TD_ENUM_NAMES(td::engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360");
