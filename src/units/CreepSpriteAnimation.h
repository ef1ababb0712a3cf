#pragma once

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

class UnitCreep;

// Eight compass directions of a 2D sprite set; N is +z, E is +x.
enum class _2DDir { E = 0, NE = 1, N = 2, NW = 3, W = 4, SW = 5, S = 6, SE = 7 };

// Flips a creep's 2D sprite frames by its heading: one list of sprite names per direction,
// stepped at spriteFrameRate.
class CreepSpriteAnimation : public engine::ComponentT<CreepSpriteAnimation> {
  public:
    engine::Ref<UnitCreep> unit;  // the creep on the same object, taken at creation
    bool use2DSprite = true;      // not consulted
    std::vector<std::string> spriteList_E;
    std::vector<std::string> spriteList_NE;
    std::vector<std::string> spriteList_N;
    std::vector<std::string> spriteList_NW;
    std::vector<std::string> spriteList_W;
    std::vector<std::string> spriteList_SW;
    std::vector<std::string> spriteList_S;
    std::vector<std::string> spriteList_SE;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float spriteFrameRate = 10;  // frames per second
    float spriteCD = 0;          // seconds to the next frame
    int spriteIdx = 0;
    _2DDir spriteDir = _2DDir::E;

    static void Fields(engine::FieldList<CreepSpriteAnimation>& f);

    void Awake() override;
    void Update() override;

    // The direction of a heading in degrees (0 = north, clockwise): sectors of 45 degrees centred
    // on the compass points, each including its upper bound.
    static _2DDir DirectionOf(float heading);
    const std::vector<std::string>& SpritesFor(_2DDir dir) const;
};

}  // namespace td

TD_ENUM_NAMES(td::_2DDir, "E", "NE", "N", "NW", "W", "SW", "S", "SE");
