#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace td::engine {

// Sounds made in code, so the game ships no sound files. Every clip is mono at kSampleRate,
// samples in -1..1, and the same arguments always give the same samples.
class ClipSynth {
  public:
    static constexpr int kSampleRate = 44100;
    enum class Wave { Sine, Square, Triangle, Saw };

    // A note with a short attack and an exponential fade to silence at the end.
    static AudioClipRef Tone(std::string name, float frequency, float seconds, Wave wave = Wave::Sine,
                             float volume = 0.5f);
    // A glide from one pitch to another over the clip (shots, whooshes), fading out.
    static AudioClipRef Sweep(std::string name, float fromFrequency, float toFrequency, float seconds,
                              Wave wave = Wave::Square, float volume = 0.4f);
    // A burst of noise that decays (hits, explosions); `brightness` 0..1 from a dull thud to a hiss.
    static AudioClipRef Noise(std::string name, float seconds, float brightness = 0.5f, float volume = 0.5f,
                              std::uint32_t seed = 1);
    // Notes one after another (frequencies in Hz, 0 = rest), each `noteSeconds` long.
    static AudioClipRef Melody(std::string name, const std::vector<float>& notes, float noteSeconds,
                               Wave wave = Wave::Triangle, float volume = 0.4f);
    // A music track made to loop: a bass and an arpeggio over a four-chord progression, `bars`
    // bars of four beats at `beatsPerMinute`. Every note ends before the loop point, so the
    // seam is silent-to-silent and clicks never.
    static AudioClipRef MusicLoop(std::string name, float beatsPerMinute = 96.0f, int bars = 8,
                                  float volume = 0.3f);
};

}  // namespace td::engine
