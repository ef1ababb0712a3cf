/*
 * Defines the sim subcommand, which plays a scene headless through LevelRunner and reports how it
 * went. AddSimCommand binds the flags to one SimOptions; once the line is parsed, its callback
 * hands a copy to RunSim, which turns it into LevelRunner::Options, runs it and prints the result
 * as text or JSON. The start comes from exactly one of a scene name, a record file or the saved
 * run. The exit code is 0 for success, 1 when the record cannot be written, 2 for bad arguments or
 * a run that cannot start, and 3 for a replay that departs from its record.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "bots/Bot.h"
#include "bots/LevelRunner.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "run/RunRecord.h"
#include "run/RunSession.h"

namespace td::app {
namespace {

// The values bound to the flags. The optional fields keep "not given" apart from a given 0, which
// RunSim needs to refuse a flag or to pick a default.
struct SimOptions {
    std::string scene;
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::string bot = "none";
    int waves = 0;
    bool json = false;
    bool trace = false;
    bool interface = false;
    std::string record;   // write the run's record here
    std::string replay;   // play this record
    bool resume = false;  // play the run saved in the save store
    std::string script;
    bool autosave = false;
    double autosaveSeconds = 5;
};

// Without --seconds a level plays to its end (at most four hours of game time) and a scene with no
// level in it runs for a minute.
constexpr double kLevelLimitSeconds = 4 * 3600.0;
constexpr double kSceneSeconds = 60.0;

// Differs from run to run, so such a run can be repeated only with the seed that the summary
// prints.
std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Decimal places, so that the JSON shows 0.001608 rather than 0.0016079999999999998.
double Rounded(double value, int places) {
    // With 6 places the scale is 1000000: 0.0016079999999999998 becomes about 1608, is rounded to
    // 1608 and divided back to 0.001608.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// Joins "amount name" pairs with commas and gives "-" for an empty list. resourceNames is read by
// the same index, so it must be at least as long as resources.
std::string ResourcesText(const LevelRunner::Result& r) {
    std::string out;
    for (std::size_t i = 0; i < r.resources.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(r.resources[i]) + " " + r.resourceNames[i];
    }
    return out.empty() ? "-" : out;
}

// An endless level has no total worth showing, so 7 cleared waves read "7 (endless)", while a
// finite level reads "7 of 20".
std::string WavesText(const LevelRunner::Result& r) {
    if (r.endless) return std::to_string(r.wavesCleared) + " (endless)";
    return std::to_string(r.wavesCleared) + " of " + std::to_string(r.wavesTotal);
}

// Game seconds per real second: 120 simulated in 0.5 gives 240. A wall time of zero gives 0
// instead of a division by zero.
double Ratio(const LevelRunner::Result& r) {
    return r.wallSeconds > 0 ? r.simulatedSeconds / r.wallSeconds : 0.0;
}

void PrintText(const SimOptions& o, std::uint64_t seed, const LevelRunner::Result& r) {
    std::printf("scene          %s\n", o.scene.c_str());
    std::printf("bot            %s\n", r.player.c_str());
    // The cast makes the argument match %llu on platforms where uint64_t is unsigned long; the
    // frame count below is cast for the same reason.
    std::printf("seed           %llu\n", static_cast<unsigned long long>(seed));
    // The level figures are printed only when the scene had a level; PrintJson leaves out the same
    // group, so its readers must check hasLevel first.
    if (r.hasLevel) {
        std::printf("outcome        %s\n", LevelRunner::OutcomeName(r.outcome));
        std::printf("waves cleared  %s\n", WavesText(r).c_str());
        std::printf("life           %d\n", r.life);
        std::printf("resources      %s\n", ResourcesText(r).c_str());
        std::printf("creeps killed  %d of %d (%d reached the end)\n", r.creepsKilled, r.creepsSpawned,
                    r.creepsReached);
        std::printf("towers built   %d (%d upgrades)\n", r.towersBuilt, r.towersUpgraded);
        std::printf("waves called   %d\n", r.wavesCalled);
        std::printf("abilities used %d\n", r.abilitiesUsed);
        std::printf("perks bought   %d\n", r.perksBought);
        std::printf("route length   %.2f -> %.2f\n", r.routeLengthStart, r.routeLengthEnd);
    } else {
        std::printf("outcome        %s (no level in the scene)\n", LevelRunner::OutcomeName(r.outcome));
    }
    std::printf("simulated      %.2f s\n", r.simulatedSeconds);
    std::printf("wall           %.3f s (%.0f x real time)\n", r.wallSeconds, Ratio(r));
    std::printf("frames         %lld\n", static_cast<long long>(r.frames));
    std::printf("objects        %zu\n", r.objects);
    if (r.runWarnings > 0) std::printf("warnings       %d while playing\n", r.runWarnings);
}

// JSON has no way to write infinity or NaN, so such a route length becomes null, which is what a
// default-constructed json holds. Finite lengths keep three decimals.
nlohmann::ordered_json FiniteOrNull(float value) {
    return std::isfinite(value) ? nlohmann::ordered_json(Rounded(value, 3)) : nlohmann::ordered_json();
}

void PrintJson(const SimOptions& o, std::uint64_t seed, const LevelRunner::Result& r) {
    // ordered_json keeps the keys in the order they are added; a plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json out = {{"scene", o.scene},
                                  {"bot", r.player},
                                  {"seed", seed},
                                  {"outcome", LevelRunner::OutcomeName(r.outcome)},
                                  {"hasLevel", r.hasLevel}};
    if (r.hasLevel) {
        nlohmann::ordered_json rsc = nlohmann::ordered_json::object();
        // Keyed by name, so two resources of the same name would share one entry and the later
        // amount would stay.
        for (std::size_t i = 0; i < r.resources.size(); ++i) rsc[r.resourceNames[i]] = r.resources[i];
        out["endless"] = r.endless;
        out["wavesCleared"] = r.wavesCleared;
        out["wavesTotal"] = r.wavesTotal;
        out["life"] = r.life;
        out["resources"] = rsc;
        out["creepsSpawned"] = r.creepsSpawned;
        out["creepsKilled"] = r.creepsKilled;
        out["creepsReached"] = r.creepsReached;
        out["towersBuilt"] = r.towersBuilt;
        out["towersUpgraded"] = r.towersUpgraded;
        out["wavesCalled"] = r.wavesCalled;
        out["abilitiesUsed"] = r.abilitiesUsed;
        out["perksBought"] = r.perksBought;
        out["routeLengthStart"] = FiniteOrNull(r.routeLengthStart);
        out["routeLengthEnd"] = FiniteOrNull(r.routeLengthEnd);
    }
    out["simulatedSeconds"] = Rounded(r.simulatedSeconds, 6);
    out["wallSeconds"] = Rounded(r.wallSeconds, 6);
    out["frames"] = r.frames;
    out["objects"] = r.objects;
    out["runWarnings"] = r.runWarnings;
    // dump() without an indent puts the whole object on a single line, so a caller can read one
    // line per run.
    std::cout << out.dump() << '\n';
}

// The record to play: from a file, or the one the game saved. Null with a message naming what
// is wrong.
std::optional<RunRecord> ReadRecord(const SimOptions& options, std::string& error) {
    ParsedRecord parsed;
    if (options.resume) {
        parsed = RunSession::LoadSaved();
        if (!parsed.record) {
            // An empty error means that there was no saved run at all; a filled one means that a
            // run was found but cannot be used. The two get different messages.
            error = parsed.error.empty()
                        ? "no unfinished run is saved in " + engine::Prefs::StorePath().string()
                        : "the saved run cannot be resumed: " + parsed.error;
            return std::nullopt;
        }
        return parsed.record;
    }
    std::ifstream in(options.replay, std::ios::binary);
    if (!in) {
        error = "cannot read the record '" + options.replay + "'";
        return std::nullopt;
    }
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    parsed = RunRecord::FromText(text);
    // The check runs only on a record that parsed. Otherwise the parser's own error stays in
    // place, and the test below reports either kind with the file name in front.
    if (parsed.record) parsed.error = RunSession::CheckPlayable(*parsed.record);
    if (!parsed.error.empty()) {
        error = options.replay + ": " + parsed.error;
        return std::nullopt;
    }
    return parsed.record;
}

// Writes to a ".part" file beside the target and renames it into place, so a failed write leaves
// an earlier record at the path untouched.
bool WriteRecord(const std::string& path, const RunRecord& record, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << record.ToText();
        // Stream errors stick, so this one test after the flush also catches a failed open or a
        // failed write. The enclosing block closes the file before the rename.
        if (!out.flush()) {
            error = "cannot write the record '" + path + "'";
            return false;
        }
    }
    std::error_code failed;
    // The error_code overload reports failure through its argument instead of throwing. An
    // existing file at the path is replaced.
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        error = "cannot write the record '" + path + "': " + failed.message();
        return false;
    }
    return true;
}

int RunSim(SimOptions options) {
    // Each source that is given adds one. SCENE together with --resume makes 2 and no source makes
    // 0, and both are refused.
    const int sources = !options.scene.empty() + !options.replay.empty() + options.resume;
    if (sources != 1) {
        std::cerr << "td: sim wants one of SCENE, --replay FILE or --resume\n";
        return 2;
    }
    LevelRunner::Options run;
    if (!options.scene.empty()) {
        run.scene = options.scene;
        run.seed = options.seed.value_or(SeedFromClock());
    } else {
        // A script or a bot can go on after the record's end, and only then do --seconds and
        // --waves have something to limit. --replay with --seconds 30 alone is refused; with a bot
        // added it is accepted. --seed is refused either way.
        const bool playsOn = !options.script.empty() || options.bot != "none";
        if (options.seed || (!playsOn && (options.seconds || options.waves > 0))) {
            std::cerr << "td: a replay keeps the seed of its record, and its stop unless a --script or --bot "
                         "plays on (no --seed; --seconds and --waves only with one)\n";
            return 2;
        }
        std::string error;
        std::optional<RunRecord> record = ReadRecord(options, error);
        if (!record) {
            std::cerr << "td: " << error << '\n';
            return 2;
        }
        // The summary prints options.scene, which is empty for a record, so it is filled in here.
        // Both copies of the name must be taken before the record is moved from.
        options.scene = record->scene;
        run.scene = record->scene;
        run.replay = std::move(record);
    }
    run.bot = options.bot;
    run.script = options.script;
    run.waves = options.waves;
    run.trace = options.trace;
    run.keepInterface = options.interface;
    run.maxSeconds = options.seconds.value_or(kLevelLimitSeconds);
    run.autosave = options.autosave;
    run.autosaveSeconds = options.autosaveSeconds;

    // With --seconds given, the field keeps its own default and maxSeconds carries the limit.
    if (!options.seconds) run.sceneSeconds = kSceneSeconds;

    const LevelRunner::Result result = LevelRunner::Run(run);
    if (result.outcome == LevelRunner::Outcome::NotLoaded) {
        std::cerr << "td: " << engine::Log::Printable(result.error, true) << '\n';
        return 2;
    }
    for (const std::string& line : result.loadWarnings) std::cerr << line << '\n';
    for (const std::string& line : result.runWarningSamples) std::cerr << line << '\n';
    // Only a sample of the warnings is kept. With 12 warnings and 5 samples this adds "... and 7
    // more".
    if (result.runWarnings > static_cast<int>(result.runWarningSamples.size()))
        std::cerr << "... and " << result.runWarnings - static_cast<int>(result.runWarningSamples.size())
                  << " more warnings while playing\n";
    if (result.scriptRefused > 0)
        std::cerr << "td: the game refused " << result.scriptRefused << " of the script's commands\n";
    // The summary goes to standard output, while warnings and verdicts go to standard error, so
    // the output of --json can be parsed as it is. The seed comes from the result because run.seed
    // is not set for a record.
    if (options.json)
        PrintJson(options, result.seed, result);
    else
        PrintText(options, result.seed, result);
    // Written before the replay verdict, so a replay that diverges still leaves its record. A
    // failed write returns 1 and the verdict is not printed.
    if (!options.record.empty()) {
        std::string error;
        if (!WriteRecord(options.record, result.record, error)) {
            std::cerr << "td: " << error << '\n';
            return 1;
        }
    }
    if (run.replay) {
        if (result.divergence) {
            std::cerr << "td: the replay does not match its record from step " << result.divergence->step
                      << " (frame " << result.divergence->frame << ") on\n";
            return 3;
        }
        std::cerr << "td: the replay matches its record at all " << result.checkpointsMatched
                  << " checkpoints\n";
    }
    return 0;
}

}  // namespace

void AddSimCommand(CLI::App& app, int& exitCode, bool checkOnly) {
    // The parser keeps references to these fields and uses them after this function has returned.
    // The callback's copy of the shared_ptr keeps them alive until then.
    auto options = std::make_shared<SimOptions>();
    CLI::App* sim =
        app.add_subcommand("sim", "Play a level headless with a scripted player and print a summary");
    sim->add_option("SCENE", options->scene, "Scene name (data/scenes/SCENE.json)");
    sim->add_option("--seconds", options->seconds,
                    "Most seconds of game time to simulate (default: a level plays to its end, another scene "
                    "runs for 60)")
        ->check(FiniteNumber() & CLI::Range(0.0, 1.0e6));
    sim->add_option("--seed", options->seed, "Seed of the shared random generator (default: from the clock)")
        ->check(DigitsOnly());
    std::string botNames;
    for (const std::string& name : Bot::Names()) botNames += (botNames.empty() ? "" : ", ") + name;
    sim->add_option("--bot", options->bot, "Scripted player: " + botNames)
        ->check(CLI::IsMember(Bot::Names()))
        ->capture_default_str();
    sim->add_option("--waves", options->waves,
                    "Stop once this many waves have been cleared (0: play to the end)")
        ->check(CLI::NonNegativeNumber);
    sim->add_flag("--json", options->json, "Print the summary as one JSON object");
    sim->add_flag("--trace", options->trace,
                  "Describe every bot action and every creep that gets through on standard error");
    sim->add_flag("--interface", options->interface,
                  "Keep the level's interface (HUD and screens) running, as in the window");
    sim->add_option("--record", options->record, "Write the run's record to this file");
    sim->add_option("--replay", options->replay,
                    "Play this record (instead of SCENE) and print the summary its run had");
    sim->add_flag("--resume", options->resume,
                  "Play the unfinished run the game saved (instead of SCENE) and print where it stands");
    sim->add_option("--script", options->script,
                    "Play these commands by frame (JSON, see src/bots/ScriptBot.h) instead of a bot; after "
                    "--replay or --resume, the commands after the record's end");
    sim->add_flag("--autosave", options->autosave,
                  "Keep the running record in the save store, as the game does (TD_DATA_HOME)");
    sim->add_option("--autosave-seconds", options->autosaveSeconds, "Seconds of real time between autosaves")
        ->check(CLI::Range(0.001, 3600.0))
        ->capture_default_str();
    // Runs during parsing, once the options are filled in. exitCode is captured by reference, so
    // the caller's variable must outlive the parse.
    sim->callback([options, checkOnly, &exitCode] {
        if (!checkOnly) {
            exitCode = RunSim(*options);
            return;
        }
        // A record is read when the run starts; here only a scene named on the line is checked.
        const bool fromRecord = !options->replay.empty() || options->resume;
        // The conditional binds last: a run from a record, or a scene that exists, gives 0 and
        // anything else gives 2.
        exitCode = fromRecord || engine::SceneManager::SceneExists(options->scene) ? 0 : 2;
    });
}

}  // namespace td::app
