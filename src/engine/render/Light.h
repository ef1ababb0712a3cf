#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/DrawTypes.h"
#include "engine/scene/Component.h"

namespace td::engine {

// The sun of a scene: a directional light shining along its object's forward (+z) axis, so the
// object's rotation aims it ([50, 30, 0] comes down at 50 degrees from heading 30). The scene
// renderer uses the first enabled one; without any it keeps its own default.
class Light : public ComponentT<Light> {
  public:
    static void Fields(FieldList<Light>& f);

    glm::vec4 color{1.0f};
    float intensity = 1.0f;

    // Direction and colour x intensity, for a render device.
    DirectionalLight AsDirectional() const;

    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

  private:
    // Never destroyed: lights still alive at exit unregister from it.
    static inline std::vector<Light*>& lights_ = *new std::vector<Light*>();
};

// A scene's air: the ambient light from the sky above and the ground below, and the distance
// fog that lets the ground past the board fade into the horizon. Enabled, it copies itself into
// RenderSettings, e.g. {"type": "Atmosphere", "ambientSky": [0.5, 0.55, 0.65],
// "ambientGround": [0.3, 0.28, 0.22], "fogColor": [0.75, 0.82, 0.9], "fogStart": 40, "fogEnd": 140,
// "shadowArea": [-20, -22, 20, 28]}.
class Atmosphere : public ComponentT<Atmosphere> {
  public:
    static void Fields(FieldList<Atmosphere>& f);

    glm::vec4 ambientSky{0.45f, 0.47f, 0.52f, 1.0f};
    glm::vec4 ambientGround{0.3f, 0.3f, 0.3f, 1.0f};
    glm::vec4 fogColor{0.7f, 0.8f, 0.9f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;  // no fog while fogEnd <= fogStart
    // The board and its edges (min x, min z, max x, max z): shadows fall there only, so the
    // map's texels go where the game is played. Zero: wherever the camera looks.
    glm::vec4 shadowArea{0.0f};

    void OnEnable() override;
};

}  // namespace td::engine
