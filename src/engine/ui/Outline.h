#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace td::engine {

// Next to a Text: the text is drawn first in effectColor, shifted by effectDistance (canvas
// units) in the four diagonal directions, then as it is, so it stays readable over any
// background. The outline copies are plain: colour and style tags do not apply to them.
class Outline final : public ComponentT<Outline> {
  public:
    static void Fields(FieldList<Outline>& f);

    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.85f};
    glm::vec2 effectDistance{1.5f, 1.5f};
};

}  // namespace td::engine
