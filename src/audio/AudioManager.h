#pragma once

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "audio/GameSounds.h"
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

    // Clips by registered name in the level data. A level that leaves a clip alone gets the game's
    // own (GameSounds); null in the data means none, and a missing clip plays nothing.
    engine::AudioClipRef playerWon = GameSounds::Clip("sfx_player_won");
    engine::AudioClipRef playerLost = GameSounds::Clip("sfx_player_lost");
    engine::AudioClipRef lostLife = GameSounds::Clip("sfx_lost_life");
    engine::AudioClipRef newWave = GameSounds::Clip("sfx_new_wave");
    engine::AudioClipRef waveCleared = GameSounds::Clip("sfx_wave_cleared");
    engine::AudioClipRef buildStart = GameSounds::Clip("sfx_build_start");
    engine::AudioClipRef buildComplete = GameSounds::Clip("sfx_build_complete");
    engine::AudioClipRef upgradeStart = GameSounds::Clip("sfx_upgrade_start");
    engine::AudioClipRef upgradeComplete = GameSounds::Clip("sfx_upgrade_complete");
    engine::AudioClipRef towerSold = GameSounds::Clip("sfx_tower_sold");
    engine::AudioClipRef perkPurchased = GameSounds::Clip("sfx_perk_purchased");
    engine::AudioClipRef invalidAction = GameSounds::Clip("sfx_invalid_action");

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

    // Combat sounds come by the hundred in a busy frame, so they are held back: at most
    // kCombatVoices of them play at once, one clip at most kClipVoices times at once and not again
    // within kClipGap seconds of real time, and they only take a free source, never cutting off
    // another sound. False when the sound was held back (or there is no manager or clip).
    static constexpr int kCombatVoices = 8;
    static constexpr int kClipVoices = 3;
    static constexpr float kClipGap = 0.05f;
    static bool PlayCombatSound(const engine::AudioClipRef& clip, const glm::vec3& pos);

  private:
    static void PlayEvent(engine::AudioClipRef AudioManager::*clip);
    void _PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos);
    bool _PlayCombatSound(const engine::AudioClipRef& clip, const glm::vec3& pos);
    void Start(engine::AudioSource& source, const engine::AudioClipRef& clip, const glm::vec3& pos);

    std::array<bool, kPoolSize> combatVoice_{};  // which sources a combat sound took
    struct ClipStart {
        const engine::AudioClip* clip = nullptr;
        float time = 0;  // real time
    };
    std::array<ClipStart, 24> clipStarts_{};  // the latest start of each combat clip
};

}  // namespace td
