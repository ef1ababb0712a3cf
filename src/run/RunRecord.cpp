/*
 * Turns a run into checksummed text and back, and copies carried progress out of and into the
 * process-wide caches. Writing builds one line of JSON in a fixed key order, packs the frame
 * lengths, and appends a hash of that line. Reading goes the other way in stages: the opening
 * bytes, the check line, the JSON, the version, then the fields and their ranges. The first
 * failure ends it and becomes the error text, so a caller gets a whole record or a reason.
 */
#include "run/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "perks/PerkManager.h"
#include "run/StateHash.h"

namespace td {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr std::string_view kFormat = "vorn-run";
// FromText compares the text's first bytes with this, so it must equal what ToText writes first:
// the key "format" with the value of kFormat and no spaces. Change the two constants together.
constexpr std::string_view kHead = "{\"format\":\"vorn-run\"";
// JSON escapes a line break inside a string, and dump() without an indent puts none between
// values, so the body cannot contain this mark.
constexpr std::string_view kCheckMark = "\ncheck ";

// Two characters per frame: a tenth of a millisecond count in 12 bits.
constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kCodeLimit = 64 * 64;
constexpr double kTick = 1e-4;
// Runs at least this long are written as [seconds, count] instead of codes.
constexpr std::int64_t kRunLength = 4;

// A length that is to fit a code must come from this product, since CodeOf compares doubles
// exactly. QuantizeFrame and the reader both use it, so such a length survives the text bit for
// bit.
double CodeSeconds(int code) {
    return static_cast<double>(code) * kTick;
}

// The frame's code, or -1 when its length is not a whole number of ticks in range.
int CodeOf(double seconds) {
    if (!(seconds >= 0) || seconds >= CodeSeconds(kCodeLimit)) return -1;
    const int code = static_cast<int>(std::llround(seconds / kTick));
    // A replay must use the very same double, so rounding is not accepted: 0.01667 rounds to code
    // 167, which stands for 0.0167, and the answer is -1. FramesJson then writes the number in
    // full.
    return CodeSeconds(code) == seconds ? code : -1;
}

int DigitValue(char c) {
    const std::size_t at = kDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

const char* MomentName(CommandMoment moment) {
    return moment == CommandMoment::Input ? "i" : "b";
}

// Two frames of 0.0167 s, one of 0.0166 s and five of 0.02 s become ["CnCnCm", [0.02, 5]]. Code
// 167 is 2 * 64 + 39, and the digits at 2 and 39 are C and n.
ojson FramesJson(const std::vector<RunRecord::FrameRun>& runs) {
    ojson out = ojson::array();
    std::string codes;
    auto flush = [&] {
        if (!codes.empty()) out.push_back(codes);
        codes.clear();
    };
    for (const RunRecord::FrameRun& run : runs) {
        const int code = CodeOf(run.seconds);
        // A code of -1 has to leave through this branch whatever the count, because the digit
        // lookup below would index with it.
        if (code < 0 || run.count >= kRunLength) {
            // The codes gathered so far belong to earlier frames, so they go out before the pair
            // to keep the playing order.
            flush();
            out.push_back(ojson::array({run.seconds, run.count}));
            continue;
        }
        for (std::int64_t i = 0; i < run.count; ++i) {
            codes += kDigits[static_cast<std::size_t>(code / 64)];
            codes += kDigits[static_cast<std::size_t>(code % 64)];
        }
    }
    flush();
    return out;
}

// Reading: each helper names what is wrong in `error` and answers false.
struct Reader {
    std::string error;

    // Keeps the first message, so a chain of checks reports its earliest failure.
    bool Fail(std::string text) {
        if (error.empty()) error = std::move(text);
        return false;
    }

    // The result points into `object`, which must outlive it. Null means that the error has been
    // set.
    const json* Field(const json& object, const char* name, json::value_t type) {
        const auto it = object.find(name);
        if (it == object.end()) {
            Fail(std::string("it has no \"") + name + "\"");
            return nullptr;
        }
        // The parser stores 5 as unsigned and -5 as signed, so comparing type() alone would refuse
        // good numbers. A float field takes any number, and an integer field takes both kinds of
        // whole number.
        const bool numberOk = (type == json::value_t::number_float && it->is_number()) ||
                              (type == json::value_t::number_integer && it->is_number_integer()) ||
                              (type == json::value_t::number_unsigned && it->is_number_unsigned());
        if (!numberOk && it->type() != type) {
            Fail(std::string("its \"") + name + "\" is of the wrong kind");
            return nullptr;
        }
        return &*it;
    }

    bool IntField(const json& object, const char* name, std::int64_t low, std::int64_t high,
                  std::int64_t& out) {
        const json* v = Field(object, name, json::value_t::number_integer);
        if (!v) return false;
        return Int(*v, name, low, high, out);
    }

    bool Int(const json& v, const char* name, std::int64_t low, std::int64_t high, std::int64_t& out) {
        if (!v.is_number_integer()) return Fail(std::string("its ") + name + " is not a whole number");
        // Compared as unsigned first, since a value above the signed maximum would turn negative
        // in the conversion below. The cast needs a `high` that is not negative.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
            return Fail(std::string("its ") + name + " is out of range");
        const std::int64_t number = v.get<std::int64_t>();
        if (number < low || number > high) return Fail(std::string("its ") + name + " is out of range");
        out = number;
        return true;
    }

    bool Real(const json& object, const char* name, double low, double high, double& out) {
        const json* v = Field(object, name, json::value_t::number_float);
        if (!v) return false;
        const double number = v->get<double>();
        if (!(number >= low && number <= high))
            return Fail(std::string("its \"") + name + "\" is out of range");
        out = number;
        return true;
    }

    bool IntList(const json& object, const char* name, std::vector<int>& out) {
        const json* v = Field(object, name, json::value_t::array);
        if (!v) return false;
        out.clear();
        for (const json& item : *v) {
            std::int64_t n = 0;
            if (!Int(item, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n))
                return false;
            out.push_back(static_cast<int>(n));
        }
        return true;
    }

    // Joins neighbours of equal length just as AddFrame does, so a record built through AddFrame
    // comes back with the same runs.
    bool Frames(const json& list, RunRecord& r) {
        for (const json& item : list) {
            if (item.is_string()) {
                const std::string& codes = item.get_ref<const std::string&>();
                if (codes.size() % 2 != 0) return Fail("a run of frame lengths is cut in half");
                for (std::size_t i = 0; i < codes.size(); i += 2) {
                    const int high = DigitValue(codes[i]), low = DigitValue(codes[i + 1]);
                    if (high < 0 || low < 0)
                        return Fail("a frame length has a character that is not a digit");
                    r.AddFrame(CodeSeconds(high * 64 + low));
                }
                continue;
            }
            if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number_integer())
                return Fail("a run of frames is not [seconds, count]");
            const double seconds = item[0].get<double>();
            std::int64_t count = 0;
            if (!(seconds >= 0 && seconds <= 3600)) return Fail("a frame is longer than an hour or negative");
            if (!Int(item[1], "frame count", 1, std::int64_t{1} << 40, count)) return false;
            if (r.frames.empty() || r.frames.back().seconds != seconds) r.frames.push_back({seconds, 0});
            r.frames.back().count += count;
        }
        return true;
    }

    // Needs r.frames filled, because their count limits the frame numbers. With 10 frames, frame
    // 10 is accepted with moment "b" but not with "i", as there is no such frame to handle input
    // in.
    bool Commands(const json& list, RunRecord& r) {
        const std::int64_t frames = r.FrameCount();
        std::int64_t lastFrame = 0;
        CommandMoment lastMoment = CommandMoment::BeforeFrame;
        for (const json& item : list) {
            if (!item.is_array() || item.size() != 3 || !item[1].is_string())
                return Fail("a command entry is not [frame, moment, command]");
            RunRecord::Entry e;
            // A command given after the last frame waits for the next one: frame == frames.
            if (!Int(item[0], "command frame", 0, frames, e.frame)) return false;
            const std::string& moment = item[1].get_ref<const std::string&>();
            if (moment != "b" && moment != "i")
                return Fail("a command has an unknown moment '" + moment + "'");
            e.moment = moment == "i" ? CommandMoment::Input : CommandMoment::BeforeFrame;
            if (e.moment == CommandMoment::Input && e.frame >= frames)
                return Fail("a command is in a frame that the record does not have");
            // RunSession::ApplyRecorded walks the list once and stops at the first entry that is
            // not due, so one out of order would hold up all those behind it. The test relies on
            // BeforeFrame being declared before Input: at frame 5, "b" then "i" passes and "i"
            // then "b" fails.
            if (e.frame < lastFrame || (e.frame == lastFrame && e.moment < lastMoment))
                return Fail("the commands are out of order");
            std::string why;
            const std::optional<Command> command = Command::FromJson(item[2], &why);
            if (!command) return Fail("a command is unreadable: " + why);
            e.command = *command;
            lastFrame = e.frame;
            lastMoment = e.moment;
            r.commands.push_back(e);
        }
        return true;
    }

    bool Checkpoints(const json& list, RunRecord& r) {
        for (const json& item : list) {
            if (!item.is_array() || item.size() != 3 || !item[2].is_string())
                return Fail("a checkpoint is not [step, frame, fingerprint]");
            RunRecord::Checkpoint c;
            if (!Int(item[0], "checkpoint step", 0, std::int64_t{1} << 50, c.step)) return false;
            if (!Int(item[1], "checkpoint frame", 0, r.FrameCount(), c.frame)) return false;
            const std::string& hex = item[2].get_ref<const std::string&>();
            if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                return Fail("a checkpoint fingerprint is not 16 hexadecimal digits");
            // Sixteen hexadecimal digits fill exactly 64 bits, so after the check above stoull
            // neither throws nor overflows.
            c.hash = std::stoull(hex, nullptr, 16);
            r.checkpoints.push_back(c);
        }
        return true;
    }
};

}  // namespace

