#include "audio/AudioManager.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td {

TD_REGISTER_COMPONENT(AudioManager);

void AudioManager::Fields(engine::FieldList<AudioManager>&) {}

void AudioManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Warning("AUDIO: a second AudioManager in the scene stays inactive");
        SetEnabled(false);
        return;
    }
    instance = this;
}

void AudioManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// The manager has no clips or sources yet, so a present manager is as silent as an absent one.
void AudioManager::OnPlayerWon() {}
void AudioManager::OnPlayerLost() {}
void AudioManager::OnLostLife() {}
void AudioManager::OnInvalidAction() {}
void AudioManager::OnPerkPurchased() {}
void AudioManager::OnNewWave() {}
void AudioManager::OnWaveCleared() {}
void AudioManager::OnBuildStart() {}
void AudioManager::OnBuildComplete() {}
void AudioManager::OnUpgradeStart() {}
void AudioManager::OnUpgradeComplete() {}
void AudioManager::OnTowerSold() {}
void AudioManager::PlaySound(const engine::AudioClipRef&, const glm::vec3&) {}

TD_PROCESS_RESET(ResetAudioManager) {
    AudioManager::instance.reset();
}

}  // namespace td
