/*
 * Checks the table of quality levels, their names, and how a player's choice travels through the
 * preferences store. Set changes the level for this run alone, while Choose also writes its name
 * under kPrefsKey, from where Saved reads it back. Level, preferences and log are shared by the
 * whole process, so the fixture puts them back around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GraphicsQuality.h"

namespace td::engine {
namespace {

namespace fs = std::filesystem;

class GraphicsQualityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's in this buffer, so the folder is read from
        // pattern only after the call.
        std::string pattern = (fs::temp_directory_path() / "td-quality-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        Log::SetQuiet(true);
        Log::Clear();
        // The store lies in a folder of the test's own, so no test sees another's saved choice.
        Prefs::SetStorePath(folder_ / "prefs.json");
        GraphicsQuality::Reset();
    }
    void TearDown() override {
        Prefs::SetStorePath({});
        Log::SetQuiet(false);
        Log::Clear();
        GraphicsQuality::Reset();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(GraphicsQualityTest, EachLevelSaysWhatADeviceMaySpend) {
    EXPECT_EQ(GraphicsQuality::For(QualityLevel::High), (RenderQuality{true, 4}));
    EXPECT_EQ(GraphicsQuality::For(QualityLevel::Low), (RenderQuality{false, 0}));
    for (QualityLevel level : {QualityLevel::High, QualityLevel::Low})
        EXPECT_EQ(GraphicsQuality::Parse(GraphicsQuality::Name(level)), level);
    // Names must match exactly: a capital, a trailing space or a number is refused.
    for (const char* name : {"", "High", "medium", "low ", "1"})
        EXPECT_FALSE(GraphicsQuality::Parse(name).has_value()) << name;
}

TEST_F(GraphicsQualityTest, APlayersChoiceIsSavedAndReadBackOnTheNextStart) {
    EXPECT_FALSE(GraphicsQuality::Saved().has_value()) << "nothing chosen yet";
    GraphicsQuality::Set(QualityLevel::Low);
    EXPECT_FALSE(GraphicsQuality::Saved().has_value()) << "a level set for this run is not saved";

    GraphicsQuality::Choose(QualityLevel::Low);
    EXPECT_EQ(GraphicsQuality::Level(), QualityLevel::Low);
    // Clears the running level, so Saved cannot take its answer from there.
    GraphicsQuality::Reset();
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString(GraphicsQuality::kPrefsKey), "low");
    EXPECT_EQ(GraphicsQuality::Saved(), QualityLevel::Low);
    GraphicsQuality::Choose(QualityLevel::High);
    Prefs::Reload();
    EXPECT_EQ(GraphicsQuality::Saved(), QualityLevel::High);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(GraphicsQualityTest, ASavedValueThatIsNoLevelIsReportedAndIgnored) {
    Prefs::SetString(GraphicsQuality::kPrefsKey, "ultra");
    EXPECT_FALSE(GraphicsQuality::Saved().has_value());
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_NE(Log::Entries().front().text.find("graphics_quality 'ultra'"), std::string::npos)
        << Log::Entries().front().text;

    // Emptied so that the count below covers the wrongly typed value alone.
    Log::Clear();
    Prefs::SetInt(GraphicsQuality::kPrefsKey, 1);
    EXPECT_FALSE(GraphicsQuality::Saved().has_value());
    EXPECT_EQ(Log::Entries().size(), 1u);
}

}  // namespace
}  // namespace td::engine
