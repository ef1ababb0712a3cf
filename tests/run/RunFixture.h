#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProcessTest.h"
#include "bots/LevelRunner.h"
#include "bots/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"

namespace td::test {

// The game's own data and levels, a fresh process state and a store in memory.
class RunTest : public ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        engine::Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>());
    }
    void TearDown() override {
        ProcessTest::TearDown();
        engine::Prefs::SetStorePath({});
    }

    // A player on Demo_LinearLoop who builds, upgrades, sells, changes a target mode, fires two
    // abilities, buys a perk, calls waves early, fast-forwards and pauses.
    static std::string Script() { return std::string(TD_TEST_DATA_DIR) + "/runs/LinearLoopScript.json"; }

    static LevelRunner::Result PlayScript(double seconds = 4 * 3600.0) {
        LevelRunner::Options o;
        o.scene = "Demo_LinearLoop";
        o.script = Script();
        o.seed = 3;
        o.maxSeconds = seconds;
        return LevelRunner::Run(o);
    }
    static LevelRunner::Result Replay(const RunRecord& record, bool withScript = false) {
        LevelRunner::Options o;
        o.replay = record;
        if (withScript) o.script = Script();
        return LevelRunner::Run(o);
    }
};

}  // namespace td::test
