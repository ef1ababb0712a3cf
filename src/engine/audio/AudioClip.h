#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Reflection.h"

namespace td::engine {

// A sound, immutable once made. Clips are synthesised in code (no sound files ship with the
// game): either as samples, or as a length alone for sources that only need timing (headless).
// Data files name clips; the game registers its clips in the library before loading them.
class AudioClip {
  public:
    static std::shared_ptr<const AudioClip> Create(std::string name, float lengthSeconds);
    // `samples` in -1..1, `channels` interleaved, `sampleRate` frames per second. A rate or
    // channel count below 1 is reported and replaced by 44100 Hz mono.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate,
                                                        std::vector<float> samples, int channels = 1);

    const std::string& name() const { return name_; }
    float length() const { return length_; }      // seconds
    int frequency() const { return frequency_; }  // samples per second per channel; 0 without samples
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }
    bool hasSamples() const { return !samples_.empty(); }

    // Clips by name, process-wide. Registering a name again replaces the clip.
    static void Register(std::shared_ptr<const AudioClip> clip);
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    static void ClearLibrary();

  private:
    AudioClip() = default;

    std::string name_;
    float length_ = 0.0f;
    int frequency_ = 0;
    int channels_ = 1;
    std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip field in a data file is the clip's registered name (or null for none).
template <>
struct FieldTraits<AudioClipRef> {
    static void Load(AudioClipRef& value, const Json& json, LoadContext& context);
    static void Remap(AudioClipRef&, const RefRemap&) {}
    static Json Dump(const AudioClipRef& value);
};

}  // namespace td::engine
