#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codebase/SourceTree.h"

namespace td {
namespace {

struct Include {
    std::string file;    // relative to src/, e.g. "units/Unit.h"
    std::string target;  // as written, e.g. "waves/SpawnManager.h"
    int line;
};

// The file named by a quoted include on this line ("folder/File.h"), or empty.
std::string QuotedInclude(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return "";
    const std::size_t end = line.find('"', at + 1);
    return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

// The project's own includes of every source file under src/.
std::vector<Include> ProjectIncludes() {
    std::vector<Include> out;
    for (const test::SourceFile& file : test::SourceFiles()) {
        std::istringstream lines(file.text);
        std::string text;
        int line = 0;
        while (std::getline(lines, text)) {
            ++line;
            const std::string target = QuotedInclude(text);
            if (!target.empty()) out.push_back({file.path, target, line});
        }
    }
    return out;
}

std::string Folder(const std::string& path, int depth = 1) {
    std::string out;
    std::size_t at = 0;
    for (int i = 0; i < depth; ++i) {
        const std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) return i == 0 ? "" : out;
        out = path.substr(0, slash);
        at = slash + 1;
    }
    return out;
}

std::string Describe(const Include& i) {
    return "  " + i.file + ":" + std::to_string(i.line) + " includes \"" + i.target + "\"\n";
}

// Game subsystems from the bottom up; one may include the headers of those at its rank or below.
// Subsystems that share a rank know nothing of each other: audio and decoration both present the
// world from what core tells them; interface and bots both give the player's commands through run.
int GameRank(const std::string& subsystem) {
    static const std::map<std::string, int> kRanks = {
        {"core", 0},   {"audio", 1},      {"decoration", 1}, {"navigation", 2}, {"economy", 3},
        {"combat", 4}, {"perks", 5},      {"units", 6},      {"waves", 7},      {"abilities", 8},
        {"run", 9},    {"interface", 10}, {"bots", 10},      {"frontend", 11},  {"app", 12},
    };
    const auto it = kRanks.find(subsystem);
    return it == kRanks.end() ? -1 : it->second;
}

// Engine modules from the bottom up. The scene, its data and its routines are one knot: objects
// load through reflection and own their routines, so these three may include one another.
constexpr int kSceneKnot = 2;
int EngineRank(const std::string& module) {
    static const std::map<std::string, int> kRanks = {
        {"log", 0},           {"memory", 0},
        {"math", 1},          {"random", 1},
        {"time", 1},          {"scene", kSceneKnot},
        {"data", kSceneKnot}, {"routine", kSceneKnot},
        {"prefs", 3},         {"physics", 3},
        {"input", 3},         {"audio", 3},
        {"render", 4},        {"ui", 5},
        {"view", 6},          {"", 7},
        {"platform", 8},
    };
    const auto it = kRanks.find(module);
    return it == kRanks.end() ? -1 : it->second;
}

// engine/ui/Text.h -> "ui"; engine/Engine.h -> "" (the engine's own front).
std::string EngineModule(const std::string& path) {
    const std::string rest = path.substr(std::string("engine/").size());
    const std::size_t slash = rest.find('/');
    return slash == std::string::npos ? "" : rest.substr(0, slash);
}

TEST(LayersTest, TheEngineIncludesNothingOfTheGame) {
    std::string wrong;
    for (const Include& i : ProjectIncludes())
        if (Folder(i.file) == "engine" && Folder(i.target) != "engine") wrong += Describe(i);
    EXPECT_EQ(wrong, "") << "engine code must not know the game:\n" << wrong;
}

TEST(LayersTest, EngineModulesIncludeOnlyTheirOwnRankOrBelow) {
    std::string wrong, unknown;
    for (const Include& i : ProjectIncludes()) {
        if (Folder(i.file) != "engine" || Folder(i.target) != "engine") continue;
        // The frame loop's header declares the loop and its hooks and nothing else: modules
        // hook into it from any rank, while its source, which resets them all, is at the top.
        if (i.target == "engine/Engine.h") continue;
        const std::string from = EngineModule(i.file), to = EngineModule(i.target);
        if (from == to) continue;
        const int fromRank = EngineRank(from), toRank = EngineRank(to);
        if (fromRank < 0 || toRank < 0)
            unknown += Describe(i);
        else if (toRank > fromRank || (toRank == fromRank && fromRank != kSceneKnot))
            wrong += Describe(i);
    }
    EXPECT_EQ(unknown, "") << "a new engine module needs its rank in this test:\n" << unknown;
    EXPECT_EQ(wrong, "") << "an engine module reaches up or sideways:\n" << wrong;
}

TEST(LayersTest, GameHeadersIncludeNoHigherSubsystem) {
    std::string wrong, unknown;
    for (const Include& i : ProjectIncludes()) {
        const std::string from = Folder(i.file), to = Folder(i.target);
        if (from == "engine" || to == "engine" || from == to || !i.file.ends_with(".h")) continue;
        const int fromRank = GameRank(from), toRank = GameRank(to);
        if (fromRank < 0 || toRank < 0)
            unknown += Describe(i);
        else if (toRank >= fromRank)
            wrong += Describe(i);
    }
    EXPECT_EQ(unknown, "") << "a new subsystem needs its rank in this test:\n" << unknown;
    EXPECT_EQ(wrong, "") << "a header reaches a subsystem above its own:\n" << wrong;
}

}  // namespace
}  // namespace td
