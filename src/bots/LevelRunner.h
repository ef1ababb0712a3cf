#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/RunRecord.h"

namespace td {

class Bot;

// Plays one level headless from a fresh start of the program: loads the scene, seeds the shared
// random generator, runs fixed frames as fast as the machine allows and lets a bot act every
// half second of game time, until the level ends, the wave goal is reached or time runs out.
// Each run starts with ResetProcessState() and an in-memory key-value store, so runs do not
// depend on each other or on the player's save.
class LevelRunner {
  public:
    struct Options {
        std::string scene;
        std::uint64_t seed = 1;
        std::string bot = "none";
        // Stop once this many waves have been cleared; 0 plays the level to its end.
        int waves = 0;
        // Most game seconds to run; the level may end sooner.
        double maxSeconds = 4 * 3600.0;
        // A scene without a level (no game control or no spawn manager) never ends by itself:
        // it runs at most this long when set above 0.
        double sceneSeconds = 0;
        double frameSeconds = 0.02;
        // The bot describes its actions, and every creep that gets through is named, on
        // standard error.
        bool trace = false;
        // Keep the level's interface running. A headless run has nobody to show it to, and
        // its per-frame work (the layout pass, the pointer's hit test, a bar following every
        // unit) still costs half as much as the game or more, so it is switched off after the
        // load unless asked for (`td sim --interface`).
        bool keepInterface = false;
        // Called once the level has loaded and started (with 0), then each time the count of
        // cleared waves rises (with the new count): long runs watch themselves through it.
        std::function<void(int wavesCleared)> progress;
        // A script of commands by frame (ScriptBot) instead of the bot.
        std::string script;
        // Play this record first (its level and seed), then go on with the script or the bot
        // when one is given (until waves / maxSeconds), else stop where the record ends, as its
        // run was told to stop.
        std::optional<RunRecord> replay;
        // Keep the run's record in the save store as the game does (every `autosaveSeconds` of
        // real time), instead of an in-memory store that the run leaves behind.
        bool autosave = false;
        double autosaveSeconds = 5;
    };

    enum class Outcome { Won, Lost, Survived, TimeUp, NotLoaded };

    struct Result {
        Outcome outcome = Outcome::NotLoaded;
        std::string player;                          // the bot's name, "script", or the record's player
        std::string error;                           // why the scene did not load
        std::vector<std::string> loadWarnings;       // warnings and errors logged while loading
        int runWarnings = 0;                         // warnings and errors logged while playing
        std::vector<std::string> runWarningSamples;  // the first few of them
        bool hasLevel = false;                       // the scene has a game control and a spawn manager
        bool endless = false;
        int wavesCleared = 0;
        int wavesTotal = 0;  // the level's wave count; in endless mode the waves generated so far
        int life = 0;
        std::vector<int> resources;
        std::vector<std::string> resourceNames;
        int creepsSpawned = 0;
        int creepsKilled = 0;
        int creepsReached = 0;
        int towersBuilt = 0;
        int towersUpgraded = 0;
        int wavesCalled = 0;
        int abilitiesUsed = 0;
        int perksBought = 0;
        // Shortest ground route from a start path to the end, at the first frame and at the end.
        float routeLengthStart = 0;
        float routeLengthEnd = 0;
        double simulatedSeconds = 0;
        double wallSeconds = 0;
        std::int64_t frames = 0;
        std::size_t objects = 0;
        std::uint64_t seed = 0;
        RunRecord record;  // of the whole run, replayed part included
        // A replay's check against its record: checkpoints that matched, of those it had.
        int checkpointsMatched = 0;
        int checkpointsTotal = 0;
        std::optional<RunRecord::Checkpoint> divergence;
        int scriptRefused = 0;       // commands of the script that the game refused
        std::uint64_t endState = 0;  // GameStateHash at the end
    };

    static Result Run(const Options& options);
    static const char* OutcomeName(Outcome outcome);
    // Deactivates the level's interface (every root holding a canvas or an event system), as a
    // run does after the load unless asked to keep it.
    static void SwitchOffInterface();
};

}  // namespace td
