/*
 * Exercises AudioManager through its static calls and reads back what its pool of sources is
 * doing. MakeManager puts a manager into the world, a sound is asked for directly or by raising an
 * event, and Playing lists the clips now running. Only the first live manager becomes
 * AudioManager::instance, so tests that go through several in turn destroy each one before making
 * the next. The last two tests come in from outside, through GameControl and SoundSwitch, and
 * share the stored "sound_on" key and the listener volume with the pool.
 */
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/GameControl.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/Transform.h"
#include "frontend/SoundSwitch.h"
#include "interface/ScreenFixture.h"

namespace td::test {
namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::Prefs;

class AudioManagerTest : public ScreenFixture {
  protected:
    // The object is placed before the component is added, because the pool is already built when
    // AddComponent returns and its sources are expected at this position. The world holds the
    // object, so the pointer is good only until that object is destroyed.
    static AudioManager* MakeManager(glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject* obj = engine::World::CreateGameObject("AudioManager");
        obj->transform()->SetPosition(at);
        return obj->AddComponent<AudioManager>();
    }
    // Every clip the pool is playing now.
    std::vector<std::string> Playing(const AudioManager* am) const {
        std::vector<std::string> out;
        // Names come out in pool order, one for each playing source, so one clip on twenty sources
        // gives twenty entries. CurrentClip is dereferenced, which is why isPlaying is asked
        // first.
        for (const auto& ref : am->audioSourceList)
            if (ref->isPlaying()) out.push_back(audio->CurrentClip(*ref)->name());
        return out;
    }
};

TEST_F(AudioManagerTest, PoolOfTwentySourcesTakesItsVolumeFromTheSoundSetting) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        float volume;
    };
    for (const Case& c :
         {Case{"sound off", 0, 0.0f}, Case{"sound on", 1, 1.0f}, Case{"first start", -1, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // Without this, "first start" would find the 1 stored by "sound on" and pass without ever
        // trying a missing key.
        Prefs::DeleteAll();
        if (c.stored >= 0) Prefs::SetInt("sound_on", c.stored);
        // The setting has to be stored by now: the volumes are checked with no frame run in
        // between.
        AudioManager* am = MakeManager({4, 0, 2});
        ASSERT_EQ(am->audioSourceList.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            const AudioSource* source = am->audioSourceList[static_cast<std::size_t>(i)].get();
            // Names count from 1 and the list from 0, so entry 0 is "AudioSource1" and entry 19 is
            // "AudioSource20".
            EXPECT_EQ(source->gameObject()->name, "AudioSource" + std::to_string(i + 1));
            EXPECT_EQ(source->transform()->parent(), am->transform());
            EXPECT_EQ(source->transform()->position(), glm::vec3(4, 0, 2));
            EXPECT_FALSE(source->playOnAwake);
            EXPECT_FALSE(source->loop);
            EXPECT_EQ(source->volume, c.volume);
        }
        // The next case needs this manager gone at once, since a manager made beside a live one
        // gets no sources.
        engine::World::DestroyImmediate(am->gameObject());
    }
}

TEST_F(AudioManagerTest, ASecondManagerMakesNoSourcesAndPlaysNothing) {
    AudioManager* first = MakeManager();
    AudioManager* second = MakeManager();
    EXPECT_EQ(AudioManager::instance.get(), first);
    EXPECT_TRUE(second->audioSourceList.empty());
    EXPECT_FALSE(second->enabled());
}

TEST_F(AudioManagerTest, SoundsTakeTheFirstFreeSourceAndTheTwentyFirstCutsOffTheFirst) {
    AudioManager* am = MakeManager();
    const AudioClipRef a = AudioClip::Create("a", 5.0f);
    const AudioClipRef b = AudioClip::Create("b", 5.0f);
    // No frame runs between the calls, so no clip can end and call i lands on source i. That is
    // why source 7 is expected at x = 7.
    for (int i = 0; i < 20; ++i) AudioManager::PlaySound(a, glm::vec3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(Playing(am).size(), 20u);
    EXPECT_EQ(am->audioSourceList[7]->transform()->position(), glm::vec3(7, 0, 0)) << "placed where asked";
    // With no source free, the pool falls back to entry 0, replaces its clip and moves it; the
    // other nineteen play on.
    AudioManager::PlaySound(b, {1, 2, 3});
    EXPECT_EQ(audio->CurrentClip(*am->audioSourceList[0])->name(), "b");
    EXPECT_EQ(am->audioSourceList[0]->transform()->position(), glm::vec3(1, 2, 3));
    for (std::size_t i = 1; i < 20; ++i) EXPECT_EQ(audio->CurrentClip(*am->audioSourceList[i])->name(), "a");

    // Once source 3 is done, it is the first free one again.
    am->audioSourceList[3]->Stop();
    // Sources 0 to 2 are still busy, so the search passes them and stops at 3.
    AudioManager::PlaySound(b, {});
    EXPECT_EQ(audio->CurrentClip(*am->audioSourceList[3])->name(), "b");
    AudioManager::PlaySound(nullptr, {});  // a missing clip plays nothing
    // All twenty are busy again here, so a null clip treated as a sound would have cut off source
    // 0.
    EXPECT_EQ(audio->CurrentClip(*am->audioSourceList[0])->name(), "b");
}

TEST_F(AudioManagerTest, EachEventPlaysItsOwnClipAtTheOriginAndAMissingClipNothing) {
    using Clip = AudioClipRef AudioManager::*;
    struct Case {
        const char* name;
        Clip clip;
        void (*raise)();
    };
    // Each name labels the failure trace and is also given to the clip put into that field, so the
    // name of the playing clip tells which field the event used.
    const std::vector<Case> cases = {
        {"playerWon", &AudioManager::playerWon, &AudioManager::OnPlayerWon},
        {"playerLost", &AudioManager::playerLost, &AudioManager::OnPlayerLost},
        {"lostLife", &AudioManager::lostLife, &AudioManager::OnLostLife},
        {"newWave", &AudioManager::newWave, &AudioManager::OnNewWave},
        {"waveCleared", &AudioManager::waveCleared, &AudioManager::OnWaveCleared},
        {"buildStart", &AudioManager::buildStart, &AudioManager::OnBuildStart},
        {"buildComplete", &AudioManager::buildComplete, &AudioManager::OnBuildComplete},
        {"upgradeStart", &AudioManager::upgradeStart, &AudioManager::OnUpgradeStart},
        {"upgradeComplete", &AudioManager::upgradeComplete, &AudioManager::OnUpgradeComplete},
        {"towerSold", &AudioManager::towerSold, &AudioManager::OnTowerSold},
        {"perkPurchased", &AudioManager::perkPurchased, &AudioManager::OnPerkPurchased},
        {"invalidAction", &AudioManager::invalidAction, &AudioManager::OnInvalidAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This holds on every pass, because the manager of the previous case was destroyed at the
        // end of its pass.
        c.raise();  // without a manager: nothing, and no crash
        AudioManager* am = MakeManager({5, 5, 5});
        EXPECT_NE(am->*c.clip, nullptr) << "the game's own clip by default";
        // All fields are emptied, not just the one under test, so an event that reads a wrong
        // field stays silent too.
        for (const Case& other : cases) am->*other.clip = nullptr;
        c.raise();
        EXPECT_TRUE(Playing(am).empty()) << "no clip set";
        for (const Case& other : cases) am->*other.clip = AudioClip::Create(other.name, 1.0f);
        // The source is moved away first and the manager stands at (5, 5, 5), so the origin can
        // only come from the event placing the source there.
        am->audioSourceList[0]->transform()->SetPosition({9, 9, 9});
        c.raise();
        // Comparing the whole list also proves that the event started no second sound.
        EXPECT_EQ(Playing(am), std::vector<std::string>{c.name});
        EXPECT_EQ(am->audioSourceList[0]->transform()->position(), glm::vec3(0.0f));
        engine::World::DestroyImmediate(am->gameObject());
    }
}

TEST_F(AudioManagerTest, ARefusedActionSoundsTheInvalidActionClip) {
    AudioManager* am = MakeManager();
    ASSERT_NE(am->invalidAction, nullptr) << "the game's clips are in the library";
    EXPECT_EQ(am->invalidAction->name(), "sfx_invalid_action");
    ASSERT_TRUE(am->invalidAction->hasSamples());
    // Going through GameControl instead of AudioManager::OnInvalidAction checks the link between
    // the two.
    GameControl::InvalidAction("Insufficient Resources");
    EXPECT_EQ(Playing(am), std::vector<std::string>{"sfx_invalid_action"});
}

TEST_F(AudioManagerTest, TheSoundSwitchSilencesEverythingAndIsRememberedAcrossRuns) {
    engine::GameObject* obj = engine::World::CreateGameObject("SoundSwitch");
    obj->AddComponent<engine::Button>();
    auto* toggle = obj->AddComponent<SoundSwitch>();
    // With music false the switch works on "sound_on" and the listener volume.
    toggle->music = false;
    Frames(1);
    ASSERT_TRUE(toggle->IsOn());

    toggle->Toggle();
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f) << "silenced at once";
    Prefs::Reload();  // the next run of the program reads the same store
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 0);

    // A level started afterwards makes its pool silent, so whatever it plays is not heard.
    AudioManager* am = MakeManager();
    am->newWave = AudioClip::Create("wave", 1.0f);
    AudioManager::OnNewWave();
    // The source does play; the silence comes from its volume, not from a refused sound.
    ASSERT_TRUE(am->audioSourceList[0]->isPlaying());
    EXPECT_EQ(am->audioSourceList[0]->effectiveVolume(), 0.0f);
    // Raising the listener volume by hand leaves the pool's own volume as the only thing that can
    // keep the result at 0.
    engine::AudioListener::SetVolume(1.0f);
    EXPECT_EQ(am->audioSourceList[0]->effectiveVolume(), 0.0f) << "the pool's own volume is 0 as well";

    toggle->Toggle();
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace td::test
