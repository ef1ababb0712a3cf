/*
 * Sends colour access by name either to the color field or to the colors map, using the same test
 * in setter and getter so that a value is read back from where it was stored.
 */
#include "engine/render/Material.h"

namespace td::engine {

void Material::Fields(FieldList<Material>& f) {
    f.Add("mainTexture", &Material::mainTexture);
    f.Add("color", &Material::color);
    f.Add("floats", &Material::floats);
    f.Add("colors", &Material::colors);
    f.Add("textureOffsets", &Material::textureOffsets);
    f.Add("textureScales", &Material::textureScales);
}

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    if (name == kMainColor)
        color = value;
    else
        colors.Set(name, value);
}

glm::vec4 Material::GetColor(std::string_view name) const {
    return name == kMainColor ? color : colors.Get(name, glm::vec4(0.0f));
}

bool Material::HasProperty(std::string_view name) const {
    // The two main names count as present even when nothing was set, since they have members of
    // their own.
    return name == kMainColor || name == kMainTexture || floats.Has(name) || colors.Has(name) ||
           textureOffsets.Has(name) || textureScales.Has(name);
}

}  // namespace td::engine
