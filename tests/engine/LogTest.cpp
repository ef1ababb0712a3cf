/*
 * Tests where a log message goes: into a bounded list of entries, and out to standard error or to
 * an installed sink. The log's state is static and carries over between tests, so the fixture
 * clears the entries and puts the sink and quiet setting back afterwards. Tests that check output
 * capture standard error around the calls, and the capture must be read before another one begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace td::engine {
namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override {
        // A null sink sends output to standard error again. It also drops a test's lambda, whose
        // captured locals no longer exist by now.
        Log::SetSink(nullptr);
        Log::SetQuiet(false);
        Log::Clear();
    }
};

TEST_F(LogTest, EachLevelIsRecordedAndTaggedOnStandardError) {
    struct Case {
        void (*write)(std::string_view);
        Log::Level level;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {&Log::Info, Log::Level::Info, "AUDIO: music started", "INFO: AUDIO: music started\n"},
        {&Log::Warning, Log::Level::Warning, "WAVES: Prefab for sub-wave is unassigned",
         "WARNING: WAVES: Prefab for sub-wave is unassigned\n"},
        {&Log::Error, Log::Level::Error, "DATA: level file is missing",
         "ERROR: DATA: level file is missing\n"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        const std::string line = c.line;
        // Each round starts with no entries, so the size of 1 below counts just this round's
        // message.
        Log::Clear();
        ::testing::internal::CaptureStderr();
        c.write(text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
        const std::vector<Log::Entry> entries = Log::Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_EQ(entries[0].text, text);
    }
}

TEST_F(LogTest, KeepsOnlyTheLatestEntriesInOrder) {
    Log::SetQuiet(true);
    // Writing 44 more than fits pushes out entries 0 to 43, so the oldest survivor is entry 44
    // whatever the capacity is.
    const int total = static_cast<int>(Log::kCapacity) + 44;
    for (int i = 0; i < total; ++i) Log::Info("entry " + std::to_string(i));
    const std::vector<Log::Entry> entries = Log::Entries();
    ASSERT_EQ(entries.size(), Log::kCapacity);
    EXPECT_EQ(entries.front().text, "entry 44");
    EXPECT_EQ(entries.back().text, "entry " + std::to_string(total - 1));
    // Contains matches parts of a text, so "entry 430" would match as well. This check therefore
    // needs the total to stay at 430 or below, which means a capacity of at most 386.
    EXPECT_FALSE(Log::Contains("entry 43"));
    EXPECT_TRUE(Log::Contains("entry 44"));

    Log::Clear();
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_FALSE(Log::Contains("entry"));
}

TEST_F(LogTest, CountsEntriesContainingAText) {
    Log::SetQuiet(true);
    Log::Warning("PREFS: cannot read a");
    Log::Info("WAVES: started");
    Log::Error("PREFS: cannot save b");
    EXPECT_EQ(Log::CountContaining("PREFS:"), 2);
    EXPECT_EQ(Log::CountContaining("WAVES:"), 1);
    EXPECT_EQ(Log::CountContaining("TOWER:"), 0);
    EXPECT_EQ(Log::CountContaining(""), 3);
    EXPECT_TRUE(Log::Contains("save b"));
    EXPECT_FALSE(Log::Contains("save c"));
}

TEST_F(LogTest, QuietSilencesStandardErrorButStillRecords) {
    Log::SetQuiet(true);
    ::testing::internal::CaptureStderr();
    Log::Warning("UNIT: hidden");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Log::Contains("UNIT: hidden"));

    Log::SetQuiet(false);
    ::testing::internal::CaptureStderr();
    Log::Warning("UNIT: shown");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING: UNIT: shown\n");
}

TEST_F(LogTest, SinkReplacesStandardErrorUntilReset) {
    std::vector<std::pair<Log::Level, std::string>> received;
    // The sink receives the bare text without the level prefix. It stores a std::string because a
    // string_view does not own its characters.
    Log::SetSink(
        [&received](Log::Level level, std::string_view text) { received.emplace_back(level, text); });
    ::testing::internal::CaptureStderr();
    Log::Warning("A: one");
    Log::Error("B: two");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::make_pair(Log::Level::Warning, std::string("A: one")));
    EXPECT_EQ(received[1], std::make_pair(Log::Level::Error, std::string("B: two")));
    // A sink changes where output goes, not what is recorded.
    EXPECT_EQ(Log::Entries().size(), 2u);

    // Quiet is about standard error only: a sink a test installed keeps receiving.
    Log::SetQuiet(true);
    Log::Info("C: three");
    EXPECT_EQ(received.size(), 3u);

    Log::SetQuiet(false);
    Log::SetSink(nullptr);
    ::testing::internal::CaptureStderr();
    Log::Info("D: four");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "INFO: D: four\n");
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(LogTest, SinkMayReplaceItselfWhileRunning) {
    int calls = 0;
    Log::SetSink([&calls](Log::Level, std::string_view) {
        // Counting comes before the replacement, because replacing the sink may destroy this
        // lambda and its capture while it is still running. A log that held a non-recursive lock
        // during the call would hang in SetSink.
        ++calls;
        Log::SetSink([](Log::Level, std::string_view) {});
    });
    Log::Info("X: first");
    Log::Info("X: second");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace td::engine
