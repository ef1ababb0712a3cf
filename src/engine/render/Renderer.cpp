/*
 * Keeps the process-wide list of enabled renderers and names the fields that data can set.
 * Enabling appends a pointer and its serial at the same index of two parallel vectors. Leaving
 * only nulls the pointer, and Squeeze closes the gaps before the list is handed out or once they
 * outnumber the live entries.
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

// The list state is not copied: the copy stays unlisted until its own OnEnable gives it a serial.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material(other.material),
      color(other.color),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder) {}

Renderer::~Renderer() {
    Unlist();
}

// Returns the live list, so enabling or disabling a renderer while looping over it changes it
// underfoot.
const std::vector<Renderer*>& Renderer::allRenderers() {
    if (holes_) Squeeze();
    return renderers_;
}

void Renderer::OnEnable() {
    if (listed_) return;
    listed_ = true;
    serial_ = nextSerial_++;
    renderers_.push_back(this);
    serials_.push_back(serial_);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    if (!listed_) return;
    listed_ = false;
    // Serials only grow and Squeeze keeps their order, so a binary search finds the slot.
    const auto it = std::lower_bound(serials_.begin(), serials_.end(), serial_);
    if (it == serials_.end() || *it != serial_) return;
    renderers_[static_cast<std::size_t>(it - serials_.begin())] = nullptr;
    ++holes_;
    if (holes_ == renderers_.size()) {
        renderers_.clear();
        serials_.clear();
        holes_ = 0;
    } else if (holes_ > 64 && holes_ * 2 > renderers_.size()) {
        Squeeze();
    }
}

void Renderer::Squeeze() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        if (!renderers_[i]) continue;
        renderers_[out] = renderers_[i];
        serials_[out++] = serials_[i];
    }
    renderers_.resize(out);
    serials_.resize(out);
    holes_ = 0;
}

}  // namespace td::engine
