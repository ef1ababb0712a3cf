#include <string>

#include "bots/Bot.h"
#include "bots/ContentFixture.h"
#include "bots/LevelRunner.h"

namespace td::test {
namespace {

// Whole levels played headless by the scripted players. The runs here use a few seeds; the
// counts over twenty seeds come from `td sim` in a Release build.
class LevelPlayTest : public ContentTest {
  protected:
    static LevelRunner::Result Play(const std::string& scene, const std::string& bot, std::uint64_t seed,
                                    int waves = 0) {
        LevelRunner::Options o;
        o.scene = scene;
        o.bot = bot;
        o.seed = seed;
        o.waves = waves;
        return LevelRunner::Run(o);
    }
};

TEST_F(LevelPlayTest, WithoutAPlayerEveryLevelIsLost) {
    for (const DemoLevel& level : DemoLevels()) {
        SCOPED_TRACE(level.scene);
        const LevelRunner::Result r = Play(level.scene, "none", 1);
        EXPECT_EQ(r.outcome, LevelRunner::Outcome::Lost) << LevelRunner::OutcomeName(r.outcome);
        EXPECT_EQ(r.life, 0);
        EXPECT_EQ(r.towersBuilt, 0);
        EXPECT_EQ(r.creepsKilled, 0) << "nothing shoots";
        EXPECT_GT(r.creepsReached, 0);
        EXPECT_TRUE(r.loadWarnings.empty()) << r.loadWarnings.front();
    }
}

TEST_F(LevelPlayTest, TheBasicBotWinsTheLinearLevels) {
    struct Case {
        const char* scene;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{"Demo_Linear", 1}, Case{"Demo_Linear", 2}, Case{"Demo_LinearLoop", 3}}) {
        SCOPED_TRACE(std::string(c.scene) + " seed " + std::to_string(c.seed));
        const LevelRunner::Result r = Play(c.scene, "basic", c.seed);
        EXPECT_EQ(r.outcome, LevelRunner::Outcome::Won) << LevelRunner::OutcomeName(r.outcome);
        EXPECT_EQ(r.wavesCleared, r.wavesTotal);
        EXPECT_GT(r.life, 0);
        EXPECT_GT(r.towersBuilt, 5);
        EXPECT_GT(r.towersUpgraded, 0);
        EXPECT_GT(r.abilitiesUsed, 0);
        EXPECT_GT(r.wavesCalled, 0);
        EXPECT_EQ(r.creepsKilled + r.creepsReached, r.creepsSpawned)
            << "every creep left play one way or the other";
        // A creep whose route is re-planned twice in one frame (a conversion frees its node and
        // builds on it again) may find its point index past its new route; it puts itself back
        // on the route with this warning. Nothing else may be logged.
        for (const std::string& line : r.runWarningSamples)
            EXPECT_NE(line.find("subWpIdx exceed subpath length?"), std::string::npos) << line;
    }
}

// The bot's walls and towers on the open grid make the creeps walk much farther.
TEST_F(LevelPlayTest, BuildsOnTheLoopGridLengthenTheRoute) {
    const LevelRunner::Result r = Play("Demo_LinearLoop", "basic", 4, 4);
    EXPECT_EQ(r.outcome, LevelRunner::Outcome::Survived);
    EXPECT_NEAR(r.routeLengthStart, 43.07f, 0.01f) << "straight across the grid";
    EXPECT_GT(r.routeLengthEnd, r.routeLengthStart + 20);
}

TEST_F(LevelPlayTest, TheBasicBotHoldsTenWavesOfTheEndlessLevel) {
    const LevelRunner::Result r = Play("Demo_Platform", "basic", 1, 10);
    EXPECT_EQ(r.outcome, LevelRunner::Outcome::Survived) << LevelRunner::OutcomeName(r.outcome);
    EXPECT_TRUE(r.endless);
    EXPECT_GE(r.wavesCleared, 10);
    EXPECT_GT(r.life, 0);
}

// Generated waves, random rolls and the bot's choices: the same seed plays the same game.
TEST_F(LevelPlayTest, ASeededRunIsRepeatable) {
    const LevelRunner::Result a = Play("Demo_BranchingPath", "basic", 11, 5);
    const LevelRunner::Result b = Play("Demo_BranchingPath", "basic", 11, 5);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.resources, b.resources);
    EXPECT_EQ(a.creepsSpawned, b.creepsSpawned);
    EXPECT_EQ(a.creepsKilled, b.creepsKilled);
    EXPECT_EQ(a.towersBuilt, b.towersBuilt);
    EXPECT_EQ(a.towersUpgraded, b.towersUpgraded);
    EXPECT_EQ(a.abilitiesUsed, b.abilitiesUsed);
    EXPECT_EQ(a.routeLengthEnd, b.routeLengthEnd);
    EXPECT_GT(a.creepsKilled, 0);
}

TEST_F(LevelPlayTest, UnknownBotsAndScenesAreRefusedWithAReason) {
    LevelRunner::Result r = Play("Demo_Linear", "nobody", 1);
    EXPECT_EQ(r.outcome, LevelRunner::Outcome::NotLoaded);
    EXPECT_EQ(r.error, "unknown bot 'nobody'");
    r = Play("Demo_Nowhere", "none", 1);
    EXPECT_EQ(r.outcome, LevelRunner::Outcome::NotLoaded);
    EXPECT_NE(r.error.find("unknown scene 'Demo_Nowhere'"), std::string::npos) << r.error;
    EXPECT_EQ(Bot::Names(), (std::vector<std::string>{"none", "basic"}));
}

}  // namespace
}  // namespace td::test
