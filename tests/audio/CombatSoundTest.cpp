#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/GameSounds.h"
#include "combat/ShootObject.h"
#include "core/GameControl.h"
#include "economy/ObjectPoolManager.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Resources.h"
#include "interface/FeelFixture.h"

namespace td::test {
namespace {

// The headless backend's timing, with every voice started written down.
class RecordingBackend : public engine::HeadlessAudioBackend {
  public:
    void Play(const engine::AudioSource& source, engine::AudioClipRef clip) override {
        started.push_back(clip->name());
        HeadlessAudioBackend::Play(source, clip);
    }
    std::vector<std::string> started;
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : started) n += s == name ? 1 : 0;
        return n;
    }
};

class CombatSoundTest : public FeelFixture {
  protected:
    void SetUp() override {
        FeelFixture::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        recorder = backend.get();
        engine::AudioBackend::Install(std::move(backend));
    }
    // Voices started since `mark` that are combat sounds.
    int CombatVoicesSince(std::size_t mark) const {
        int n = 0;
        for (std::size_t i = mark; i < recorder->started.size(); ++i)
            n += recorder->started[i].rfind("sfx_fire_", 0) == 0 ||
                         recorder->started[i].rfind("sfx_hit_", 0) == 0 ||
                         recorder->started[i].rfind("sfx_death_", 0) == 0
                     ? 1
                     : 0;
        return n;
    }
    RecordingBackend* recorder = nullptr;
};

// Cannons on the first level and its first wave: their shots are heard firing and hitting, and
// the grunts they kill are heard dying (a small creep's death).
TEST_F(CombatSoundTest, FiringHittingAndDyingAreHeard) {
    Load("Demo_Linear");
    for (float z : {12.0f, 9.0f, 6.0f, 3.0f}) {
        ASSERT_NE(BuildNear(0, {-2.5f, 0, z}), nullptr);
        ASSERT_NE(BuildNear(0, {2.5f, 0, z}), nullptr);
    }
    int kills = 0;
    Subscription sub(Vorn::onCreepKilledE, Vorn::onCreepKilledE.Subscribe(
                                               [&](UnitCreep*, const std::vector<int>&) { kills += 1; }));
    SpawnManager::Spawn();
    for (int frame = 0; frame < 1500 && kills == 0; ++frame) Frames(1);
    ASSERT_GT(kills, 0);
    EXPECT_GT(recorder->Count(GameSounds::FireClip(_AttackKind::Projectile)), 0);
    EXPECT_GT(recorder->Count(GameSounds::HitClip(_AttackKind::Projectile)), 0);
    EXPECT_EQ(recorder->Count(GameSounds::DeathClip(GameSounds::SizeClass(0.25f))), 1)
        << "the grunt's death, a small creep's";
    EXPECT_EQ(GameSounds::SizeClass(0.25f), 0);
    EXPECT_EQ(recorder->Count("sfx_death_large"), 0);
}

// A hundred shots leave in the same frame: they start no more voices than the limit, one clip
// plays once, the event sounds still find a source, and the clip is heard again a moment later.
TEST_F(CombatSoundTest, AHundredTowersFiringInOneFrameStartNoMoreVoicesThanTheLimit) {
    Load("Demo_Linear");
    SpawnManager::Spawn();
    for (int frame = 0; frame < 200 && SpawnManager::GetActiveUnitList().empty(); ++frame) Frames(1);
    ASSERT_FALSE(SpawnManager::GetActiveUnitList().empty());
    Unit* target = SpawnManager::GetActiveUnitList().front().get();
    engine::GameObject* bullet = engine::Resources::Load("prefabs/Bullet");
    ASSERT_NE(bullet, nullptr);

    std::size_t mark = recorder->started.size();
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 muzzle(static_cast<float>(i % 10) - 5.0f, 1.0f, static_cast<float>(i / 10) - 5.0f);
        engine::GameObject* shot = ObjectPoolManager::Spawn(bullet, muzzle, glm::quat(1, 0, 0, 0));
        shot->GetComponent<ShootObject>()->InitShoot(target, shot->transform());
    }
    EXPECT_EQ(recorder->Count(GameSounds::FireClip(_AttackKind::Projectile)), 1)
        << "one shot sound for the volley, not a hundred";
    EXPECT_LE(CombatVoicesSince(mark), AudioManager::kCombatVoices);

    // Every kind at once: still within the limit, and the level's own sounds are not crowded out.
    mark = recorder->started.size();
    for (int i = 0; i < 100; ++i)
        Vorn::OnAttackFired(static_cast<_AttackKind>(i % 6), glm::vec3(static_cast<float>(i), 0, 0));
    const int voices = CombatVoicesSince(mark);
    EXPECT_GT(voices, 1) << "different kinds sound different";
    EXPECT_LE(voices, AudioManager::kCombatVoices);
    int playing = 0;
    for (const auto& source : AudioManager::instance->audioSourceList) {
        const auto clip = recorder->CurrentClip(*source);
        if (source->isPlaying() && clip && clip->name().rfind("sfx_", 0) == 0 &&
            (clip->name().find("_fire_") != std::string::npos ||
             clip->name().find("_hit_") != std::string::npos))
            playing += 1;
    }
    EXPECT_LE(playing, AudioManager::kCombatVoices) << "combat sounds playing at once";
    AudioManager::OnInvalidAction();
    EXPECT_EQ(recorder->started.back(), "sfx_invalid_action");

    Frames(30);  // the volley has died away
    mark = recorder->started.size();
    Vorn::OnAttackFired(_AttackKind::Lightning, glm::vec3(0.0f));
    EXPECT_EQ(CombatVoicesSince(mark), 1) << "after the gap the clip plays again";
}

}  // namespace
}  // namespace td::test
