/*
 * Picks the sprite a creep shows from its movement heading and a frame timer. Update turns the
 * heading into a direction, counts the timer down and, when it runs out, advances one frame index
 * shared by the eight direction lists. The index survives a turn, so a creep changing heading goes
 * on through the cycle instead of starting it again.
 */
#include "units/CreepSpriteAnimation.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "units/UnitCreep.h"

namespace td {

TD_REGISTER_COMPONENT(CreepSpriteAnimation);

void CreepSpriteAnimation::Fields(engine::FieldList<CreepSpriteAnimation>& f) {
    f.Add("use2DSprite", &CreepSpriteAnimation::use2DSprite);
    f.Add("spriteList_E", &CreepSpriteAnimation::spriteList_E);
    f.Add("spriteList_NE", &CreepSpriteAnimation::spriteList_NE);
    f.Add("spriteList_N", &CreepSpriteAnimation::spriteList_N);
    f.Add("spriteList_NW", &CreepSpriteAnimation::spriteList_NW);
    f.Add("spriteList_W", &CreepSpriteAnimation::spriteList_W);
    f.Add("spriteList_SW", &CreepSpriteAnimation::spriteList_SW);
    f.Add("spriteList_S", &CreepSpriteAnimation::spriteList_S);
    f.Add("spriteList_SE", &CreepSpriteAnimation::spriteList_SE);
    f.Add("spriteRenderer", &CreepSpriteAnimation::spriteRenderer);
    f.Add("spriteFrameRate", &CreepSpriteAnimation::spriteFrameRate);
}

void CreepSpriteAnimation::Awake() {
    unit = GetComponent<UnitCreep>();
    // A renderer already set is kept; the one on the same object is only a fallback.
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

_2DDir CreepSpriteAnimation::DirectionOf(float h) {
    if (h > 22.5f && h <= 67.5f) return _2DDir::NE;
    if (h > 67.5f && h <= 112.5f) return _2DDir::E;
    if (h > 112.5f && h <= 157.5f) return _2DDir::SE;
    if (h > 157.5f && h <= 202.5f) return _2DDir::S;
    if (h > 202.5f && h <= 247.5f) return _2DDir::SW;
    if (h > 247.5f && h <= 292.5f) return _2DDir::W;
    if (h > 292.5f && h <= 337.5f) return _2DDir::NW;
    // Reached for headings up to 22.5 or above 337.5. The heading is not wrapped here, so 405
    // gives N rather than NE.
    return _2DDir::N;
}

const std::vector<std::string>& CreepSpriteAnimation::SpritesFor(_2DDir dir) const {
    switch (dir) {
        case _2DDir::E:
            return spriteList_E;
        case _2DDir::NE:
            return spriteList_NE;
        case _2DDir::N:
            return spriteList_N;
        case _2DDir::NW:
            return spriteList_NW;
        case _2DDir::W:
            return spriteList_W;
        case _2DDir::SW:
            return spriteList_SW;
        case _2DDir::S:
            return spriteList_S;
        case _2DDir::SE:
            return spriteList_SE;
    }
    return spriteList_N;
}

void CreepSpriteAnimation::Update() {
    UnitCreep* creep = unit.get();
    engine::SpriteRenderer* renderer = spriteRenderer.get();
    if (!creep || !renderer) return;
    spriteDir = DirectionOf(creep->GetMoveAngle());
    spriteCD -= engine::Time::deltaTime();
    // A turn changes spriteDir at once, but the picture only when the timer next runs out.
    if (spriteCD > 0) return;
    // At 10 frames per second the wait is 0.1 s; a rate of 0 or below leaves no wait.
    spriteCD = spriteFrameRate > 0 ? 1 / spriteFrameRate : 0;
    const std::vector<std::string>& list = SpritesFor(spriteDir);
    // With 4 frames, index 3 goes back to 0. The empty case is split off because a modulus by 0 is
    // undefined; the sprite name is then cleared below.
    spriteIdx = list.empty() ? spriteIdx + 1 : (spriteIdx + 1) % static_cast<int>(list.size());
    const bool inside = spriteIdx >= 0 && spriteIdx < static_cast<int>(list.size());
    renderer->sprite = inside ? list[spriteIdx] : std::string();
}

}  // namespace td