// A field added to CarriedProgress has to be handled here, in Put, in ToText and in FromText, or
// its value is lost on one of those ways.
CarriedProgress CarriedProgress::Take() {
    CarriedProgress p;
    p.resources = RscManager::cachedList;
    p.perksCached = PerkManager::cached;
    p.perkCurrency = PerkManager::cachedRsc;
    p.perks = PerkManager::cachedPurchasedIDList;
    p.highestLevelID = GameControl::highestLevelID;
    return p;
}

void CarriedProgress::Put() const {
    RscManager::cachedList = resources;
    PerkManager::cached = perksCached;
    PerkManager::cachedRsc = perkCurrency;
    PerkManager::cachedPurchasedIDList = perks;
    GameControl::highestLevelID = highestLevelID;
}

// Only the last run is compared, which keeps the playing order: 0.02, 0.02, 0.0167, 0.02 gives
// three runs. The exact comparison works for live frames because QuantizeFrame gives the same
// double for the same number of ticks.
void RunRecord::AddFrame(double seconds) {
    if (frames.empty() || frames.back().seconds != seconds) frames.push_back({seconds, 0});
    ++frames.back().count;
}

std::int64_t RunRecord::FrameCount() const {
    std::int64_t count = 0;
    for (const FrameRun& run : frames) count += run.count;
    return count;
}

