#include <cmath>
#include <map>
#include <string>

#include "core/GameControl.h"
#include "engine/ui/Text.h"
#include "interface/FeelFixture.h"
#include "interface/UIHUDButton.h"
#include "interface/UIWaveInfo.h"
#include "waves/WavePreview.h"

namespace td::test {
namespace {

class WaveInfoTest : public FeelFixture {
  protected:
    static std::map<std::string, int> Previewed() {
        std::map<std::string, int> out;
        for (const UIWaveInfo::Shown& entry : UIWaveInfo::instance->shown) out[entry.creep] += entry.count;
        return out;
    }
    static const UIWaveInfo::Shown* Entry(const std::string& creep) {
        for (const UIWaveInfo::Shown& entry : UIWaveInfo::instance->shown)
            if (entry.creep == creep) return &entry;
        return nullptr;
    }
    // Plays the level's first waves without towers, starting each one from the Spawn button:
    // before each, the preview must list what the wave then releases.
    void ExpectPreviewsMatchTheWaves(int waves) {
        ASSERT_NE(UIWaveInfo::instance.get(), nullptr);
        GameControl::instance->life = 10000;
        SpawnCounter counter;
        for (int wave = 0; wave < waves; ++wave) {
            SCOPED_TRACE("wave " + std::to_string(wave + 1));
            Frames(1);
            ASSERT_TRUE(UIWaveInfo::instance->IsShowing()) << "the next wave is shown before it starts";
            const std::map<std::string, int> previewed = Previewed();
            ASSERT_FALSE(previewed.empty());
            UIHUDButton::instance->OnSpawnButton();
            ASSERT_EQ(SpawnManager::GetCurrentWaveIndex(), wave);
            for (int frame = 0;
                 frame < 3000 && !SpawnManager::instance
                                      ->waveList[static_cast<std::size_t>(
                                          SpawnManager::instance->GetListIndexFromWaveIndex(wave))]
                                      .spawned;
                 ++frame)
                Frames(1);
            EXPECT_EQ(counter.byWave[wave], previewed);
        }
    }
};

TEST_F(WaveInfoTest, TheFirstWaveCountsDownAndThePreviewShowsWhatEachWaveBrings) {
    Load("Demo_Linear");
    const UIWaveInfo* info = UIWaveInfo::instance.get();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsShowing());
    const float left = SpawnManager::GetTimeToAutoStart();
    ASSERT_GT(left, 19.0f) << "the level starts its first wave by itself after 20 seconds";
    EXPECT_EQ(info->countdownLabel->text, "Wave 1 in " + std::to_string(static_cast<int>(std::ceil(left))));
    Frames(250);  // five seconds
    EXPECT_EQ(info->countdownLabel->text,
              "Wave 1 in " + std::to_string(static_cast<int>(std::ceil(SpawnManager::GetTimeToAutoStart()))));
    EXPECT_LT(SpawnManager::GetTimeToAutoStart(), 15.1f);
    ExpectPreviewsMatchTheWaves(4);

    // Wave 5 sends bats (fliers) and wardens (shielded) with grunts; the preview marks them.
    Frames(1);
    const UIWaveInfo::Shown* bat = Entry("Bat");
    const UIWaveInfo::Shown* warden = Entry("Warden");
    const UIWaveInfo::Shown* grunt = Entry("Grunt");
    ASSERT_TRUE(bat && warden && grunt) << "wave 5 shows its three kinds";
    EXPECT_TRUE(bat->flying);
    EXPECT_FALSE(bat->armoured);
    EXPECT_TRUE(warden->armoured) << "a shield counts as armour";
    EXPECT_FALSE(grunt->flying || grunt->armoured || grunt->boss);
}

// Creeps that cost five life or more if they get through are the bosses: the brood mother of
// wave 8 and the colossus of wave 10; the brutes beside them are armoured, not bosses.
TEST_F(WaveInfoTest, PreviewMarksBosses) {
    Load("Demo_Linear");
    const auto kinds = [](int wave) {
        std::map<std::string, WavePreview::Entry> out;
        for (const WavePreview::Entry& e :
             WavePreview::Of(SpawnManager::instance->waveList[static_cast<std::size_t>(wave)]).entries)
            out[e.creep->unitName] = e;
        return out;
    };
    const auto eighth = kinds(7);
    EXPECT_TRUE(eighth.at("Broodmother").boss);
    EXPECT_FALSE(eighth.at("Brute").boss);
    EXPECT_TRUE(eighth.at("Brute").armoured);
    EXPECT_TRUE(kinds(9).at("Colossus").boss);
}

// Endless levels make their waves one ahead: the preview shows the generated wave that then
// comes.
TEST_F(WaveInfoTest, EndlessModeShowsTheGeneratedNextWave) {
    Load("Demo_Platform");
    ASSERT_TRUE(SpawnManager::IsEndlessMode());
    ExpectPreviewsMatchTheWaves(3);
}

}  // namespace
}  // namespace td::test
