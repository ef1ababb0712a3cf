#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace td::engine {

class RectTransform;

// Something an interface object draws over its rectangle (an image or a text). It is what the
// pointer hits: with raycastTarget on, it catches pointers over its rectangle and blocks what
// lies behind.
class Graphic : public ComponentT<Graphic> {
  public:
    static void Fields(FieldList<Graphic>& f);

    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    void Awake() override;
};

}  // namespace td::engine
