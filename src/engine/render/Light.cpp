/*
 * Feeds scene lighting to the renderer from components. Enabled lights keep themselves in a shared
 * list that main() searches, while Atmosphere pushes its values into RenderSettings when enabled.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace td::engine {

void Light::Fields(FieldList<Light>& f) {
    f.Add("color", &Light::color);
    f.Add("intensity", &Light::intensity);
}

DirectionalLight Light::AsDirectional() const {
    DirectionalLight light;
    light.direction = transform()->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    light.color = glm::vec3(color) * intensity;
    return light;
}

// The light enabled earliest wins; one disabled and enabled again goes to the back.
Light* Light::main() {
    for (Light* light : lights_)
        if (light->gameObject()->activeInHierarchy()) return light;
    return nullptr;
}

void Light::OnEnable() {
    // The search keeps a repeated call from listing the light twice.
    if (std::find(lights_.begin(), lights_.end(), this) == lights_.end()) lights_.push_back(this);
}

void Light::OnDisable() {
    std::erase(lights_, this);
}

// Also removes a light destroyed without OnDisable, which would leave a dangling pointer.
Light::~Light() {
    std::erase(lights_, this);
}

void Atmosphere::Fields(FieldList<Atmosphere>& f) {
    f.Add("ambientSky", &Atmosphere::ambientSky);
    f.Add("ambientGround", &Atmosphere::ambientGround);
    f.Add("fogColor", &Atmosphere::fogColor);
    f.Add("fogStart", &Atmosphere::fogStart);
    f.Add("fogEnd", &Atmosphere::fogEnd);
    f.Add("shadowArea", &Atmosphere::shadowArea);
}

// Copies once: later changes to the fields need another OnEnable.
void Atmosphere::OnEnable() {
    RenderSettings::SetAmbientLight(ambientSky, ambientGround);
    RenderSettings::fog() = {glm::vec3(fogColor), fogStart, fogEnd};
    RenderSettings::SetShadowArea(shadowArea);
}

TD_REGISTER_COMPONENT(Light);
TD_REGISTER_COMPONENT(Atmosphere);

}  // namespace td::engine
