/*
 * Models playback with timestamps alone: one Voice per source holds the main clip with its start
 * time and the end times of its one-shots. Play and PlayOneShot write to it, and the queries
 * compare those times with the current real time, so nothing has to be ticked. Stop and Release
 * both drop the whole entry, one-shots included. The key is the source's address, so Release must
 * run before another source can reuse that address.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"

namespace td::engine {

void HeadlessAudioBackend::Play(const AudioSource& source, AudioClipRef clip) {
    Voice& voice = voices_[&source];
    voice.clip = std::move(clip);
    voice.start = Time::realtimePrecise();
}

void HeadlessAudioBackend::PlayOneShot(const AudioSource& source, AudioClipRef clip, float) {
    if (!clip) return;
    Voice& voice = voices_[&source];
    const double now = Time::realtimePrecise();
    // Pruning happens here because the queries are const and can only skip ended entries.
    std::erase_if(voice.oneShotEnds, [now](double end) { return end <= now; });
    voice.oneShotEnds.push_back(now + clip->length());
}

void HeadlessAudioBackend::Stop(const AudioSource& source) {
    voices_.erase(&source);
}

void HeadlessAudioBackend::Release(const AudioSource& source) {
    voices_.erase(&source);
}

bool HeadlessAudioBackend::IsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return false;
    const Voice& voice = it->second;
    const double now = Time::realtimePrecise();
    // The loop flag is read at query time. Without it, a 2 s clip started at 10 plays until just
    // before 12.
    if (voice.clip && (source.loop || now < voice.start + voice.clip->length())) return true;
    return std::any_of(voice.oneShotEnds.begin(), voice.oneShotEnds.end(),
                       [now](double end) { return now < end; });
}

float HeadlessAudioBackend::PlaybackTime(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end() || !it->second.clip) return 0.0f;
    const Voice& voice = it->second;
    const double elapsed = Time::realtimePrecise() - voice.start;
    const double length = voice.clip->length();
    // A looping 2 s clip reads 1 at 5 s after its start; the length check avoids fmod by zero.
    if (source.loop) return length > 0 ? static_cast<float>(std::fmod(elapsed, length)) : 0.0f;
    return elapsed < length ? static_cast<float>(elapsed) : 0.0f;
}

AudioClipRef HeadlessAudioBackend::CurrentClip(const AudioSource& source) const {
    auto it = voices_.find(&source);
    return it == voices_.end() ? nullptr : it->second.clip;
}

int HeadlessAudioBackend::OneShotsPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return 0;
    const double now = Time::realtimePrecise();
    return static_cast<int>(std::count_if(it->second.oneShotEnds.begin(), it->second.oneShotEnds.end(),
                                          [now](double e) { return now < e; }));
}

}  // namespace td::engine
