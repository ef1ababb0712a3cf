#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace td::engine {

// Sound through OpenAL. Each AudioSource gets an OpenAL source for its clip and one more per
// one-shot while it plays; clips are uploaded once as 16-bit buffers (multichannel clips beyond
// stereo are mixed down to mono) and kept until the backend goes. Once a frame (a render hook)
// the backend pushes every source's volume (AudioSource::effectiveVolume, so the master
// volume too), loop flag and, for spatial sources, position and distances, with the listener
// at the active AudioListener; finished one-shots are released then.
//
// World space is left-handed (+z forward) and OpenAL's right-handed (-z forward): z is
// mirrored on the way in.
//
// A clip made without samples (AudioClip::Create) has nothing to upload: it is timed like the
// headless backend does, silently.
class OpenALAudioBackend final : public AudioBackend {
  public:
    // Opens the named device (null: the system's default). Null with `error` when no device or
    // context can be made.
    static std::unique_ptr<OpenALAudioBackend> Create(std::string& error, const char* deviceName = nullptr);
    // Installs an OpenAL backend, or, when no device opens (a CI machine, Xvfb), keeps sound
    // silent through the headless backend and logs one line saying so. True with OpenAL.
    static bool InstallOrFallBack(const char* deviceName = nullptr);

    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    void Play(const AudioSource& source, AudioClipRef clip) override;
    void PlayOneShot(const AudioSource& source, AudioClipRef clip, float volumeScale) override;
    void Stop(const AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    float PlaybackTime(const AudioSource& source) const override;
    void Release(const AudioSource& source) override;

    // Pushes the sources' settings to the device; the render hook calls it every frame.
    void Update();

    const std::string& DeviceName() const { return deviceName_; }
    int BufferCount() const { return static_cast<int>(buffers_.size()); }
    int OneShotsPlaying(const AudioSource& source) const;
    // The gain and loop flag the device holds for the source's clip (after the last Update or Play).
    float DeviceGain(const AudioSource& source) const;
    bool DeviceLooping(const AudioSource& source) const;

  private:
    struct OneShot {
        unsigned int source = 0;  // 0 for a clip without samples
        AudioClipRef clip;
        float volumeScale = 1.0f;
        double end = 0;  // clips without samples
    };
    struct Voice {
        unsigned int source = 0;
        AudioClipRef clip;  // null once stopped
        double start = 0;   // clips without samples
        std::vector<OneShot> oneShots;
    };

    OpenALAudioBackend() = default;
    unsigned int BufferFor(const AudioClipRef& clip);
    Voice& VoiceFor(const AudioSource& source);
    void Apply(const AudioSource& source, unsigned int alSource, float volumeScale) const;
    bool OneShotPlaying(const OneShot& shot) const;
    void StopVoice(Voice& voice);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    std::string deviceName_;
    int hookToken_ = 0;
    std::unordered_map<const AudioSource*, Voice> voices_;
    // Holds the clips so a freed clip's address can never be mistaken for another's.
    std::unordered_map<const AudioClip*, std::pair<AudioClipRef, unsigned int>> buffers_;
};

}  // namespace td::engine
