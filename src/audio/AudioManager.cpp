/*
 * Plays the game's sounds through a fixed pool of audio sources created when the manager wakes.
 * Event sounds and direct requests take the first idle source and, with none idle, cut off the
 * first one; combat sounds are refused instead when the pool is busy, too many are already
 * sounding or the same clip has just started. Both paths share the pool and the per-source combat
 * marks, so each must keep those marks true. The static entry points go through the singleton
 * instance and do nothing when there is none.
 */
#include "audio/AudioManager.h"

#include <string>

#include "audio/GameSounds.h"
#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td {

TD_REGISTER_COMPONENT(AudioManager);

// Level data names the game's clips, so they must be in the clip library before any scene loads.
[[maybe_unused]] static const bool kGameSoundsRegistered = (GameSounds::RegisterAll(), true);

void AudioManager::Fields(engine::FieldList<AudioManager>& f) {
    f.Add("playerWon", &AudioManager::playerWon);
    f.Add("playerLost", &AudioManager::playerLost);
    f.Add("lostLife", &AudioManager::lostLife);
    f.Add("newWave", &AudioManager::newWave);
    f.Add("waveCleared", &AudioManager::waveCleared);
    f.Add("buildStart", &AudioManager::buildStart);
    f.Add("buildComplete", &AudioManager::buildComplete);
    f.Add("upgradeStart", &AudioManager::upgradeStart);
    f.Add("upgradeComplete", &AudioManager::upgradeComplete);
    f.Add("towerSold", &AudioManager::towerSold);
    f.Add("perkPurchased", &AudioManager::perkPurchased);
    f.Add("invalidAction", &AudioManager::invalidAction);
}

void AudioManager::Awake() {
    // A manager that fails to claim the instance returns before building a pool, so its source
    // list stays empty.
    if (!engine::ClaimSingleton(instance, *this, "AUDIO")) return;

    // The sound setting is read only here: a change reaches the pool with the next level (the
    // master volume, set by the sound switch, silences everything at once meanwhile).
    const float volume = engine::Prefs::GetInt("sound_on", 1) == 1 ? 1.0f : 0.0f;
    audioSourceList.clear();
    audioSourceList.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        engine::GameObject* obj = engine::World::CreateGameObject("AudioSource" + std::to_string(i + 1));
        obj->transform()->SetParent(transform(), false);
        obj->transform()->localPosition = glm::vec3(0.0f);
        auto* source = obj->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        source->volume = volume;
        audioSourceList.emplace_back(source);
    }
}

void AudioManager::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// Takes a pointer to the clip member, so the event methods differ only in the field they name. An
// unset clip is silent, and the source is placed at the world origin.
void AudioManager::PlayEvent(engine::AudioClipRef AudioManager::*clip) {
    AudioManager* am = instance.get();
    if (am && am->*clip) am->_PlaySound(am->*clip, glm::vec3(0.0f));
}

void AudioManager::OnPlayerWon() {
    PlayEvent(&AudioManager::playerWon);
}
void AudioManager::OnPlayerLost() {
    PlayEvent(&AudioManager::playerLost);
}
void AudioManager::OnLostLife() {
    PlayEvent(&AudioManager::lostLife);
}
void AudioManager::OnNewWave() {
    PlayEvent(&AudioManager::newWave);
}
void AudioManager::OnWaveCleared() {
    PlayEvent(&AudioManager::waveCleared);
}
void AudioManager::OnBuildStart() {
    PlayEvent(&AudioManager::buildStart);
}
void AudioManager::OnBuildComplete() {
    PlayEvent(&AudioManager::buildComplete);
}
void AudioManager::OnUpgradeStart() {
    PlayEvent(&AudioManager::upgradeStart);
}
void AudioManager::OnUpgradeComplete() {
    PlayEvent(&AudioManager::upgradeComplete);
}
void AudioManager::OnTowerSold() {
    PlayEvent(&AudioManager::towerSold);
}
void AudioManager::OnPerkPurchased() {
    PlayEvent(&AudioManager::perkPurchased);
}
void AudioManager::OnInvalidAction() {
    PlayEvent(&AudioManager::invalidAction);
}

void AudioManager::PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos) {
    if (AudioManager* am = instance.get()) am->_PlaySound(clip, pos);
}

// If no source is idle, chosen keeps its initial 0 and the sound on the first source is replaced.
// An empty pool or a source that no longer exists drops the sound.
void AudioManager::_PlaySound(const engine::AudioClipRef& clip, const glm::vec3& pos) {
    if (!clip || audioSourceList.empty()) return;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < audioSourceList.size(); ++i) {
        engine::AudioSource* source = audioSourceList[i].get();
        if (source && !source->isPlaying()) {
            chosen = i;
            break;
        }
    }
    engine::AudioSource* source = audioSourceList[chosen].get();
    if (!source) return;
    // The source may still carry the mark of an earlier combat sound; left set, this sound would
    // count towards the combat limit.
    if (chosen < combatVoice_.size()) combatVoice_[chosen] = false;
    Start(*source, clip, pos);
}

void AudioManager::Start(engine::AudioSource& source, const engine::AudioClipRef& clip,
                         const glm::vec3& pos) {
    source.transform()->SetPosition(pos);
    source.clip = clip;
    source.Play();
}

bool AudioManager::PlayCombatSound(const engine::AudioClipRef& clip, const glm::vec3& pos) {
    AudioManager* am = instance.get();
    return am && am->_PlayCombatSound(clip, pos);
}

// Returns true only if the sound started. One pass over the pool counts the sounding combat voices
// and finds the lowest idle source; a playing source is never taken over.
bool AudioManager::_PlayCombatSound(const engine::AudioClipRef& clip, const glm::vec3& pos) {
    if (!clip) return false;
    int combatPlaying = 0, clipPlaying = 0;
    std::size_t freeSource = audioSourceList.size();
    for (std::size_t i = 0; i < audioSourceList.size() && i < combatVoice_.size(); ++i) {
        const engine::AudioSource* source = audioSourceList[i].get();
        if (!source) continue;
        if (!source->isPlaying()) {
            // Marks are not cleared when a sound ends, only here or when an ordinary sound takes
            // the source.
            combatVoice_[i] = false;
            // The pool's size stands for "none found yet", so only the first idle index is kept.
            if (freeSource == audioSourceList.size()) freeSource = i;
        } else if (combatVoice_[i]) {
            ++combatPlaying;
            if (source->clip == clip) ++clipPlaying;
        }
    }
    if (freeSource == audioSourceList.size() || combatPlaying >= kCombatVoices || clipPlaying >= kClipVoices)
        return false;

    const float now = engine::Time::realtimeSinceStartup();
    // Finds this clip's entry, or else the one with the earliest start: with times 5, 3 and 4 and
    // no match, the entry at 3 is reused. A match further on still wins over an older entry passed
    // before it.
    ClipStart* slot = &clipStarts_[0];
    for (ClipStart& entry : clipStarts_) {
        if (entry.clip == clip.get()) {
            slot = &entry;
            break;
        }
        if (entry.time < slot->time) slot = &entry;  // else the oldest entry makes room
    }
    // The gap applies only to the clip's own entry, not to one about to be reused. A refusal
    // leaves the time as it was, so rapid requests cannot keep postponing the next start.
    if (slot->clip == clip.get() && now - slot->time < kClipGap) return false;
    slot->clip = clip.get();
    slot->time = now;
    combatVoice_[freeSource] = true;
    Start(*audioSourceList[freeSource].get(), clip, pos);
    return true;
}

TD_PROCESS_RESET(ResetAudioManager) {
    AudioManager::instance.reset();
}

}  // namespace td
