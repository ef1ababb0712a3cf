#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/render/Renderer.h"

namespace td::engine {

// A flat picture by name (the interface's procedural sprites), `size` world units across,
// tinted by the renderer's colour. With `billboard` it turns to face the camera when drawn;
// otherwise it lies in its object's local x/y plane.
class SpriteRenderer : public ComponentT<SpriteRenderer, Renderer> {
  public:
    static void Fields(FieldList<SpriteRenderer>& f);

    std::string sprite;
    glm::vec2 size{1.0f};
    bool flipX = false;
    bool flipY = false;
    bool billboard = true;
};

}  // namespace td::engine
