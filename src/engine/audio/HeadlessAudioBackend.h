#pragma once

#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace td::engine {

// Keeps time instead of making sound: a source plays for its clip's length of real time
// (Time::realtimeSinceStartup, so sounds run on while the game is paused) and forever while it
// loops. Lets headless runs and tests ask what would be heard.
class HeadlessAudioBackend : public AudioBackend {
  public:
    void Play(const AudioSource& source, AudioClipRef clip) override;
    void PlayOneShot(const AudioSource& source, AudioClipRef clip, float volumeScale) override;
    void Stop(const AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    float PlaybackTime(const AudioSource& source) const override;
    void Release(const AudioSource& source) override;

    // The clip the source played last (null when it never played or was stopped).
    AudioClipRef CurrentClip(const AudioSource& source) const;
    int OneShotsPlaying(const AudioSource& source) const;

  private:
    struct Voice {
        AudioClipRef clip;  // null once the main clip was stopped
        double start = 0;
        std::vector<double> oneShotEnds;
    };
    std::unordered_map<const AudioSource*, Voice> voices_;
};

}  // namespace td::engine
