#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace td {

// Scenery that moves while the scene is drawn: its renderer's main texture scrolls (flowing
// water) and the object turns about its vertical axis (a floating crystal), by game time, so
// both stop while the game is paused. Posed before each picture only; headless runs skip it.
class Drift : public engine::ComponentT<Drift> {
  public:
    static void Fields(engine::FieldList<Drift>& f);

    glm::vec2 scroll{0.0f};  // texture repeats a second
    float turn = 0.0f;       // degrees a second

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Drift() override;

    static void PoseAll();
    void Pose();

  private:
    glm::quat rest_{1, 0, 0, 0};
    bool listed_ = false;
};

}  // namespace td
