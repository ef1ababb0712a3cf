#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace td::engine {
namespace {
std::unique_ptr<AudioBackend>& Installed() {
    // Never destroyed: sources alive at exit still release themselves from it.
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<HeadlessAudioBackend>());
    return *backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() {
    return *Installed();
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void AudioBackend::Reset() {
    Install(nullptr);
    AudioListener::SetVolume(1.0f);
}

}  // namespace td::engine
