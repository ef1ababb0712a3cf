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
    static const std::vector<Renderer*>& allRenderers();

    // Whether anything draws the scene (a scene renderer counts itself in while it is attached
    // to the frame). Work done only for the picture can be skipped without one.
    static bool SceneDrawn() { return sceneDrawers_ > 0; }
    static void CountSceneDrawer(int delta) { sceneDrawers_ += delta; }

    void OnEnable() final;
    void OnDisable() final;
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

  private:
    void Unlist();
    static void Squeeze();

    // Never destroyed: renderers still alive at exit unregister from it. A renderer that leaves
    // leaves a null behind (found by its serial, the list being in serial order), so that a
    // pooled creep's parts leave in a lookup; the nulls go when the list is read or is half them.
    static inline std::vector<Renderer*>& renderers_ = *new std::vector<Renderer*>();
    static inline std::vector<std::uint64_t>& serials_ = *new std::vector<std::uint64_t>();
    static inline std::uint64_t nextSerial_ = 1;
    static inline std::size_t holes_ = 0;
    static inline int sceneDrawers_ = 0;
    bool listed_ = false;
    std::uint64_t serial_ = 0;
};

}  // namespace td::engine
