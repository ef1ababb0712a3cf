#pragma once

#include <vector>

#include "core/AttackKind.h"
#include "core/Event.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
}
class Unit;
class UnitCreep;

// What the player sees and hears of combat, driven by the hub's combat events: a flash at the
// muzzle when an attack is fired, a flash on the unit that is hit, a burst sized to a creep that
// dies with the "+N" of what it paid, and a sound for each, by attack kind and creep size. The
// effects come from the object pool; with no fighting nothing runs.
class CombatFeedback : public engine::ComponentT<CombatFeedback> {
  public:
    static void Fields(engine::FieldList<CombatFeedback>& f);

    engine::Ref<engine::GameObject> muzzleFlash;  // templates with an EffectAnimator
    engine::Ref<engine::GameObject> hitFlash;
    engine::Ref<engine::GameObject> deathBurst;
    bool playSounds = true;

    static inline engine::Ref<CombatFeedback> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnAttackFired(_AttackKind kind, const glm::vec3& pos);
    void OnAttackHit(Unit* unit, _AttackKind kind, const glm::vec3& pos);
    void OnCreepKilled(UnitCreep* creep, const std::vector<int>& paid);

  private:
    std::vector<Subscription> subs_;
    // Looked up once: a lookup by name in the middle of a fight would allocate.
    std::vector<engine::AudioClipRef> fireClips_, hitClips_, deathClips_;
};

}  // namespace td
