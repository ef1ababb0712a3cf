/*
 * Creates clips and keeps them in a process-wide library by name. Data fields go through the same
 * library: loading looks a name up and dumping writes it back, so a clip must be registered before
 * data naming it is loaded.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <map>

#include "engine/log/Log.h"

namespace td::engine {
namespace {

// Allocated once and kept until the process ends. The transparent comparator lets Find search by
// string_view without building a string.
std::map<std::string, AudioClipRef, std::less<>>& Library() {
    static auto* library = new std::map<std::string, AudioClipRef, std::less<>>();
    return *library;
}

}  // namespace

AudioClipRef AudioClip::Create(std::string name, float lengthSeconds) {
    // The constructor is private, which rules out make_shared.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->length_ = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
    return clip;
}

AudioClipRef AudioClip::FromSamples(std::string name, int sampleRate, std::vector<float> samples,
                                    int channels) {
    if (sampleRate < 1 || channels < 1) {
        Log::Warning("AUDIO: clip '" + name + "' has sample rate " + std::to_string(sampleRate) + " and " +
                     std::to_string(channels) + " channels; using 44100 Hz mono");
        sampleRate = 44100;
        channels = 1;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->frequency_ = sampleRate;
    clip->channels_ = channels;
    // Counts whole frames: 88200 stereo samples at 44100 Hz are 44100 frames, or 1 second. This
    // must precede the move of samples below.
    clip->length_ = static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) /
                    static_cast<float>(sampleRate);
    clip->samples_ = std::move(samples);
    return clip;
}

void AudioClip::Register(AudioClipRef clip) {
    if (!clip) return;
    Library()[clip->name()] = std::move(clip);
}

AudioClipRef AudioClip::Find(std::string_view name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void AudioClip::ClearLibrary() {
    Library().clear();
}

// Null clears the field. A wrong type or an unknown name is reported and leaves the old value in
// place.
void FieldTraits<AudioClipRef>::Load(AudioClipRef& value, const Json& json, LoadContext& context) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    if (!json.is_string()) {
        context.Error(std::string("expected the name of an audio clip, found ") + JsonTypeName(json));
        return;
    }
    const std::string name = json.get<std::string>();
    AudioClipRef clip = AudioClip::Find(name);
    if (!clip) {
        context.Error("unknown audio clip '" + name + "'");
        return;
    }
    value = std::move(clip);
}

Json FieldTraits<AudioClipRef>::Dump(const AudioClipRef& value) {
    return value ? Json(value->name()) : Json();
}

}  // namespace td::engine
