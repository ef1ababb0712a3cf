/*
 * Serves pictures by name from three places, searched in order: finished entries, makers still to
 * run, and a fixed table of built-ins. Find moves a picture from the second or third place into
 * the first when it is first asked for, so later lookups reuse the painted image. Register and
 * RegisterMaker each remove the name from the other's map, so the newest registration wins. The
 * maps and the revision counter are shared by the whole process and take no lock.
 */
#include "engine/render/TextureLibrary.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/render/GroundTextures.h"
#include "engine/render/IconPainter.h"

namespace td::engine {
namespace {

struct BuiltIn {
    const char* name;
    TextureSampling sampling;
    std::function<TextureData()> make;
};

// Only columns 0 to 15 of the 32 are painted; the rest keep the constructor's transparent fill and
// form the gap between dashes.
TextureData Dash() {
    TextureData texture(32, 4);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width / 2; ++x) texture.SetPixel(x, y, glm::vec4(1.0f));
    return texture;
}

// Arrow heads pointing along +u, one per texture, for a route line that shows its direction.
TextureData Chevron() {
    constexpr int kSize = 32;
    TextureData texture(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Sampling at pixel centres keeps the arrow symmetric: rows 15 and 16 give v = 0.484
            // and 0.516, equally far from the middle.
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // The band's left edge falls back with distance from the centre line, which bends it
            // into an arrow head. At v = 0.5 it covers u from 0.55 to 0.83; near the cut-off at
            // 0.42 from the middle it covers about 0.26 to 0.54.
            const float start = 0.55f - 0.7f * std::abs(v - 0.5f);
            if (u >= start && u <= start + 0.28f && std::abs(v - 0.5f) < 0.42f)
                texture.SetPixel(x, y, glm::vec4(1.0f));
        }
    }
    return texture;
}

const std::vector<BuiltIn>& BuiltIns() {
    // Built on the first call and never deleted, so the table stays usable even while other static
    // objects are being destroyed at exit.
    static const auto* builtIns = new std::vector<BuiltIn>{
        {"white", {true, false, false}, [] { return TextureData(1, 1, glm::vec4(1.0f)); }},
        // Multiplied over the platform's colour, so the lines are a darker shade of it. The clear
        // cells keep the line's colour so filtering at the edges only fades, never darkens.
        {"grid",
         {},
         [] {
             return TextureData::Grid(64, 4, glm::vec4(0.45f, 0.45f, 0.5f, 1.0f),
                                      glm::vec4(0.45f, 0.45f, 0.5f, 0.0f));
         }},
        {"dash", {}, Dash},
        {"chevron", {}, Chevron},
        {"circle", TextureLibrary::kSpriteSampling, [] { return TextureData::SoftCircle(64, 0.9f); }},
        {"softCircle", TextureLibrary::kSpriteSampling, [] { return TextureData::SoftCircle(64, 0.0f); }},
        {"ring", TextureLibrary::kSpriteSampling, [] { return TextureData::Ring(64, 0.15f); }},
        {"star", TextureLibrary::kSpriteSampling,
         [] {
             SymbolIcon icon;
             icon.shape = IconShape::Star;
             icon.background.w = 0.0f;  // the star alone, white so an image's colour tints it
             return IconPainter::Symbol(icon, 64);
         }},
        {"sky", TextureLibrary::kSkySampling,
         [] {
             return TextureData::SkyPanorama(512, 256, {0.22f, 0.42f, 0.78f, 1}, {0.74f, 0.83f, 0.92f, 1},
                                             {0.30f, 0.32f, 0.28f, 1}, {1.0f, 0.93f, 0.75f, 0.7f}, 35.0f);
         }},
        {"dusk", TextureLibrary::kSkySampling,
         [] {
             return TextureData::SkyPanorama(512, 256, {0.12f, 0.14f, 0.35f, 1}, {0.93f, 0.55f, 0.35f, 1},
                                             {0.18f, 0.14f, 0.14f, 1}, {1.0f, 0.6f, 0.3f, 1.0f}, 200.0f);
         }},
        {"night", TextureLibrary::kSkySampling,
         [] {
             return TextureData::SkyPanorama(512, 256, {0.02f, 0.03f, 0.08f, 1}, {0.10f, 0.12f, 0.22f, 1},
                                             {0.04f, 0.04f, 0.05f, 1}, {0.6f, 0.65f, 0.9f, 0.4f}, 120.0f);
         }},
        {"desert", TextureLibrary::kSkySampling,
         [] {
             return TextureData::SkyPanorama(512, 256, {0.25f, 0.48f, 0.8f, 1}, {0.93f, 0.84f, 0.7f, 1},
                                             {0.55f, 0.42f, 0.3f, 1}, {1.0f, 0.9f, 0.65f, 0.8f}, 300.0f);
         }},
        {"frost", TextureLibrary::kSkySampling,
         [] {
             return TextureData::SkyPanorama(512, 256, {0.42f, 0.55f, 0.72f, 1}, {0.86f, 0.9f, 0.94f, 1},
                                             {0.7f, 0.74f, 0.78f, 1}, {1.0f, 0.95f, 0.88f, 0.5f}, 60.0f);
         }},
        // Surfaces of the world, white enough for a material's colour to tint.
        {"grass", {}, [] { return ground::Grass(128); }},
        {"noise", {}, [] { return ground::Noise(128, 4, 0.8f, 7); }},
        {"road", {}, [] { return ground::Road(64); }},
        {"tile", {}, [] { return ground::Tile(64); }},
        {"water", {}, [] { return ground::Water(128); }},
        {"strata", {}, [] { return ground::Strata(128); }},
        {"paving", {}, [] { return ground::Paving(64); }},
    };
    return *builtIns;
}

