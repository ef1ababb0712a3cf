/*
 * Computes mono sample buffers from arithmetic alone and hands each to AudioClip::FromSamples.
 * Tone, Melody and MusicLoop mix their notes through AddNote, while Sweep and Noise run their own
 * loops because phase or filter state carries from one sample to the next. All of them shape the
 * sound with Envelope, and no state survives a call.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace td::engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float WaveAt(ClipSynth::Wave wave, float phase) {  // phase in cycles
    // Only the fraction of a cycle matters, and negative phases wrap too: -0.25 becomes 0.75.
    const float p = phase - std::floor(phase);
    switch (wave) {
        case ClipSynth::Wave::Sine:
            return std::sin(kTwoPi * p);
        case ClipSynth::Wave::Square:
            return p < 0.5f ? 0.8f : -0.8f;
        case ClipSynth::Wave::Triangle:
            // The triangle starts at its peak and the saw at its trough, so they depend on
            // Envelope starting at 0 to avoid a click.
            return 4.0f * std::abs(p - 0.5f) - 1.0f;
        case ClipSynth::Wave::Saw:
            return 2.0f * p - 1.0f;
    }
    return 0.0f;
}

int FrameCount(float seconds) {
    // At least one frame is returned, even for a zero or negative length, so Envelope never
    // divides by zero. Half a second gives 22050 frames.
    return std::max(1, static_cast<int>(std::lround(std::max(seconds, 0.0f) * ClipSynth::kSampleRate)));
}

// 5 ms attack, then an exponential decay that reaches silence at the end.
float Envelope(int i, int count) {
    // The attack lasts 220.5 frames, so full level is reached at frame 221.
    const float attack = std::min(1.0f, static_cast<float>(i) / (0.005f * ClipSynth::kSampleRate));
    const float t = static_cast<float>(i) / static_cast<float>(count);
    // The exponential alone would still be at about 0.018 at the end; the factor (1 - t) brings it
    // down to silence.
    return attack * std::exp(-4.0f * t) * (1.0f - t);
}

// Adds a note into `out` starting at frame `start`.
void AddNote(std::vector<float>& out, int start, int length, float frequency, ClipSynth::Wave wave,
             float volume) {
    // A note running past the buffer is cut off there, but `start` is not checked and must not be
    // negative. Samples are added, so overlapping notes mix.
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const float phase = frequency * static_cast<float>(i) / ClipSynth::kSampleRate;
        out[start + i] += volume * Envelope(i, length) * WaveAt(wave, phase);
    }
}

float Semitones(float base, int steps) {
    // Twelve steps double the frequency and -12 halve it; 3 steps above 110 Hz give about 130.8
    // Hz.
    return base * std::pow(2.0f, static_cast<float>(steps) / 12.0f);
}

}  // namespace

AudioClipRef ClipSynth::Tone(std::string name, float frequency, float seconds, Wave wave, float volume) {
    std::vector<float> samples(FrameCount(seconds), 0.0f);
    AddNote(samples, 0, static_cast<int>(samples.size()), frequency, wave, volume);
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(samples));
}

AudioClipRef ClipSynth::Sweep(std::string name, float fromFrequency, float toFrequency, float seconds,
                              Wave wave, float volume) {
    const int count = FrameCount(seconds);
    std::vector<float> samples(count);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / count;
        // Phase is summed step by step because the frequency changes. Multiplying the current
        // frequency by elapsed time would, in a glide from 400 to 200 Hz, let the pitch fall to 0
        // by the end.
        phase += (fromFrequency + (toFrequency - fromFrequency) * t) / kSampleRate;
        samples[i] = volume * Envelope(i, count) * WaveAt(wave, phase);
    }
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(samples));
}

AudioClipRef ClipSynth::Noise(std::string name, float seconds, float brightness, float volume,
                              std::uint32_t seed) {
    const int count = FrameCount(seconds);
    std::vector<float> samples(count);
    // The xorshift generator below would stay at 0 forever from a zero state, so seed 0 gives the
    // same noise as seed 1.
    std::uint32_t state = seed ? seed : 1u;
    // One-pole low-pass: a dull thud at brightness 0, nearly white noise at 1.
    const float smoothing = 0.02f + 0.9f * std::clamp(brightness, 0.0f, 1.0f);
    float filtered = 0.0f;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
        filtered += smoothing * (white - filtered);
        // Dividing by the root of `smoothing` makes up for level lost in the filter. At brightness
        // 0 that is a gain of about 7, hence the clamp.
        samples[i] = std::clamp(volume * Envelope(i, count) * filtered / std::sqrt(smoothing), -1.0f, 1.0f);
    }
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(samples));
}

AudioClipRef ClipSynth::Melody(std::string name, const std::vector<float>& notes, float noteSeconds,
                               Wave wave, float volume) {
    const int noteFrames = FrameCount(noteSeconds);
    // An empty note list still yields one note's length of silence.
    std::vector<float> samples(static_cast<std::size_t>(noteFrames) * std::max<std::size_t>(notes.size(), 1),
                               0.0f);
    for (std::size_t n = 0; n < notes.size(); ++n)
        if (notes[n] > 0.0f)
            AddNote(samples, static_cast<int>(n) * noteFrames, noteFrames, notes[n], wave, volume);
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(samples));
}

AudioClipRef ClipSynth::MusicLoop(std::string name, float beatsPerMinute, int bars, float volume) {
    bars = std::max(bars, 1);
    // The tempo floor of 1 prevents a division by zero. At 96 beats per minute a beat is 27563
    // frames.
    const int beatFrames = FrameCount(60.0f / std::max(beatsPerMinute, 1.0f));
    std::vector<float> samples(static_cast<std::size_t>(beatFrames) * 4 * bars, 0.0f);
    // A minor, F, C, G: roots as semitones from A2, chord tones above them.
    const int roots[4] = {0, -4, 3, -2};
    const int chord[2][3] = {{0, 3, 7}, {0, 4, 7}};
    const bool minor[4] = {true, false, false, false};
    constexpr float kA2 = 110.0f;
    for (int bar = 0; bar < bars; ++bar) {
        // The progression repeats every four bars, so a bar count that is not a multiple of 4
        // loops from partway through it.
        const int root = roots[bar % 4];
        const int* tones = chord[minor[bar % 4] ? 0 : 1];
        const int barStart = bar * 4 * beatFrames;
        for (int beat = 0; beat < 4; ++beat)
            AddNote(samples, barStart + beat * beatFrames, beatFrames, Semitones(kA2, root), Wave::Triangle,
                    volume * 0.8f);
        // Eighth-note arpeggio two octaves up.
        for (int step = 0; step < 8; ++step) {
            // The steps cycle through the three chord tones and the last two go up an octave; a
            // minor chord plays 0, 3, 7, 0, 3, 7, 12, 15.
            const int tone = tones[step % 3] + (step >= 6 ? 12 : 0);
            // Multiplying before halving keeps the steps on the beat when its length is odd: with
            // 27563 frames, step 2 starts at exactly 27563, not 27562.
            AddNote(samples, barStart + step * beatFrames / 2, beatFrames / 2,
                    Semitones(kA2 * 4.0f, root + tone), Wave::Sine, volume * 0.5f);
        }
    }
    // Bass and arpeggio overlap with a combined peak below 1.3 times `volume`, so the clamp can
    // only cut in at volumes above about 0.77.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return AudioClip::FromSamples(std::move(name), kSampleRate, std::move(samples));
}

}  // namespace td::engine
