#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace td::test {

// One headless test frame: the default fixed step, so every frame runs exactly one simulation step.
inline constexpr double kFrameSeconds = 0.02;

// Every case is a fresh run of the program: engine and game state reset before and after, data read
// from `dataRoot`, warnings kept in the log for the case to read but off standard error.
class ProcessTest : public ::testing::Test {
  protected:
    explicit ProcessTest(std::filesystem::path dataRoot = TD_DEFAULT_DATA_DIR)
        : dataRoot_(std::move(dataRoot)) {}

    void SetUp() override {
        ResetProcessState();
        engine::Resources::SetDataRoot(dataRoot_);
        engine::Log::SetQuiet(true);
        engine::Log::Clear();
    }
    void TearDown() override {
        ResetProcessState();
        if (!storePath_.empty()) {
            engine::Prefs::SetStorePath({});
            std::error_code ignored;
            std::filesystem::remove(storePath_, ignored);
        }
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        engine::Log::SetQuiet(false);
        engine::Log::Clear();
    }

    // A store file of this case alone, empty at the start and removed at the end: test binaries run
    // side by side, and a shared file would carry one case's progress into another.
    const std::filesystem::path& UseOwnStore(std::string_view prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        storePath_ = std::filesystem::path(TD_BINARY_DIR) / "test-home" /
                     (std::string(prefix) + "-" + info->test_suite_name() + "-" + info->name() + ".json");
        std::error_code ignored;
        std::filesystem::remove(storePath_, ignored);
        engine::Prefs::SetStorePath(storePath_);
        return storePath_;
    }
    const std::filesystem::path& StorePath() const { return storePath_; }

    // A new run of the program on the same data: process state as at start-up, the store read
    // again from its file.
    void RestartProgram() {
        ResetProcessState();
        engine::Resources::SetDataRoot(dataRoot_);
        engine::Prefs::Reload();
    }

    static void Frames(int count = 1, double frameSeconds = kFrameSeconds) {
        engine::Engine::Run(count, frameSeconds);
    }
    // Whole frames for `seconds`, rounded to the nearest frame.
    static void Seconds(double seconds, double frameSeconds = kFrameSeconds) {
        Frames(static_cast<int>(seconds / frameSeconds + 0.5), frameSeconds);
    }

  private:
    std::filesystem::path dataRoot_;
    std::filesystem::path storePath_;
};

}  // namespace td::test