double RunRecord::Seconds() const {
    double total = 0;
    for (const FrameRun& run : frames) total += run.seconds * static_cast<double>(run.count);
    return total;
}

double RunRecord::QuantizeFrame(double seconds) {
    // The negated test also turns NaN into a frame of no length.
    if (!(seconds > 0)) return 0;
    const double longest = CodeSeconds(kCodeLimit - 1);
    // For example, 0.016667 s is 166.67 ticks and becomes 0.0167 s. Anything above 0.4095 s
    // becomes 0.4095 s, and the caller has to deal with the rest.
    return CodeSeconds(static_cast<int>(std::llround(std::min(seconds, longest) / kTick)));
}

// The ordered JSON type keeps keys as they are added, so "format" must be set first for FromText
// to find kHead. The plain type sorts its keys and would put "carried" in front.
std::string RunRecord::ToText() const {
    ojson out;
    out["format"] = kFormat;
    out["version"] = kVersion;
    out["scene"] = scene;
    out["seed"] = seed;
    out["data"] = dataHash;
    out["player"] = player;
    out["clock"] = {{"timeScale", timeScale}, {"fixedStep", fixedStep}, {"maxFrame", maxFrame}};
    out["carried"] = {{"resources", carried.resources},
                      {"perksCached", carried.perksCached},
                      {"perkCurrency", carried.perkCurrency},
                      {"perks", carried.perks},
                      {"highestLevelID", carried.highestLevelID}};
    if (stop) out["stop"] = {{"waves", stop->waves}, {"seconds", stop->seconds}};
    out["frames"] = FramesJson(frames);
    ojson commandList = ojson::array();
    for (const Entry& e : commands)
        commandList.push_back(
            ojson::array({e.frame, MomentName(e.moment), ojson::parse(e.command.ToJson().dump())}));
    out["commands"] = std::move(commandList);
    ojson checks = ojson::array();
    for (const Checkpoint& c : checkpoints)
        checks.push_back(ojson::array({c.step, c.frame, Fnv1a::Hex(c.hash)}));
    out["checkpoints"] = std::move(checks);
    out["finished"] = finished;

    // The hash covers exactly these bytes, without the line break that starts the mark. FromText
    // hashes the same stretch, so the body must not change after this point.
    const std::string body = out.dump();
    Fnv1a hash;
    hash.Add(body);
    return body + std::string(kCheckMark) + Fnv1a::Hex(hash.value()) + "\n";
}

