#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace td::engine {

class AudioSource;

// What actually makes sound: OpenAL on desktop and web, a clock-only stand-in headless. A
// backend reads a source's live settings (loop, volume, mute, spatial, position) when it needs
// them; a backend that must push changes to a device each frame installs its own render hook.
// Sources are identified by address and released before they are destroyed.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts the clip on the source from its beginning, replacing its current clip (one-shots
    // carry on).
    virtual void Play(const AudioSource& source, AudioClipRef clip) = 0;
    // An extra play of the clip over whatever the source plays, never looping.
    virtual void PlayOneShot(const AudioSource& source, AudioClipRef clip, float volumeScale) = 0;
    // Ends the source's clip and its one-shots.
    virtual void Stop(const AudioSource& source) = 0;
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    // Seconds into the source's current clip; 0 when it is not playing.
    virtual float PlaybackTime(const AudioSource& source) const = 0;
    virtual void Release(const AudioSource& source) = 0;

    // The backend sources talk to; a headless one until another is installed.
    static AudioBackend& Current();
    // Null installs a fresh headless backend. Sounds of the old backend are dropped.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // A fresh headless backend and a master volume of 1 (tests).
    static void Reset();
};

}  // namespace td::engine
