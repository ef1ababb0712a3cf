/*
 * Overwrites the shared sky material on enable, so the component enabled last decides which sky is
 * drawn.
 */
#include "engine/render/Skybox.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

namespace td::engine {

void Skybox::Fields(FieldList<Skybox>& f) {
    f.Add("material", &Skybox::material);
}

void Skybox::OnEnable() {
    RenderSettings::skybox() = material;
}

TD_REGISTER_COMPONENT(Skybox);

}  // namespace td::engine
