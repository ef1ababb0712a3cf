#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace td::engine {

// Level data for the sky: when enabled it copies its material into RenderSettings::skybox(),
// e.g. {"type": "Skybox", "material": {"mainTexture": "dusk", "floats": {"_Rotation": 0}}}.
class Skybox : public ComponentT<Skybox> {
  public:
    static void Fields(FieldList<Skybox>& f);

    Material material;

    void OnEnable() override;
};

}  // namespace td::engine
