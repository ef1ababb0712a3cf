/*
 * Holds the master volume and a shared list of enabled listeners in the order they were enabled,
 * from which active() takes the front one.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"

namespace td::engine {

void AudioListener::SetVolume(float volume) {
    // NaN is caught separately because clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() {
    return listeners_.empty() ? nullptr : listeners_.front();
}

void AudioListener::OnEnable() {
    if (std::find(listeners_.begin(), listeners_.end(), this) == listeners_.end()) listeners_.push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(listeners_, this);
}

AudioListener::~AudioListener() {
    std::erase(listeners_, this);
}

TD_REGISTER_COMPONENT(AudioListener);

}  // namespace td::engine
