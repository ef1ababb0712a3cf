/*
 * Checks the OpenAL sound backend by playing generated clips and reading back what the device was
 * told. Two clocks are involved: clips with samples are played by the device in real time, so the
 * tests sleep, while Engine::Tick advances the engine and pushes volume, mute and loop settings to
 * the device. The fixture installs a fresh backend for each of its tests, and a separate test
 * covers the silent fallback when the device can't be opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/log/Log.h"
#include "engine/platform/openal/OpenALAudioBackend.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

// OpenAL Soft's "null" output mixes in real time without a sound card, so the real backend can
// be checked on any machine. Set before OpenAL first loads its configuration; an explicit
// choice in the environment wins.
const bool kNullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

class OpenALAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Initialised before any test runs. setenv with overwrite 0 also returns 0 when the
        // variable already exists, so an explicit choice in the environment doesn't fail here.
        ASSERT_TRUE(kNullOutput);
        Engine::ResetAll();
        AudioBackend::Reset();
        Log::Clear();
        std::string error;
        auto backend = OpenALAudioBackend::Create(error);
        ASSERT_NE(backend, nullptr) << error;
        // The raw pointer is taken before the move hands ownership to AudioBackend. It serves for
        // the device queries and must not be used after the Reset in TearDown.
        backend_ = backend.get();
        AudioBackend::Install(std::move(backend));
    }
    void TearDown() override {
        Engine::ResetAll();
        AudioBackend::Reset();
    }

    static AudioSource* Source(const AudioClipRef& clip, const char* name = "Speaker") {
        auto* source = World::CreateGameObject(name)->AddComponent<AudioSource>();
        // Leaves the start of playback to the tests, which set loop or volume first.
        source->playOnAwake = false;
        source->clip = clip;
        return source;
    }
    static void WaitRealSeconds(double seconds) {
        // Ticking the engine would not do here, since the device consumes samples by the real
        // clock.
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    OpenALAudioBackend* backend_ = nullptr;
};

TEST_F(OpenALAudioTest, SynthesisedClipsPlayForTheirLength) {
    const AudioClipRef blip = ClipSynth::Tone("blip", 880.0f, 0.05f);
    AudioSource* a = Source(blip, "A");
    AudioSource* b = Source(blip, "B");
    a->Play();
    b->Play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(backend_->BufferCount(), 1) << "one buffer per clip, shared by its sources";
    // Six times the clip's 0.05 s, which leaves room for the device's buffering and a slow
    // machine.
    WaitRealSeconds(0.3);
    EXPECT_FALSE(a->isPlaying());
    // A source that has run out is back at the beginning, not at the clip's end.
    EXPECT_EQ(a->time(), 0.0f);

    // Looping keeps it going; Stop ends it.
    a->loop = true;
    a->Play();
    // Long enough for four passes of the 0.05 s clip; without the loop it would have ended.
    WaitRealSeconds(0.2);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(backend_->DeviceLooping(*a));
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(OpenALAudioTest, VolumesReachTheDeviceEveryFrame) {
    AudioSource* music = Source(ClipSynth::MusicLoop("music", 120.0f, 1));
    music->loop = true;
    music->Play();
    struct Case {
        float volume, master;
        bool ignoreMaster, mute;
        float gain;
    };
    // The gain is volume times master, 0.5 * 0.5 = 0.25. Ignoring the master leaves 0.5, muting
    // gives 0 whatever the volume, and 1.7 is limited to 1.
    for (const Case& c : {Case{1.0f, 1.0f, false, false, 1.0f}, Case{0.5f, 0.5f, false, false, 0.25f},
                          Case{0.5f, 0.5f, true, false, 0.5f}, Case{0.8f, 1.0f, false, true, 0.0f},
                          Case{1.7f, 1.0f, false, false, 1.0f}}) {
        music->volume = c.volume;
        music->ignoreListenerVolume = c.ignoreMaster;
        music->mute = c.mute;
        AudioListener::SetVolume(c.master);
        Engine::Tick(0.016);  // the backend's render hook pushes the settings
        EXPECT_NEAR(backend_->DeviceGain(*music), c.gain, 1e-5f)
            << "volume " << c.volume << " master " << c.master << (c.mute ? " muted" : "");
    }
    // The loop flag travels the same way as the volumes: changing the field on a playing source
    // reaches the device with the next Tick.
    music->loop = false;
    Engine::Tick(0.016);
    EXPECT_FALSE(backend_->DeviceLooping(*music));
}

TEST_F(OpenALAudioTest, OneShotsOverlapAndClipsWithoutSamplesAreTimed) {
    AudioSource* source = Source(ClipSynth::MusicLoop("music", 120.0f, 1));
    source->loop = true;
    source->Play();
    const AudioClipRef shot = ClipSynth::Sweep("shot", 900, 300, 0.05f);
    source->PlayOneShot(shot);
    source->PlayOneShot(shot, 0.5f);
    // Counts the two shots alone; the looping clip on the same source is not one of them.
    EXPECT_EQ(backend_->OneShotsPlaying(*source), 2);
    WaitRealSeconds(0.3);
    Engine::Tick(0.016);  // finished one-shots are let go
    EXPECT_EQ(backend_->OneShotsPlaying(*source), 0);
    EXPECT_TRUE(source->isPlaying()) << "the looping clip carries on";

    // A clip that is only a length plays silently for that length of real time.
    AudioSource* timed = Source(AudioClip::Create("cue", 0.5f), "Timed");
    timed->Play();
    EXPECT_TRUE(timed->isPlaying());
    // No sleep is needed: the clip has no samples for the device, and the 0.6 s given to Tick
    // exceed its 0.5 s length.
    Engine::Tick(0.6);
    EXPECT_FALSE(timed->isPlaying());
}

TEST(OpenALAudioFallback, WithoutADeviceSoundIsSilentAndSaysSoOnce) {
    Engine::ResetAll();
    AudioBackend::Reset();
    Log::Clear();
    // Keeps the expected message off the console; the log still records it, as the count below
    // requires.
    Log::SetQuiet(true);
    EXPECT_FALSE(OpenALAudioBackend::InstallOrFallBack("no such device"));
    Log::SetQuiet(false);
    // The failed attempt must leave a working backend installed, so that game code can go on using
    // sources without checking for sound.
    EXPECT_NE(dynamic_cast<HeadlessAudioBackend*>(&AudioBackend::Current()), nullptr);
    EXPECT_EQ(Log::CountContaining("AUDIO:"), 1);
    EXPECT_TRUE(Log::Contains("'no such device'"));
    // Sources still keep time on the silent backend.
    auto* source = World::CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->clip = ClipSynth::Tone("blip", 440, 0.2f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Cleans up by hand, because this test doesn't use the fixture and has no TearDown.
    Engine::ResetAll();
    AudioBackend::Reset();
}

}  // namespace
}  // namespace td::engine
