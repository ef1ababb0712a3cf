#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace td::engine {

// Plays clips at its object's position through the installed AudioBackend. Playback runs on
// real time. A source plays only while enabled on an active object: playOnAwake starts the clip
// whenever the source becomes enabled, and disabling (or deactivating) it stops the sound.
class AudioSource : public ComponentT<AudioSource> {
  public:
    static void Fields(FieldList<AudioSource>& f);

    AudioClipRef clip;
    float volume = 1.0f;  // 0..1; values outside are clamped when heard
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool spatial = false;               // 3D: panned and attenuated by distance to the listener
    bool ignoreListenerVolume = false;  // not scaled by AudioListener::volume (music, say)
    float minDistance = 1.0f;           // spatial: full volume up to here
    float maxDistance = 500.0f;         // spatial: no further attenuation beyond here

    // Starts `clip` from its beginning (restarting it if it plays). Nothing happens without a
    // clip; a source that is not enabled on an active object reports a warning instead.
    void Play();
    void Stop();
    // Plays `oneShot` over whatever this source plays, scaled by volumeScale; clip is unchanged.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    float time() const;  // seconds into the current clip

    // The source's loudness before distance: volume (clamped) x the master volume unless
    // ignored, 0 when muted.
    float effectiveVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

  private:
    bool CanPlay(const char* what) const;
};

}  // namespace td::engine
