#pragma once

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The level's sound-effect player. Game parts call its static event operations directly; each
// does nothing when the scene has no audio manager, which is how a level without sound runs.
class AudioManager : public engine::ComponentT<AudioManager> {
  public:
    static void Fields(engine::FieldList<AudioManager>& f);

    static inline engine::Ref<AudioManager> instance;

    void Awake() override;
    void OnDestroy() override;

    static void OnPlayerWon();
    static void OnPlayerLost();
    static void OnLostLife();
    static void OnInvalidAction();
    static void OnPerkPurchased();
    static void OnNewWave();
    static void OnWaveCleared();
    static void OnBuildStart();
    static void OnBuildComplete();
    static void OnUpgradeStart();
    static void OnUpgradeComplete();
    static void OnTowerSold();
    // A unit's own sound at a world position; an unset clip plays nothing.
    static void PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos);
};

}  // namespace td
