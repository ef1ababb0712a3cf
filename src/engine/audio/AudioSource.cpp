/*
 * Forwards playback to whichever AudioBackend is current and keeps no playing state of its own.
 * Starting a sound requires an enabled source on an active object, while stopping and queries go
 * straight through. Enabling may start the clip and disabling stops it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void AudioSource::Fields(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip);
    f.Add("volume", &AudioSource::volume);
    f.Add("loop", &AudioSource::loop);
    f.Add("playOnAwake", &AudioSource::playOnAwake);
    f.Add("mute", &AudioSource::mute);
    f.Add("spatial", &AudioSource::spatial);
    f.Add("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
    f.Add("minDistance", &AudioSource::minDistance);
    f.Add("maxDistance", &AudioSource::maxDistance);
}

AudioSource::~AudioSource() {
    AudioBackend::Current().Release(*this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AUDIO: cannot ") + what + " on a disabled AudioSource of '" +
                 (gameObject() ? gameObject()->name : std::string("?")) + "'");
    return false;
}

void AudioSource::Play() {
    // A missing clip is passed over silently, before the check that would log a warning.
    if (!clip || !CanPlay("play")) return;
    AudioBackend::Current().Play(*this, clip);
}

void AudioSource::Stop() {
    AudioBackend::Current().Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AUDIO: PlayOneShot without a clip on '" +
                     (gameObject() ? gameObject()->name : std::string("?")) + "'");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    // A negative scale becomes 0; there is no upper limit here.
    AudioBackend::Current().PlayOneShot(*this, oneShot, std::max(0.0f, volumeScale));
}

bool AudioSource::isPlaying() const {
    return AudioBackend::Current().IsPlaying(*this);
}

float AudioSource::time() const {
    return AudioBackend::Current().PlaybackTime(*this);
}

float AudioSource::effectiveVolume() const {
    // The negated test also treats a NaN volume as silence.
    if (mute || !(volume > 0.0f)) return 0.0f;
    // A volume of 1.5 counts as 1, so with a master volume of 0.5 the result is 0.5.
    const float own = std::min(volume, 1.0f);
    return ignoreListenerVolume ? own : own * AudioListener::volume();
}

void AudioSource::OnEnable() {
    // Goes to the backend directly, without the CanPlay check that Play makes.
    if (playOnAwake && clip) AudioBackend::Current().Play(*this, clip);
}

void AudioSource::OnDisable() {
    AudioBackend::Current().Stop(*this);
}

TD_REGISTER_COMPONENT(AudioSource);

}  // namespace td::engine
