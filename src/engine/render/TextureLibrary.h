#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawTypes.h"
#include "engine/render/TextureData.h"

namespace td::engine {

// Textures by the names data files use (materials' mainTexture, sprites, skies), every one
// made in code. Built-in names:
//   "white"; "grid" (a dark cell border, clear inside: lines in a darker shade of a platform's
//   colour, since an opaque material multiplies its texture with its colour);
//   "dash" (white then transparent along u: a dashed, scrolling route line); "chevron" (arrows
//   pointing along u); "circle", "softCircle", "ring" (sprites, markers, range rings); "star"
//   (a white five-pointed star with a dark rim: ratings);
//   skies "sky" (day), "dusk", "night", "desert", "frost" (equirectangular panoramas; "sky" is
//   the default sky); surfaces "grass", "noise", "road" (kerbs along both edges of u), "tile"
//   (one raised build cell), "water", "strata" (cliff rock), "paving" (cobbles), near white so
//   the material's colour sets the palette.
// Process-wide; built-ins are generated on first use. Register adds a picture under any name
// (the game's icons, say) or replaces one; every registration bumps the entry's revision so a
// renderer that uploaded the old picture knows to replace it.
class TextureLibrary {
  public:
    struct Entry {
        TextureData image;
        TextureSampling sampling;
        int revision = 0;
    };

    static void Register(std::string_view name, TextureData image, TextureSampling sampling = {});
    // A picture painted on first use (Find) rather than now: painting is slow next to loading a
    // level, and a headless run never draws. Register or a later RegisterMaker replaces it.
    static void RegisterMaker(std::string_view name, std::function<TextureData()> make,
                              TextureSampling sampling = {});
    // Registered (painted or still to paint) or built in, without painting anything.
    static bool Contains(std::string_view name);
    // A registered or built-in texture; null for an unknown name.
    static const Entry* Find(std::string_view name);
    // For sprite names (interface images, sprite renderers, icons): Find, else a symbol icon
    // made from the name (IconPainter::Named), kept under that name from then on.
    static const Entry& FindOrMakeIcon(std::string_view name);
    static std::vector<std::string> BuiltInNames();
    // Drops registered and generated pictures (tests).
    static void Reset();

    static constexpr TextureSampling kSpriteSampling{false, true, true};
    static constexpr TextureSampling kSkySampling{true, true, false};
};

}  // namespace td::engine
