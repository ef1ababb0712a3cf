#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/log/Log.h"

namespace td::test {

// The game's own data (data/): databases and the four demo levels, from a fresh start.
class ContentTest : public ProcessTest {
  protected:
    // Every warning and error logged so far, one per line; empty when there was none.
    static std::string Complaints() {
        std::string out;
        for (const engine::Log::Entry& e : engine::Log::Entries())
            if (e.level != engine::Log::Level::Info) out += e.text + "\n";
        return out;
    }
};

struct DemoLevel {
    const char* scene;
    int buildIndex;
    const char* nextLevel;  // "" for the last one
    bool endless;
    int walkablePlatforms;
};

// The levels of the level menu, in their order.
inline const std::vector<DemoLevel>& DemoLevels() {
    static const std::vector<DemoLevel> levels = {
        {"Demo_Linear", 2, "Demo_LinearLoop", false, 0},
        {"Demo_LinearLoop", 3, "Demo_BranchingPath", false, 1},
        {"Demo_BranchingPath", 4, "Demo_Platform", false, 4},
        {"Demo_Platform", 5, "", true, 1},
    };
    return levels;
}

}  // namespace td::test
