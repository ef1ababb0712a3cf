/*
 * Keeps the shared list of enabled renderers: enabling appends, disabling or destruction removes,
 * and listed_ stops a second enable from adding a duplicate entry. Field visiting runs the base
 * component's fields before those declared here.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace td::engine {

void Renderer::Fields(FieldList<Renderer>& f) {
    f.Add("material", &Renderer::material);
    f.Add("color", &Renderer::color);
    f.Add("castShadows", &Renderer::castShadows);
    f.Add("receiveShadows", &Renderer::receiveShadows);
    f.Add("sortingOrder", &Renderer::sortingOrder);
}

void Renderer::ForEachField(FieldOp& op) {
    Component::ForEachField(op);
    ApplyFields(this, op);
}

// listed_ is not copied, so a copy stays out of the list until its own OnEnable runs.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material(other.material),
      color(other.color),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder) {}

Renderer::~Renderer() {
    if (listed_) std::erase(renderers_, this);
}

void Renderer::OnEnable() {
    if (listed_) return;
    listed_ = true;
    renderers_.push_back(this);
}

void Renderer::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    std::erase(renderers_, this);
}

}  // namespace td::engine
