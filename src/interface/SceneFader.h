#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class CanvasGroup;
}

// The menus' way into a level: the screen fades to a colour, the scene loads behind it, and the
// new scene fades in. It runs on real time on an object that outlives the scene it leaves, and
// swallows presses until the new scene shows.
class SceneFader : public engine::ComponentT<SceneFader> {
  public:
    static constexpr float kDefaultDuration = 0.3f;

    static inline engine::Ref<SceneFader> instance;

    // False, with a warning, for a scene the build list lacks or while another fade runs.
    static bool FadeToScene(const std::string& name, float duration = kDefaultDuration,
                            glm::vec4 color = glm::vec4(0.05f, 0.05f, 0.07f, 1.0f));
    static bool IsFading() { return instance.get() != nullptr; }

    void OnDestroy() override;

  private:
    engine::Routine Run(std::string name, float duration);
    engine::Ref<engine::CanvasGroup> group;
};

}  // namespace td
