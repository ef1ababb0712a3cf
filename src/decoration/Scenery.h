#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// One kind of prop a Scenery scatters: copies of a template, each turned at random and scaled
// between minScale and maxScale, thinning out with distance from the board (half as dense every
// `falloff` world units).
struct SceneryProp {
    static void Fields(engine::FieldList<SceneryProp>& f);

    engine::Ref<engine::GameObject> prefab;
    int count = 0;
    float minScale = 0.8f;
    float maxScale = 1.2f;
    float falloff = 12.0f;
};

// The setting around a level's board: props (trees, rocks, bushes) scattered over the land
// outside the board rectangle, never within `margin` of it and never more than `reach` from it.
// Placement follows `seed` alone, with a generator of its own, so the setting is the same on
// every run and the game's shared random draws are untouched. The props are made the first time
// the scene is drawn (headless runs never make them), as children of this object.
//
// {"type": "Scenery", "seed": 3, "boardMin": [-17, -19], "boardMax": [17, 25], "margin": 1.5,
//  "reach": 60, "props": [{"prefab": {"prefab": "PropPine"}, "count": 120}]}
class Scenery : public engine::ComponentT<Scenery> {
  public:
    static void Fields(engine::FieldList<Scenery>& f);

    int seed = 1;
    glm::vec2 boardMin{-10.0f};  // x, z
    glm::vec2 boardMax{10.0f};
    float margin = 1.5f;
    float reach = 60.0f;
    std::vector<SceneryProp> props;

    // Scatters every prop now (the first drawing does it otherwise); true when it did.
    bool Dress();
    bool dressed() const { return dressed_; }

    void OnEnable() override;
    void OnDisable() override;
    ~Scenery() override;

    static void DressAll();

  private:
    bool dressed_ = false;
    bool listed_ = false;
};

}  // namespace td
