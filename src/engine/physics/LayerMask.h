#pragma once

#include <cstdint>
#include <initializer_list>

namespace td::engine {

// A set of layers: bit n stands for layer n (GameObject::layer, 0..31). Converts implicitly from
// the plain bit patterns the game keeps (1 << 27, ~0).
class LayerMask {
  public:
    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}                    // NOLINT: implicit on purpose
    constexpr LayerMask(int bits) : value(static_cast<std::uint32_t>(bits)) {}  // NOLINT

    static constexpr LayerMask All() { return LayerMask(~0u); }
    static constexpr LayerMask None() { return LayerMask(0u); }
    // The mask of one layer; a number outside 0..31 gives the empty mask.
    static constexpr LayerMask Layer(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask(0u);
    }
    static constexpr LayerMask Layers(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int layer : layers) mask = mask | Layer(layer);
        return mask;
    }

    // False for layers outside 0..31, whatever the mask.
    constexpr bool Contains(int layer) const { return (value & Layer(layer).value) != 0; }

    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(value | other.value); }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask(value & other.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask& other) const = default;

    std::uint32_t value = 0;
};

}  // namespace td::engine
