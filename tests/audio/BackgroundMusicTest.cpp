/*
 * Loads small menu scenes headlessly and checks which track the music player plays, how loud it is
 * and which player object survives. The tests reach the player through BackgroundMusic::Instance,
 * change stored preferences or load scenes, step frames, then read the volume and clip name. A
 * frame counts as 0.02 s of game time, so the frame counts below are really fade durations.
 */
#include <set>
#include <string>

#include "audio/BackgroundMusic.h"
#include "audio/MusicSilencer.h"
#include "engine/audio/AudioListener.h"
#include "engine/random/Random.h"
#include "interface/ScreenFixture.h"

namespace td::test {
namespace {

using engine::Prefs;
using engine::Time;

// Scenes of tests/data/menus: "Main" holds the music player (menu track "music_menu", battle
// tracks "music_battle_1" and "music_battle_2"); "Battle" holds another player with other clips;
// "LevelSelect" and "Level1" hold none.
class BackgroundMusicTest : public ScreenFixture {
  protected:
    BackgroundMusicTest() : ScreenFixture(TD_TEST_DATA_DIR "/menus") {}
    static void Load(const char* scene) {
        // A failed assertion here leaves only this helper, not the calling test, so tests check
        // for a null source themselves before using it.
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Frames(1);
    }
    static engine::AudioSource* Source() {
        BackgroundMusic* music = BackgroundMusic::Instance.get();
        return music ? music->m_audioSource.get() : nullptr;
    }
    // An empty string stands for both no player and a silent one, so a comparison with a track
    // name fails instead of dereferencing null.
    std::string Track() const {
        engine::AudioSource* source = Source();
        return source && source->isPlaying() ? audio->CurrentClip(*source)->name() : std::string();
    }
};

TEST_F(BackgroundMusicTest, StartsFromTheStoredSettings) {
    struct Case {
        int musicOn, soundOn;
        float musicVolume, masterVolume;
    };
    // With music_on at 0 the volume is 0 but the track must still be playing: the setting mutes
    // the music, it does not stop it.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{0, 1, 0, 1}, Case{1, 0, 1, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.musicOn) + std::to_string(c.soundOn));
        // The player outlives scene loads, so each case needs a new run for its settings to be
        // read at the start.
        FreshRun();
        Prefs::SetInt("music_on", c.musicOn);
        Prefs::SetInt("sound_on", c.soundOn);
        Load("Main");
        ASSERT_NE(Source(), nullptr);
        EXPECT_EQ(Source()->volume, c.musicVolume);
        EXPECT_EQ(engine::AudioListener::volume(), c.masterVolume);
        EXPECT_TRUE(Source()->ignoreListenerVolume) << "the sound switch leaves the music alone";
        EXPECT_EQ(Track(), "music_menu");
    }
}

TEST_F(BackgroundMusicTest, OnePlayerLastsTheRunAndPicksTheTrackOfEachScene) {
    Load("Main");
    BackgroundMusic* first = BackgroundMusic::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Track(), "music_menu");

    std::set<std::string> battleTracks;
    for (int seed = 0; seed < 12; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        Load("Level1");
        EXPECT_EQ(BackgroundMusic::Instance.get(), first) << "survives the load";
        const std::string track = Track();
        EXPECT_TRUE(track == "music_battle_1" || track == "music_battle_2") << track;
        battleTracks.insert(track);
        Load("LevelSelect");
        EXPECT_EQ(Track(), "music_menu");
    }
    EXPECT_EQ(battleTracks.size(), 2u) << "both battle tracks come up";

    // The pick leaves the game's shared generator alone: music never changes a seeded game.
    engine::Random::Seed(7);
    const float expected = engine::Random::Value();
    engine::Random::Seed(7);
    Load("Level1");
    // One draw made from the shared generator during the load would shift the sequence, and this
    // value would differ from the first one after seed 7.
    EXPECT_EQ(engine::Random::Value(), expected);

    // A scene with its own player: the first one stays and keeps its clips.
    Load("Battle");
    Frames(1);
    EXPECT_EQ(BackgroundMusic::Instance.get(), first);
    EXPECT_EQ(engine::World::FindObjectsOfType<BackgroundMusic>().size(), 1u) << "the copy removed itself";
    const std::string track = Track();
    EXPECT_TRUE(track == "music_battle_1" || track == "music_battle_2") << track;
}

TEST_F(BackgroundMusicTest, FadesFollowTheMusicSettingAndGameTime) {
    Load("Main");
    engine::AudioSource* source = Source();
    ASSERT_NE(source, nullptr);

    Prefs::SetInt("music_on", 0);
    // Full volume is set by hand so that a fade, if one ran, would show; 60 frames last 1.2 s,
    // longer than a whole fade.
    source->volume = 1.0f;
    BackgroundMusic::FadeOut();
    Frames(60);
    EXPECT_EQ(source->volume, 1.0f) << "music off: no fade";

    Prefs::SetInt("music_on", 1);
    BackgroundMusic::FadeOut();
    Frames(25);  // half a second
    // 25 frames are 0.5 s of a one-second fade, so 1.0 falls to about 0.5; the tolerance allows
    // about three frames of 0.02.
    EXPECT_NEAR(source->volume, 0.5f, 0.06f);

    // Paused: the fade holds where it is however long the pause lasts.
    Time::SetTimeScale(0.0f);
    const float held = source->volume;
    Frames(100);
    EXPECT_EQ(source->volume, held);
    Time::SetTimeScale(1.0f);
    // The 100 paused frames add nothing: 25 + 30 = 55 frames make 1.1 s, just past the end.
    Frames(30);
    EXPECT_EQ(source->volume, 0.0f) << "done about one second of game time after it began";

    BackgroundMusic::FadeIn();
    Frames(10);
    EXPECT_GT(source->volume, 0.1f);
    EXPECT_LT(source->volume, 0.35f);
    Frames(45);
    EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(BackgroundMusicTest, ASilencerFadesTheMusicOutWhileItLives) {
    Load("Main");
    engine::AudioSource* source = Source();
    ASSERT_NE(source, nullptr);
    engine::GameObject* cutScene = engine::World::CreateGameObject("CutScene");
    cutScene->AddComponent<MusicSilencer>();
    Frames(60);
    EXPECT_EQ(source->volume, 0.0f);
    // Removing the object that carries the silencer is enough to bring the music back; no FadeIn
    // call is made here.
    engine::World::Destroy(cutScene);
    Frames(60);
    EXPECT_EQ(source->volume, 1.0f);
}

}  // namespace
}  // namespace td::test
