#pragma once

#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"

namespace td {

// The one music player of the run, on an object named "BackgroundMusic" that carries the music
// source. The first one created survives every scene load; copies in later scenes remove
// themselves. It plays the menu track in "Main" and "LevelSelect" and a random battle track in
// every other scene, ignores the master volume (the sound switch), and follows "music_on".
class BackgroundMusic : public engine::ComponentT<BackgroundMusic> {
  public:
    enum class Fade : int { In = 0, Out = 1 };

    static void Fields(engine::FieldList<BackgroundMusic>& f);

    engine::Ref<engine::AudioSource> m_audioSource;  // the object's own source when unset
    engine::SceneInfo scene;                         // run-time: active when the player was made
    engine::AudioClipRef MainSceneAudio;
    std::vector<engine::AudioClipRef> BatleSceneAudio;

    static inline engine::Ref<BackgroundMusic> Instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Each acts only when "music_on" is 1: the volume goes 0 -> 1 (In) or 1 -> 0 (Out) over one
    // second of game time, so a paused game holds the fade where it is.
    static void FadeIn();
    static void FadeOut();
    engine::Routine FadeAudio(float time, Fade fadeType);

    // Sets the music volume directly (the music switch).
    static void SetVolume(float volume);
    static float GetVolume();

  private:
    void OnSceneLoaded(const engine::SceneInfo& loaded);

    std::minstd_rand trackPicker_;
    int sceneLoadedToken_ = 0;
    bool duplicate_ = false;
};

}  // namespace td
