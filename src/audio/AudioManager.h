#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The level's sound-effect player: a fixed pool of sources, one clip per game event, and one
// operation that plays any clip on the first free source. Game parts call its static operations
// directly; each does nothing when the scene has no audio manager. It listens to nothing.
class AudioManager : public engine::ComponentT<AudioManager> {
  public:
    static constexpr int kPoolSize = 20;

    static void Fields(engine::FieldList<AudioManager>& f);

    // Filled with kPoolSize sources, in creation order, when the manager is created.
    std::vector<engine::Ref<engine::AudioSource>> audioSourceList;

    // Clips by registered name in the level data; a missing clip plays nothing.
    engine::AudioClipRef playerWon;
    engine::AudioClipRef playerLost;
    engine::AudioClipRef lostLife;
    engine::AudioClipRef newWave;
    engine::AudioClipRef waveCleared;
    engine::AudioClipRef buildStart;
    engine::AudioClipRef buildComplete;
    engine::AudioClipRef upgradeStart;
    engine::AudioClipRef upgradeComplete;
    engine::AudioClipRef towerSold;
    engine::AudioClipRef perkPurchased;
    engine::AudioClipRef invalidAction;

    static inline engine::Ref<AudioManager> instance;

    void Awake() override;
    void OnDestroy() override;

    static void OnPlayerWon();
    static void OnPlayerLost();
    static void OnLostLife();
    static void OnNewWave();
    static void OnWaveCleared();
    static void OnBuildStart();
    static void OnBuildComplete();
    static void OnUpgradeStart();
    static void OnUpgradeComplete();
    static void OnTowerSold();
    static void OnPerkPurchased();
    static void OnInvalidAction();

    // Plays clip on the first source that is not playing, moved to pos; when all are busy the
    // first source is cut off and reused. A missing clip plays nothing.
    static void PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos);

  private:
    static void PlayEvent(engine::AudioClipRef AudioManager::*clip);
    void _PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos);
};

}  // namespace td
