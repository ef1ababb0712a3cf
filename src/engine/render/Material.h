#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/render/NamedValues.h"

namespace td::engine {

// The look of a renderer: a procedural texture by name and named shader properties. Texture
// properties are keyed by name; "_MainTex" is the main texture and "_Color" the main colour.
// A property never set reads as 0 (floats, colours, offsets) or 1 (texture scales).
// In data files: { "mainTexture": "grid", "color": [1, 1, 1], "floats": { "_Rotation": 0 },
//   "colors": { "_Glow": [1, 0.5, 0] }, "textureOffsets": { "_MainTex": [0.5, 0.5] },
//   "textureScales": { "_MainTex": [4, 2] } }
class Material {
  public:
    static void Fields(FieldList<Material>& f);
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kMainColor = "_Color";

    std::string mainTexture;  // e.g. "grid"; empty for none
    glm::vec4 color{1.0f};    // "_Color"
    NamedValues<float> floats;
    NamedValues<glm::vec4> colors;
    NamedValues<glm::vec2> textureOffsets;
    NamedValues<glm::vec2> textureScales;

    void SetFloat(std::string_view name, float value) { floats.Set(name, value); }
    float GetFloat(std::string_view name) const { return floats.Get(name, 0.0f); }
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    void SetTextureOffset(std::string_view name, const glm::vec2& offset) {
        textureOffsets.Set(name, offset);
    }
    glm::vec2 GetTextureOffset(std::string_view name) const {
        return textureOffsets.Get(name, glm::vec2(0.0f));
    }
    void SetTextureScale(std::string_view name, const glm::vec2& scale) { textureScales.Set(name, scale); }
    glm::vec2 GetTextureScale(std::string_view name) const {
        return textureScales.Get(name, glm::vec2(1.0f));
    }
    glm::vec2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset(kMainTexture, offset); }
    glm::vec2 mainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const glm::vec2& scale) { SetTextureScale(kMainTexture, scale); }
};

}  // namespace td::engine
