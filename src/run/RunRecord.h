#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/Command.h"
#include "run/Player.h"

namespace td {

struct ParsedRecord;

// What a level run starts from besides its level: the progress carried over from the levels
// won before it in the same run of the program.
struct CarriedProgress {
    std::vector<int> resources;  // the resource manager's carried list
    bool perksCached = false;
    int perkCurrency = 0;
    std::vector<int> perks;  // bought perks carried over
    int highestLevelID = 0;

    // From the process-wide caches, and back into them.
    static CarriedProgress Take();
    void Put() const;
    bool operator==(const CarriedProgress&) const = default;
};

// Everything needed to play a level run again exactly: the level, the seed of the shared random
// generator, a fingerprint of the game data, the clock settings and carried progress it started
// with, the length of every frame, and every command with the frame and moment it was done in.
// Checkpoints (a state fingerprint every kCheckpointSteps simulation steps) let a replay prove
// it plays the same game.
//
// As text it is one line of JSON followed by a line "check <fingerprint of the first line>", so
// a changed byte, a cut and a foreign file are all told apart from a record.
struct RunRecord {
    static constexpr int kVersion = 1;
    static constexpr std::int64_t kCheckpointSteps = 500;

    struct FrameRun {
        double seconds = 0;
        std::int64_t count = 0;
        bool operator==(const FrameRun&) const = default;
    };
    struct Entry {
        std::int64_t frame = 0;  // frames of the run before the command (Input: the frame it was in)
        CommandMoment moment = CommandMoment::BeforeFrame;
        Command command;
        bool operator==(const Entry&) const = default;
    };
    struct Checkpoint {
        std::int64_t step = 0;   // simulation steps since the run began
        std::int64_t frame = 0;  // taken as this frame started
        std::uint64_t hash = 0;
        bool operator==(const Checkpoint&) const = default;
    };
    // How a headless run was told to stop, so its replay ends the same way.
    struct Stop {
        int waves = 0;
        double seconds = 0;
        bool operator==(const Stop&) const = default;
    };

    std::string scene;
    std::uint64_t seed = 0;
    std::string dataHash;
    std::string player;  // who played: "window", "browser", a bot's name, "script"
    double timeScale = 1;
    double fixedStep = 0.02;
    double maxFrame = 0.25;
    CarriedProgress carried;
    std::optional<Stop> stop;
    std::vector<FrameRun> frames;
    std::vector<Entry> commands;
    std::vector<Checkpoint> checkpoints;
    bool finished = false;  // the level ended (won or lost)

    void AddFrame(double seconds);
    std::int64_t FrameCount() const;
    double Seconds() const;  // real seconds of every frame together

    std::string ToText() const;

    // A record, or what is wrong with the text.
    static ParsedRecord FromText(std::string_view text);

    // Window frames are whole tenths of a millisecond (up to 0.4095 s), which the text keeps in
    // two characters each.
    static double QuantizeFrame(double seconds);

    bool operator==(const RunRecord&) const = default;
};

struct ParsedRecord {
    std::optional<RunRecord> record;
    std::string error;  // what is wrong, when there is no record
};

}  // namespace td
