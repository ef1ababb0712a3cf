/*
 * Plays the engine's AudioSources through OpenAL. Each AudioSource gets a voice, found by its
 * address: one lasting AL source for Play, plus a separate AL source for each audible one-shot.
 * Clips are converted to 16-bit PCM on first use and their buffers kept until the backend is
 * destroyed. Update runs as a render hook, copies the listener's pose and every voice's settings
 * to the device and drops finished one-shots. Clips without samples make no sound but are timed by
 * the real-time clock, so they still count as playing for their length.
 */
#include "engine/platform/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace td::engine {
namespace {

// While probing for a device the system's sound libraries print their own complaints; the one
// line this backend logs says it better.
class QuietStandardError {
  public:
    // Points the process's stderr descriptor at /dev/null and keeps a duplicate of the old one.
    // Flushing first sends text already buffered to its proper place.
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        // Flushed while still redirected, so what was buffered during the probe goes to /dev/null
        // too.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

// Negates z to go from the engine's axes to OpenAL's right-handed ones: (1, 2, 3) becomes (1, 2,
// -3). Positions and directions both have to pass through here, or panning would be mirrored.
glm::vec3 ToOpenAL(glm::vec3 world) {
    return {world.x, world.y, -world.z};
}

// Converts float samples to 16 bits and sets `channels` to the count of the returned data, which
// may differ from the clip's. Samples are clamped to -1..1 before scaling, so 0.5 gives 16384 and
// 3.0 gives 32767. NaN becomes silence, since clamp would let it through to the integer
// conversion.
std::vector<std::int16_t> ToPcm16(const AudioClip& clip, int& channels) {
    const std::vector<float>& samples = clip.samples();
    channels = clip.channels();
    const auto toPcm = [](float s) {
        return static_cast<std::int16_t>(
            std::lround(std::clamp(std::isnan(s) ? 0.0f : s, -1.0f, 1.0f) * 32767.0f));
    };
    std::vector<std::int16_t> pcm;
    if (channels <= 2) {
        pcm.reserve(samples.size());
        for (float s : samples) pcm.push_back(toPcm(s));
        return pcm;
    }
    // OpenAL takes mono or stereo: mix the rest down to mono.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    pcm.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += samples[f * channels + c];
        // Averaged, not summed, so channels within -1..1 stay within it and do not clip.
        pcm.push_back(toPcm(sum / static_cast<float>(channels)));
    }
    channels = 1;
    return pcm;
}

}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Create(std::string& error, const char* deviceName) {
    ALCdevice* device = nullptr;
    {
        // The inner scope puts stderr back as soon as the open call returns.
        const QuietStandardError quiet;
        device = alcOpenDevice(deviceName);
    }
    if (!device) {
        error = deviceName ? "the audio device '" + std::string(deviceName) + "' did not open"
                           : "no audio device opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context belongs to the device and has to be destroyed before the device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device opened but gave no context";
        return nullptr;
    }
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    backend->device_ = device;
    backend->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    backend->deviceName_ = name ? name : "?";
    // With the default rolloff of 1 the gain is reference distance over distance, held between the
    // reference and maximum distances. With 2 and 10, a sound 8 away plays at 2/8 = 0.25, and from
    // 10 outwards it stays at 0.2.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The hook holds a bare pointer. It stays good when the unique_ptr is moved, because the
    // object itself does not move, and the destructor removes the hook first.
    OpenALAudioBackend* raw = backend.get();
    backend->hookToken_ = Engine::AddRenderHook([raw] { raw->Update(); });
    return backend;
}

bool OpenALAudioBackend::InstallOrFallBack(const char* deviceName) {
    std::string error;
    auto backend = Create(error, deviceName);
    if (!backend) {
        // Replaces whatever backend was installed before, so a failed open does not leave an old
        // one running.
        AudioBackend::Install(nullptr);
        Log::Info("AUDIO: " + error + "; sound is off (silent backend)");
        return false;
    }
    AudioBackend::Install(std::move(backend));
    return true;
}

