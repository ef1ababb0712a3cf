/*
 * Computes a transform's combined scale and empties the event hub, which the process reset also
 * does.
 */
#include "core/Vorn.h"

#include "core/ProcessState.h"
#include "engine/scene/Transform.h"

namespace td {

// The transform must not be null. Rotations are ignored: a scale of 2 under a parent of 3 gives 6.
glm::vec3 Vorn::GetWorldScale(const engine::Transform* transform) {
    glm::vec3 scale = transform->localScale;
    for (const engine::Transform* t = transform->parent(); t; t = t->parent()) scale *= t->localScale;
    return scale;
}

// The list is kept by hand: an event added to the class needs a line here, or its subscribers
// survive a reset.
void Vorn::ClearAllEvents() {
    onPopupMessageE.Clear();
    onTextOverlayE.Clear();
    onGameOverE.Clear();
    onRscChangedE.Clear();
    onLifeChangedE.Clear();
    onAbilityRscChangedE.Clear();
    onPerkRscChangedE.Clear();
    onEnableSpawnE.Clear();
    onNewWaveE.Clear();
    onSpawnCountDownE.Clear();
    onNewUnitE.Clear();
    onTowerConstructingE.Clear();
    onNewTowerE.Clear();
    onNewBuildableE.Clear();
    onReplaceBuildableE.Clear();
    onNewAbilityE.Clear();
    onActivateAbilityE.Clear();
    onAttackFiredE.Clear();
    onAttackHitE.Clear();
    onCreepKilledE.Clear();
}

TD_PROCESS_RESET(ResetEventHub) {
    Vorn::ClearAllEvents();
}

}  // namespace td