// std::less<> lets find take a string_view without building a string. Map nodes do not move, so a
// pointer to an Entry survives insertions of other names and ends only when its own entry is
// erased.
std::map<std::string, TextureLibrary::Entry, std::less<>>& Entries() {
    static auto* entries = new std::map<std::string, TextureLibrary::Entry, std::less<>>();
    return *entries;
}

struct PendingPicture {
    std::function<TextureData()> make;
    TextureSampling sampling;
};

std::map<std::string, PendingPicture, std::less<>>& Pending() {
    static auto* pending = new std::map<std::string, PendingPicture, std::less<>>();
    return *pending;
}

// Never reset, so a picture made again after Reset still counts as new to a renderer.
int nextRevision = 1;

// An existing entry is overwritten in place, so pointers to it stay valid and see the new image
// with a higher revision.
const TextureLibrary::Entry& Store(std::string_view name, TextureData image, TextureSampling sampling) {
    auto it = Entries().find(name);
    if (it == Entries().end()) it = Entries().emplace(std::string(name), TextureLibrary::Entry{}).first;
    it->second = {std::move(image), sampling, nextRevision++};
    return it->second;
}

}  // namespace

void TextureLibrary::Register(std::string_view name, TextureData image, TextureSampling sampling) {
    // A maker still waiting under this name is obsolete now; erasing it also releases whatever it
    // captured.
    if (auto it = Pending().find(name); it != Pending().end()) Pending().erase(it);
    Store(name, std::move(image), sampling);
}

void TextureLibrary::RegisterMaker(std::string_view name, std::function<TextureData()> make,
                                   TextureSampling sampling) {
    // Find looks at finished entries first, so an old picture left here would keep the new maker
    // from ever running. Entry pointers handed out earlier for this name end here.
    if (auto it = Entries().find(name); it != Entries().end()) Entries().erase(it);
    Pending().insert_or_assign(std::string(name), PendingPicture{std::move(make), sampling});
}

bool TextureLibrary::Contains(std::string_view name) {
    if (Entries().find(name) != Entries().end() || Pending().find(name) != Pending().end()) return true;
    for (const BuiltIn& builtIn : BuiltIns())
        if (name == builtIn.name) return true;
    return false;
}

const TextureLibrary::Entry* TextureLibrary::Find(std::string_view name) {
    if (auto it = Entries().find(name); it != Entries().end()) return &it->second;
    if (auto it = Pending().find(name); it != Pending().end()) {
        // The maker is taken out and erased before it runs, so no iterator into the map is held
        // while it paints. An empty function yields one white pixel instead of a throw.
        PendingPicture picture = std::move(it->second);
        Pending().erase(it);
        return &Store(name, picture.make ? picture.make() : TextureData(1, 1, glm::vec4(1.0f)),
                      picture.sampling);
    }
    // Built-ins come last, so a picture registered as "grid" hides the built-in one.
    for (const BuiltIn& builtIn : BuiltIns())
        if (name == builtIn.name) return &Store(name, builtIn.make(), builtIn.sampling);
    return nullptr;
}

// Any name gets a picture here, even a mistyped one, and because it is stored, Contains and Find
// accept that name afterwards.
const TextureLibrary::Entry& TextureLibrary::FindOrMakeIcon(std::string_view name) {
    if (const Entry* entry = Find(name)) return *entry;
    return Store(name, IconPainter::Named(name), kSpriteSampling);
}

// Lists the fixed table in its own order; names added by registration do not appear.
std::vector<std::string> TextureLibrary::BuiltInNames() {
    std::vector<std::string> names;
    for (const BuiltIn& builtIn : BuiltIns()) names.emplace_back(builtIn.name);
    return names;
}

// Invalidates every Entry pointer handed out. Built-ins are painted again on the next Find, while
// other registered names must be registered anew.
void TextureLibrary::Reset() {
    Entries().clear();
    Pending().clear();
}

}  // namespace td::engine
