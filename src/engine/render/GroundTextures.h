#pragma once

#include "engine/render/TextureData.h"

// Tiling surfaces for the world, near white so a material's colour gives each level its palette
// (an opaque material multiplies its colour with the texture). Each repeats seamlessly.
namespace td::engine::ground {

// Blotches of `cells` across the texture, between `low` and 1; one octave of detail on top.
TextureData Noise(int size, int cells, float low, unsigned seed);
// Grass: soft patches with blades of lighter and darker green-yellow.
TextureData Grass(int size);
// A road along v: a gravel middle with worn tracks, a kerb of stones along each edge of u.
TextureData Road(int size);
// One build cell: a raised tile with a lit upper-left bevel, a shaded lower-right one and a dark
// groove all round.
TextureData Tile(int size);
// Ripples for water; scroll it to make it flow.
TextureData Water(int size);
// A cliff's layered rock, the layers along u.
TextureData Strata(int size);
// Cobbles of a paved square, with dark joints.
TextureData Paving(int size);

}  // namespace td::engine::ground
