#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace td::engine {

// Base of everything drawn. Renderers are data: the window backend draws them, headless runs
// keep them for tests to read. Drawn colour = color x material.color.
class Renderer : public Component {
  public:
    static void Fields(FieldList<Renderer>& f);
    void ForEachField(FieldOp& op) override;

    Material material;
    glm::vec4 color{1.0f};  // RGBA; data may leave out the alpha
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // draw order among transparent renderers, lower first

    glm::vec4 drawColor() const { return color * material.color; }

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& allRenderers() { return renderers_; }

    void OnEnable() final;
    void OnDisable() final;
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

  private:
    // Never destroyed: renderers still alive at exit unregister from it.
    static inline std::vector<Renderer*>& renderers_ = *new std::vector<Renderer*>();
    bool listed_ = false;
};

}  // namespace td::engine
