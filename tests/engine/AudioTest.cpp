/*
 * Checks sound sources, clips, the listener and the replaceable backend without needing real audio
 * output. A source passes its play and stop requests to the installed backend and asks it for
 * state, while the headless backend works out what is playing from clip lengths and elapsed time.
 * Ticking the engine therefore moves sounds forward by exact amounts. The clip library, master
 * volume and current backend are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::engine {
namespace {

// The clip library is static, so it is emptied on both sides of a test: names registered by one
// test must not be found by another.
class AudioTest : public test::ProcessTest {
  protected:
    void SetUp() override {
        test::ProcessTest::SetUp();
        AudioClip::ClearLibrary();
    }
    void TearDown() override {
        AudioClip::ClearLibrary();
        test::ProcessTest::TearDown();
    }

    // The object takes ownership of the source, and the returned pointer is valid only as long as
    // the object lives.
    static AudioSource* Source(AudioClipRef clip, bool playOnAwake = false) {
        GameObject* object = World::CreateGameObject("speaker");
        // Set up before it is added, so that its OnEnable sees the settings.
        auto source = std::make_unique<AudioSource>();
        source->clip = std::move(clip);
        source->playOnAwake = playOnAwake;
        return static_cast<AudioSource*>(object->AddComponent(std::move(source)));
    }
};

TEST_F(AudioTest, ASourcePlaysForItsClipsLengthOfRealTime) {
    AudioSource* source = Source(AudioClip::Create("shot", 0.5f));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Time::SetTimeScale(0);  // paused game: sounds go on
    struct Step {
        double seconds;
        bool playing;
        float time;
    };
    // The clip lasts 0.5 s: it plays at 0.2 and 0.4 and has ended at 0.6, where the time reads 0
    // rather than the clip's length.
    const Step steps[] = {{0.2, true, 0.2f}, {0.2, true, 0.4f}, {0.2, false, 0.0f}};
    for (const Step& step : steps) {
        Engine::Tick(step.seconds);
        EXPECT_EQ(source->isPlaying(), step.playing) << Time::realtimeSinceStartup();
        EXPECT_NEAR(source->time(), step.time, 1e-4f);
    }
    source->Play();  // a finished source plays again from the start
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStopped) {
    AudioSource* source = Source(AudioClip::Create("music", 2.0f));
    source->loop = true;
    source->Play();
    Engine::Run(251, 0.02);  // 5.02 s
    EXPECT_TRUE(source->isPlaying());
    // 5.02 s is two full passes of 2 s plus 1.02 s into the third.
    EXPECT_NEAR(source->time(), 1.02f, 1e-3f) << "time wraps round the clip";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Turning the loop off lets the current pass run out.
    source->Play();
    Engine::Tick(3.0);
    source->loop = false;
    // 3 s have passed since Play, more than the 2 s clip, so without the loop the source counts as
    // finished at once, with no further tick.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, EnablingPlaysOnAwakeAndDisablingStops) {
    AudioClipRef clip = AudioClip::Create("hum", 10.0f);
    AudioSource* eager = Source(clip, true);
    AudioSource* quiet = Source(clip, false);
    EXPECT_TRUE(eager->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());

    eager->gameObject()->SetActive(false);
    EXPECT_FALSE(eager->isPlaying());
    // Switching the object and switching the component both stop the sound, so each way is tried
    // separately.
    eager->gameObject()->SetActive(true);
    EXPECT_TRUE(eager->isPlaying()) << "play on awake starts again on each enable";
    eager->SetEnabled(false);
    EXPECT_FALSE(eager->isPlaying());

    // A copy is a new source: it starts on its own enable and does not share the original's sound.
    GameObject* templ = World::CreateTemplate("speakerTemplate");
    // playOnAwake is left unset here, so the copy playing below also shows that it is on by
    // default. The template itself stays silent because it is never enabled in the world.
    auto* templateSource = templ->AddComponent<AudioSource>();
    templateSource->clip = clip;
    EXPECT_FALSE(templateSource->isPlaying());
    GameObject* copy = World::Instantiate(templ, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(templateSource->isPlaying());

    quiet->SetEnabled(false);
    // Play on a disabled source is refused with a log message naming its object; it is not kept
    // for the next enable.
    quiet->Play();
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_TRUE(Log::Contains("AUDIO: cannot play on a disabled AudioSource of 'speaker'"));
}

TEST_F(AudioTest, OneShotsOverlapWithoutChangingTheClip) {
    AudioClipRef music = AudioClip::Create("music", 1.0f);
    AudioClipRef beep = AudioClip::Create("beep", 0.3f);
    AudioSource* source = Source(nullptr);
    source->PlayOneShot(beep);
    source->PlayOneShot(beep, 0.5f);
    // A source counts as playing while one-shots sound, even with no clip set.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, nullptr);
    // The cast relies on the headless backend being the installed one, since these counts are not
    // part of the common interface.
    auto& headless = static_cast<HeadlessAudioBackend&>(AudioBackend::Current());
    EXPECT_EQ(headless.OneShotsPlaying(*source), 2);
    Engine::Tick(0.2);
    source->clip = music;
    source->Play();
    EXPECT_EQ(headless.CurrentClip(*source), music);
    EXPECT_EQ(headless.OneShotsPlaying(*source), 2) << "Play keeps the one-shots";
    // At 0.4 s both 0.3 s beeps are over, while the music started at 0.2 s is still running. The
    // next tick brings the music to 1.1 s, past its length of 1 s.
    Engine::Tick(0.2);
    EXPECT_EQ(headless.OneShotsPlaying(*source), 0);
    EXPECT_TRUE(source->isPlaying());
    Engine::Tick(0.9);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(nullptr);
    EXPECT_TRUE(Log::Contains("AUDIO: PlayOneShot without a clip on 'speaker'"));
    source->clip = nullptr;
    source->Play();  // no clip: nothing to play
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, TheMasterVolumeScalesSourcesThatDoNotIgnoreIt) {
    struct Case {
        float volume;
        bool mute;
        bool ignoreListener;
        float master;
        float heard;
    };
    // Volume and master are each held to 0 to 1 before they are multiplied: 1.7 with a master of
    // 0.5 gives 1 × 0.5 = 0.5, and a master of 3 counts as 1. Mute gives 0, and ignoring the
    // listener leaves the master out, so 0.5 is heard even with a master of 0.
    const Case cases[] = {
        {1.0f, false, false, 1.0f, 1.0f}, {0.5f, false, false, 0.5f, 0.25f}, {0.5f, false, true, 0.0f, 0.5f},
        {0.8f, true, false, 1.0f, 0.0f},  {1.7f, false, false, 0.5f, 0.5f},  {-1.0f, false, true, 1.0f, 0.0f},
        {1.0f, false, false, 3.0f, 1.0f}, {1.0f, false, false, -2.0f, 0.0f},
    };
    AudioSource* source = Source(nullptr);
    for (const Case& c : cases) {
        source->volume = c.volume;
        source->mute = c.mute;
        source->ignoreListenerVolume = c.ignoreListener;
        AudioListener::SetVolume(c.master);
        EXPECT_FLOAT_EQ(source->effectiveVolume(), c.heard) << c.volume << " " << c.master;
    }
    // NaN is stored as 0, so a bad value silences the game instead of spreading into the volume of
    // its sources.
    AudioListener::SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // Resetting the backend also puts the master volume back to 1.
    AudioBackend::Reset();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, TheActiveListenerIsTheFirstEnabledOne) {
    EXPECT_EQ(AudioListener::active(), nullptr);
    auto* first = World::CreateGameObject("camera")->AddComponent<AudioListener>();
    auto* second = World::CreateGameObject("other")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(AudioListener::active(), second);
    // The first listener is still inactive, so with the second one gone none is left. The
    // immediate form is needed because the check follows without a frame in between.
    World::DestroyImmediate(second->gameObject());
    EXPECT_EQ(AudioListener::active(), nullptr);
}

TEST_F(AudioTest, SynthesisedClipsKnowTheirLength) {
    std::vector<float> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(static_cast<float>(i) * 0.06f);
    AudioClipRef mono = AudioClip::FromSamples("tone", 44100, tone);
    // 22050 samples at 44100 per second last 0.5 s. The stereo clip has the same samples in two
    // channels, so 11025 per channel at 22050 per second give 0.5 s as well.
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);
    EXPECT_EQ(mono->frequency(), 44100);
    EXPECT_TRUE(mono->hasSamples());
    AudioClipRef stereo = AudioClip::FromSamples("wide", 22050, tone, 2);
    EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
    AudioClipRef broken = AudioClip::FromSamples("broken", 0, tone);
    EXPECT_TRUE(Log::Contains("AUDIO: clip 'broken' has sample rate 0"));
    // A rate of 0 cannot be divided by. The clip is still made, with the length it would have at
    // 44100, and the log names it.
    EXPECT_FLOAT_EQ(broken->length(), 0.5f);
    EXPECT_FLOAT_EQ(AudioClip::Create("negative", -3)->length(), 0.0f);

    AudioClip::Register(mono);
    EXPECT_EQ(AudioClip::Find("tone"), mono);
    AudioClip::Register(AudioClip::Create("tone", 2));
    EXPECT_FLOAT_EQ(AudioClip::Find("tone")->length(), 2.0f) << "a name registered again is replaced";
    EXPECT_EQ(AudioClip::Find("none"), nullptr);
}

TEST_F(AudioTest, DataFilesNameRegisteredClips) {
    // Clips are found by name while the data is read, so they have to be registered before the
    // load.
    AudioClip::Register(AudioClip::Create("menu", 30));
    auto result = SceneLoader::LoadObjects(nlohmann::json::parse(R"({"objects":[{"name":"BackgroundMusic",
        "components":[{"type":"AudioSource","clip":"menu","loop":true,"volume":0.4,"ignoreListenerVolume":true}]}]})"),
                                           "music.json", false);
    ASSERT_TRUE(result.ok) << result.error;
    auto* source = result.roots[0]->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip, AudioClip::Find("menu"));
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_TRUE(source->isPlaying()) << "play on awake saw the loaded clip";

    auto bad = SceneLoader::LoadObjects(
        nlohmann::json::parse(
            R"({"objects":[{"name":"S","components":[{"type":"AudioSource","clip":"mneu"}]}]})"),
        "bad.json", false);
    EXPECT_FALSE(bad.ok);
    // A misspelt clip fails the load instead of giving a silent source, and the error leads from
    // the file through object and component to the field.
    EXPECT_NE(bad.error.find("bad.json: object 'S', AudioSource field 'clip': unknown audio clip 'mneu'"),
              std::string::npos)
        << bad.error;
}

// Counts what the sources ask of the backend, in order.
class RecordingBackend : public AudioBackend {
  public:
    // The log is held by reference and belongs to the test, so it must outlive this backend.
    explicit RecordingBackend(std::vector<std::string>& log) : log_(log) {}
    void Play(const AudioSource&, AudioClipRef clip) override { log_.push_back("play " + clip->name()); }
    void PlayOneShot(const AudioSource&, AudioClipRef clip, float scale) override {
        // The scale is written as whole tenths, so 0.5 appears as 5 and the expected text needs no
        // decimals.
        log_.push_back("oneshot " + clip->name() + " " + std::to_string(static_cast<int>(scale * 10)));
    }
    void Stop(const AudioSource&) override { log_.push_back("stop"); }
    // The fixed answers here and in PlaybackTime differ from what a stopped or fresh source would
    // report, so a source that kept its own state would be noticed.
    bool IsPlaying(const AudioSource&) const override { return true; }
    float PlaybackTime(const AudioSource&) const override { return 1.5f; }
    void Release(const AudioSource&) override { log_.push_back("release"); }

  private:
    std::vector<std::string>& log_;
};

TEST_F(AudioTest, SourcesTalkToTheInstalledBackend) {
    std::vector<std::string> log;
    AudioBackend::Install(std::make_unique<RecordingBackend>(log));
    AudioSource* source = Source(AudioClip::Create("horn", 1), true);
    source->PlayOneShot(AudioClip::Create("click", 0.1f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.5f);
    source->SetEnabled(false);
    World::DestroyImmediate(source->gameObject());
    // Destroying the source adds a release but no second stop, because it had already been
    // disabled.
    EXPECT_EQ(log, (std::vector<std::string>{"play horn", "oneshot click 5", "stop", "release"}));
    // Installing null brings back the headless backend. It also removes the recording one before
    // the log it writes to goes out of scope.
    AudioBackend::Install(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessAudioBackend*>(&AudioBackend::Current()), nullptr);
}

}  // namespace
}  // namespace td::engine
