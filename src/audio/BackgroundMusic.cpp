/*
 * Keeps one music source alive across scene loads and picks its track by the name of the scene
 * that was loaded. Awake settles which copy is the player, OnEnable subscribes that copy to the
 * scene-loaded event, and OnSceneLoaded swaps the clip. The static fade and volume calls go
 * through Instance, so without a player they change nothing.
 */
#include "audio/BackgroundMusic.h"

#include <algorithm>

#include "core/ProcessState.h"
#include "engine/audio/AudioListener.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td {

TD_REGISTER_COMPONENT(BackgroundMusic);

void BackgroundMusic::Fields(engine::FieldList<BackgroundMusic>& f) {
    f.Add("m_audioSource", &BackgroundMusic::m_audioSource);
    f.Add("MainSceneAudio", &BackgroundMusic::MainSceneAudio);
    f.Add("BatleSceneAudio", &BackgroundMusic::BatleSceneAudio);
}

void BackgroundMusic::Awake() {
    scene = engine::SceneManager::GetActiveScene();
    if (Instance && Instance.get() != this) {
        // Removed at the end of the frame; switched off now so it never plays or listens.
        duplicate_ = true;
        // duplicate_ has to be set by now: OnEnable tests it, so this copy does not subscribe to
        // scene loads even if it is enabled again.
        SetEnabled(false);
        engine::World::Destroy(gameObject());
        return;
    }
    engine::World::DontDestroyOnLoad(gameObject());
    Instance = this;

    // A source set in the level data wins, then one already on the object, then a new one.
    if (!m_audioSource) m_audioSource = gameObject()->GetComponent<engine::AudioSource>();
    if (!m_audioSource) m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
    engine::AudioSource* source = m_audioSource.get();
    // Without this the listener volume set below would mute the music along with the effects.
    source->ignoreListenerVolume = true;
    source->volume = engine::Prefs::GetInt("music_on", 1) == 1 ? 1.0f : 0.0f;
    engine::AudioListener::SetVolume(engine::Prefs::GetInt("sound_on", 1) == 1 ? 1.0f : 0.0f);
}

void BackgroundMusic::OnEnable() {
    // The token doubles as the subscribed flag, 0 meaning none, so a repeated enable adds no
    // second handler.
    if (duplicate_ || sceneLoadedToken_ != 0) return;
    sceneLoadedToken_ = engine::SceneManager::AddSceneLoaded(
        [this](const engine::SceneInfo& loaded) { OnSceneLoaded(loaded); });
}

void BackgroundMusic::OnDisable() {
    // The handler captures this, so it must be taken off before the object goes. Zeroing the token
    // makes the repeat call from OnDestroy harmless.
    if (sceneLoadedToken_ != 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void BackgroundMusic::OnDestroy() {
    OnDisable();
    // A duplicate being destroyed must leave the surviving player registered.
    if (Instance.get() == this) Instance.reset();
}

void BackgroundMusic::OnSceneLoaded(const engine::SceneInfo& loaded) {
    engine::AudioSource* source = m_audioSource.get();
    if (!source) return;
    engine::AudioClipRef next;
    if (loaded.name == "Main" || loaded.name == "LevelSelect") {
        next = MainSceneAudio;
    } else if (BatleSceneAudio.empty()) {
        engine::Log::Warning("AUDIO: BackgroundMusic has no battle track for scene '" + loaded.name + "'");
        return;
    } else {
        // Its own draws, not the game's shared generator: a level opened with its music must play
        // the same game, draw for draw, as the level opened without it.
        const int idx = static_cast<int>(trackPicker_() % BatleSceneAudio.size());
        next = BatleSceneAudio[static_cast<std::size_t>(idx)];
    }
    // Giving the source another clip ends the old one, so a new track always starts.
    const bool changed = source->clip != next;
    source->clip = next;
    // Going from "Main" to "LevelSelect" gives the same clip, so a track still playing runs on
    // without a restart.
    if (changed || !source->isPlaying()) source->Play();
}

void BackgroundMusic::FadeIn() {
    BackgroundMusic* music = Instance.get();
    if (!music || engine::Prefs::GetInt("music_on", 1) != 1) return;
    music->StartRoutine(music->FadeAudio(1.0f, Fade::In));
}

void BackgroundMusic::FadeOut() {
    BackgroundMusic* music = Instance.get();
    if (!music || engine::Prefs::GetInt("music_on", 1) != 1) return;
    music->StartRoutine(music->FadeAudio(1.0f, Fade::Out));
}

// i is the progress of the fade. The loop ends once i has passed 1, and the clamp makes that last
// pass land exactly on the end volume: 1.02 counts as 1. The source is fetched again on each pass
// because it can go away while the routine is suspended.
engine::Routine BackgroundMusic::FadeAudio(float time, Fade fadeType) {
    const float start = fadeType == Fade::Out ? 1.0f : 0.0f;
    const float end = fadeType == Fade::Out ? 0.0f : 1.0f;
    // The floor avoids a division by zero: with time 0, step is 10000 and a 0.016 s frame finishes
    // the fade in the first pass.
    const float step = 1.0f / std::max(time, 1e-4f);
    float i = 0.0f;
    do {
        i += step * engine::Time::deltaTime();
        if (engine::AudioSource* source = m_audioSource.get())
            source->volume = start + (end - start) * std::clamp(i, 0.0f, 1.0f);
        co_await engine::WaitSeconds(step * engine::Time::deltaTime());
    } while (i <= 1.0f);
}

void BackgroundMusic::SetVolume(float volume) {
    if (BackgroundMusic* music = Instance.get())
        if (engine::AudioSource* source = music->m_audioSource.get())
            source->volume = std::clamp(volume, 0.0f, 1.0f);
}

float BackgroundMusic::GetVolume() {
    BackgroundMusic* music = Instance.get();
    engine::AudioSource* source = music ? music->m_audioSource.get() : nullptr;
    return source ? source->volume : 0.0f;
}

TD_PROCESS_RESET(ResetBackgroundMusic) {
    // Left set, this static reference could make a later player take itself for a duplicate.
    BackgroundMusic::Instance.reset();
}

}  // namespace td
