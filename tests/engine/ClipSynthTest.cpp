#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/ClipSynth.h"

namespace td::engine {
namespace {

// A sample of exactly zero counts as positive, so silence has no crossings. An empty or one-sample
// clip gives 0. A pure tone crosses twice per cycle, which is why 440 Hz for one second gives
// about 880.
int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    return crossings;
}

// Looks at samples from `from` up to but not including `to`, cut off at the end of the clip. An
// empty range gives 0.
float Peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(ClipSynthTest, ClipsHaveTheirLengthAndStayInRange) {
    struct Case {
        const char* name;
        AudioClipRef clip;
        float seconds;
    };
    // The melody's 0 Hz entry is a rest that takes up a full note, so three entries of 0.1 s make
    // 0.3 s.
    const Case cases[] = {
        {"tone", ClipSynth::Tone("tone", 440.0f, 0.5f), 0.5f},
        {"sweep", ClipSynth::Sweep("sweep", 900.0f, 200.0f, 0.25f), 0.25f},
        {"noise", ClipSynth::Noise("noise", 0.3f), 0.3f},
        {"melody", ClipSynth::Melody("melody", {440.0f, 0.0f, 660.0f}, 0.1f), 0.3f},
        {"music", ClipSynth::MusicLoop("music", 120.0f, 2), 4.0f},  // 8 beats at 120 per minute
    };
    for (const Case& c : cases) {
        // This must stop the test on failure, because front() and back() below are undefined on an
        // empty vector.
        ASSERT_TRUE(c.clip->hasSamples()) << c.name;
        EXPECT_EQ(c.clip->name(), c.name);
        EXPECT_EQ(c.clip->frequency(), ClipSynth::kSampleRate);
        EXPECT_EQ(c.clip->channels(), 1);
        EXPECT_NEAR(c.clip->length(), c.seconds, 1e-3f) << c.name;
        EXPECT_LE(Peak(c.clip->samples()), 1.0f) << c.name;
        EXPECT_GT(Peak(c.clip->samples()), 0.05f) << c.name << " is audible";
        // Every clip starts and ends at silence, so it never clicks, and a loop joins cleanly.
        EXPECT_LT(std::abs(c.clip->samples().front()), 0.01f) << c.name;
        EXPECT_LT(std::abs(c.clip->samples().back()), 0.01f) << c.name;
    }
}

TEST(ClipSynthTest, PitchNoiseAndRestsShapeTheSound) {
    // A second of a 440 Hz tone crosses zero about 880 times; an octave up, twice as often.
    const auto low = ClipSynth::Tone("a4", 440.0f, 1.0f);
    const auto high = ClipSynth::Tone("a5", 880.0f, 1.0f);
    EXPECT_NEAR(ZeroCrossings(low->samples()), 880, 10);
    EXPECT_NEAR(ZeroCrossings(high->samples()), 1760, 20);
    // Brighter noise changes sign more often; the same seed gives the same burst.
    EXPECT_GT(ZeroCrossings(ClipSynth::Noise("hiss", 0.5f, 1.0f)->samples()),
              2 * ZeroCrossings(ClipSynth::Noise("thud", 0.5f, 0.0f)->samples()));
    // The last argument is the seed. The clip names differ on purpose: they must not influence the
    // samples.
    EXPECT_EQ(ClipSynth::Noise("a", 0.2f, 0.5f, 0.5f, 3)->samples(),
              ClipSynth::Noise("b", 0.2f, 0.5f, 0.5f, 3)->samples());
    EXPECT_NE(ClipSynth::Noise("a", 0.2f, 0.5f, 0.5f, 3)->samples(),
              ClipSynth::Noise("b", 0.2f, 0.5f, 0.5f, 4)->samples());
    // A rest is silent.
    const auto melody = ClipSynth::Melody("m", {440.0f, 0.0f, 440.0f}, 0.1f);
    // Three notes of equal length, so the rest is the middle third, from note to 2 * note.
    const std::size_t note = melody->samples().size() / 3;
    // Exactly zero, with no tolerance: neighbouring notes must not ring on into the rest.
    EXPECT_EQ(Peak(melody->samples(), note, 2 * note), 0.0f);
    EXPECT_GT(Peak(melody->samples(), 2 * note), 0.1f);
}

}  // namespace
}  // namespace td::engine