ParsedRecord RunRecord::FromText(std::string_view text) {
    ParsedRecord parsed;
    auto fail = [&parsed](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    const std::size_t mark = text.rfind(kCheckMark);
    // Judged before the missing mark, so that a foreign file is called foreign and not cut short.
    if (text.substr(0, kHead.size()) != kHead) {
        // Say what it is when it is something of the game's own.
        const json other = json::parse(text, nullptr, false);
        if (other.is_object() && other.contains("objects"))
            return fail("this is a game data file (a scene or template), not a run record");
        if (other.is_object() && other.contains("format"))
            return fail("this is not a Vorn run record (its format is something else)");
        return fail("this is not a Vorn run record");
    }
    if (mark == std::string_view::npos) return fail("the record is cut short: its end is missing");
    const std::string_view body = text.substr(0, mark);
    std::string_view tail = text.substr(mark + kCheckMark.size());
    if (!tail.empty() && tail.back() == '\n') tail.remove_suffix(1);
    if (tail.size() != 16) return fail("the record is cut short: its check line is incomplete");
    Fnv1a hash;
    hash.Add(body);
    if (Fnv1a::Hex(hash.value()) != tail)
        return fail("the record is damaged: its checksum does not match its contents");

    // With exceptions turned off, unreadable text gives a discarded value, which is not an object.
    // The pointers taken below point into `root`.
    const json root = json::parse(body, nullptr, false);
    if (!root.is_object()) return fail("the record is damaged: it is not readable JSON");
    Reader read;
    RunRecord r;
    std::int64_t version = 0;
    // Read ahead of the other fields, so that a record with a later layout is refused for its
    // version and not for a field it lacks.
    if (!read.IntField(root, "version", 1, std::numeric_limits<int>::max(), version))
        return fail("the record is damaged: " + read.error);
    if (version > kVersion)
        return fail("the record was made by a newer version of the game (record version " +
                    std::to_string(version) + ")");
    const json* scene = read.Field(root, "scene", json::value_t::string);
    const json* seed = read.Field(root, "seed", json::value_t::number_unsigned);
    const json* data = read.Field(root, "data", json::value_t::string);
    const json* player = read.Field(root, "player", json::value_t::string);
    const json* clock = read.Field(root, "clock", json::value_t::object);
    const json* carried = read.Field(root, "carried", json::value_t::object);
    const json* frames = read.Field(root, "frames", json::value_t::array);
    const json* commands = read.Field(root, "commands", json::value_t::array);
    const json* checkpoints = read.Field(root, "checkpoints", json::value_t::array);
    const json* finished = read.Field(root, "finished", json::value_t::boolean);
    // A failed lookup only sets the error, so none of these pointers may be used until this test
    // has passed.
    if (!read.error.empty()) return fail("the record is damaged: " + read.error);
    r.scene = scene->get<std::string>();
    r.seed = seed->get<std::uint64_t>();
    r.dataHash = data->get<std::string>();
    r.player = player->get<std::string>();
    r.finished = finished->get<bool>();
    std::int64_t perkCurrency = 0, highest = 0;
    const json* perksCached = read.Field(*carried, "perksCached", json::value_t::boolean);
    // The order matters: Frames must come before Commands and Checkpoints, which ask r for its
    // frame count. perksCached is tested here because it is dereferenced below.
    const bool ok = read.Real(*clock, "timeScale", 0, 100, r.timeScale) &&
                    read.Real(*clock, "fixedStep", 1e-4, 1, r.fixedStep) &&
                    read.Real(*clock, "maxFrame", 1e-4, 10, r.maxFrame) && perksCached &&
                    read.IntList(*carried, "resources", r.carried.resources) &&
                    read.IntList(*carried, "perks", r.carried.perks) &&
                    read.IntField(*carried, "perkCurrency", std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), perkCurrency) &&
                    read.IntField(*carried, "highestLevelID", std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), highest) &&
                    read.Frames(*frames, r) && read.Commands(*commands, r) &&
                    read.Checkpoints(*checkpoints, r);
    if (!ok) return fail("the record is damaged: " + read.error);
    r.carried.perksCached = perksCached->get<bool>();
    r.carried.perkCurrency = static_cast<int>(perkCurrency);
    r.carried.highestLevelID = static_cast<int>(highest);
    if (const auto it = root.find("stop"); it != root.end()) {
        Stop stop;
        std::int64_t waves = 0;
        // A stop that is not an object leaves read.error empty, hence the fallback text. A record
        // without the key is valid and has no stop rule.
        if (!it->is_object() || !read.IntField(*it, "waves", 0, 1 << 20, waves) ||
            !read.Real(*it, "seconds", 0, 1e9, stop.seconds))
            return fail("the record is damaged: " + (read.error.empty() ? "its stop rule" : read.error));
        stop.waves = static_cast<int>(waves);
        r.stop = stop;
    }
    // The name is later given to the scene manager, so it must be a bare name without path
    // separators.
    if (r.scene.empty() || r.scene.find_first_of("/\\") != std::string::npos)
        return fail("the record is damaged: its level name is not a scene name");
    parsed.record = std::move(r);
    return parsed;
}

}  // namespace td