// Goes from users to what they use: hook, sources, buffers, context, device. OpenAL refuses to
// delete a buffer still attached to a source, and a context should not be current when it is
// destroyed.
OpenALAudioBackend::~OpenALAudioBackend() {
    if (hookToken_) Engine::RemoveHook(hookToken_);
    for (auto& [source, voice] : voices_) {
        StopVoice(voice);
        if (voice.source) alDeleteSources(1, &voice.source);
    }
    voices_.clear();
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

// Returns the AL buffer for a clip, uploading it on first use, or 0 when there is nothing to play.
// A failed upload is stored as 0 as well, so it is neither retried nor warned about again. The
// entry keeps the clip reference beside the buffer, because the map's key is only an address.
unsigned int OpenALAudioBackend::BufferFor(const AudioClipRef& clip) {
    if (!clip || !clip->hasSamples()) return 0;
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
    int channels = 1;
    const std::vector<std::int16_t> pcm = ToPcm16(*clip, channels);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("AUDIO: clip '" + clip->name() + "' could not be uploaded; it plays silently");
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// Creates the voice and its AL source on first use. The key is the AudioSource's address and
// Update reads through it, so Release has to be called before an AudioSource goes away.
OpenALAudioBackend::Voice& OpenALAudioBackend::VoiceFor(const AudioSource& source) {
    Voice& voice = voices_[&source];
    if (!voice.source) alGenSources(1, &voice.source);
    return voice;
}

// Copies volume, position and distance range to one AL source. Play and PlayOneShot call it before
// starting a sound, and Update calls it again every frame so that moving sources and volume
// changes are followed.
void OpenALAudioBackend::Apply(const AudioSource& source, unsigned int alSource, float volumeScale) const {
    alSourcef(alSource, AL_GAIN, source.effectiveVolume() * volumeScale);
    if (source.spatial && source.transform()) {
        const glm::vec3 p = ToOpenAL(source.transform()->position());
        alSourcei(alSource, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(alSource, AL_POSITION, p.x, p.y, p.z);
        alSourcef(alSource, AL_REFERENCE_DISTANCE, std::max(source.minDistance, 0.0f));
        // Kept from falling below minDistance, so the clamping range is not inverted.
        alSourcef(alSource, AL_MAX_DISTANCE, std::max(source.maxDistance, source.minDistance));
    } else {
        // Relative to the listener at zero offset, the sound is neither panned nor weakened by
        // distance, wherever the listener goes.
        alSourcei(alSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(alSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

// Silences everything the voice plays. The main AL source is kept for the next Play, while
// one-shot sources are deleted. Clearing the clip makes IsPlaying stop counting it.
void OpenALAudioBackend::StopVoice(Voice& voice) {
    if (voice.source) {
        alSourceStop(voice.source);
        // Detaching works only on a stopped source, hence the stop above; it also lets the buffer
        // be deleted later.
        alSourcei(voice.source, AL_BUFFER, 0);
    }
    for (OneShot& shot : voice.oneShots) {
        if (!shot.source) continue;
        alSourceStop(shot.source);
        alDeleteSources(1, &shot.source);
    }
    voice.oneShots.clear();
    voice.clip.reset();
}

// Restarts the main sound with a new clip and leaves running one-shots alone.
void OpenALAudioBackend::Play(const AudioSource& source, AudioClipRef clip) {
    Voice& voice = VoiceFor(source);
    // OpenAL rejects a buffer change on a playing source.
    alSourceStop(voice.source);
    const ALuint buffer = BufferFor(clip);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    Apply(source, voice.source, 1.0f);
    voice.clip = std::move(clip);
    // Used by IsPlaying and PlaybackTime for clips without samples.
    voice.start = Time::realtimePrecise();
    if (buffer) alSourcePlay(voice.source);
}

// Every call gets its own AL source, so one-shots overlap each other and the main sound. The
// volume scale is stored because Update sets the gain afresh each frame.
void OpenALAudioBackend::PlayOneShot(const AudioSource& source, AudioClipRef clip, float volumeScale) {
    if (!clip) return;
    Voice& voice = VoiceFor(source);
    OneShot shot;
    shot.clip = clip;
    shot.volumeScale = volumeScale;
    // Serves as the end only when the shot has no AL source: a 0.5 second clip started at 10.0
    // counts as playing until 10.5.
    shot.end = Time::realtimePrecise() + clip->length();
    if (const ALuint buffer = BufferFor(clip)) {
        alGenSources(1, &shot.source);
        alSourcei(shot.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(shot.source, AL_LOOPING, AL_FALSE);
        Apply(source, shot.source, volumeScale);
        alSourcePlay(shot.source);
    }
    // Stored even without an AL source, so a silent shot is still counted.
    voice.oneShots.push_back(std::move(shot));
}

void OpenALAudioBackend::Stop(const AudioSource& source) {
    if (auto it = voices_.find(&source); it != voices_.end()) StopVoice(it->second);
}

// Stop keeps the voice for reuse; this also deletes its AL source and forgets the AudioSource.
// Calling it for one that never played does nothing.
void OpenALAudioBackend::Release(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    StopVoice(it->second);
    if (it->second.source) alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

bool OpenALAudioBackend::OneShotPlaying(const OneShot& shot) const {
    if (!shot.source) return Time::realtimePrecise() < shot.end;
    ALint state = AL_STOPPED;
    alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// True while the main clip or any one-shot plays. A clip without samples goes by the clock:
// started at 20 with a length of 3 it plays until 23, or until stopped when looping. If the main
// clip is done, the one-shots decide.
bool OpenALAudioBackend::IsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return false;
    const Voice& voice = it->second;
    if (voice.clip) {
        if (!voice.clip->hasSamples()) {
            if (source.loop || Time::realtimePrecise() < voice.start + voice.clip->length()) return true;
        } else {
            ALint state = AL_STOPPED;
            alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) return true;
        }
    }
    return std::any_of(voice.oneShots.begin(), voice.oneShots.end(),
                       [this](const OneShot& shot) { return OneShotPlaying(shot); });
}

float OpenALAudioBackend::PlaybackTime(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end() || !it->second.clip || !IsPlaying(source)) return 0.0f;
    const Voice& voice = it->second;
    if (!voice.clip->hasSamples()) {
        const double elapsed = Time::realtimePrecise() - voice.start;
        const double length = voice.clip->length();
        // A looping clip of zero length counts as playing and gets here, where fmod would give
        // NaN.
        if (length <= 0) return 0.0f;
        // For a length of 4 and 10 seconds elapsed, a looping clip is at 2 and any other is held
        // at 4.
        return static_cast<float>(source.loop ? std::fmod(elapsed, length) : std::min(elapsed, length));
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(voice.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Asks about each shot afresh, so one that has ended but not yet been dropped by Update is not
// counted.
int OpenALAudioBackend::OneShotsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.oneShots.begin(), it->second.oneShots.end(),
                                          [this](const OneShot& shot) { return OneShotPlaying(shot); }));
}

// Reads back the gain last set on the main AL source. Weakening by distance is not part of it, and
// one-shots are not looked at. It is 0 when the AudioSource has no voice.
float OpenALAudioBackend::DeviceGain(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end() || !it->second.source) return 0.0f;
    ALfloat gain = 0.0f;
    alGetSourcef(it->second.source, AL_GAIN, &gain);
    return gain;
}

// Also read from the device, so a change of AudioSource::loop shows up only after the next Play or
// Update.
bool OpenALAudioBackend::DeviceLooping(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end() || !it->second.source) return false;
    ALint looping = AL_FALSE;
    alGetSourcei(it->second.source, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}

// Once per render: the listener first, then each voice. With no active listener the device keeps
// the last pose it was given.
void OpenALAudioBackend::Update() {
    if (const AudioListener* listener = AudioListener::active(); listener && listener->transform()) {
        const Transform* t = listener->transform();
        const glm::vec3 p = ToOpenAL(t->position());
        const glm::vec3 forward = ToOpenAL(t->forward()), up = ToOpenAL(t->up());
        // OpenAL takes the orientation as six floats, the forward vector and then the up vector.
        const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (auto& entry : voices_) {
        // Named copies: clang 14 (the web build) cannot capture structured bindings.
        auto* const source = entry.first;
        auto& voice = entry.second;
        if (voice.clip) {
            // Lets a change of `loop` act on a sound that is already playing.
            alSourcei(voice.source, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
            Apply(*source, voice.source, 1.0f);
        }
        // One pass does both jobs: shots still playing get their settings refreshed and stay,
        // while finished ones have their AL source deleted before the entry is erased. Without
        // that delete, AL sources, which are limited in number, would pile up with each one-shot.
        std::erase_if(voice.oneShots, [this, source](OneShot& shot) {
            if (OneShotPlaying(shot)) {
                if (shot.source) Apply(*source, shot.source, shot.volumeScale);
                return false;
            }
            if (shot.source) alDeleteSources(1, &shot.source);
            return true;
        });
    }
}

}  // namespace td::engine
