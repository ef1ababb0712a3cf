/*
 * Keeps the latest log lines in memory and passes each one on to a sink or to standard error.
 * Info, Warning and Error all go through Write, which records the line before choosing its output.
 * The query methods read the recorded list, so they work the same whichever output is set. All of
 * it shares one LogState without a lock.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace td::engine {
namespace {

struct LogState {
    std::deque<Log::Entry> entries;
    Log::Sink sink;
    bool quiet = false;
};

// Built on first use so that code running during static initialisation can log too.
LogState& State() {
    static LogState state;
    return state;
}

void WriteToStandardError(Log::Level level, std::string_view text) {
    const std::string_view name = Log::LevelName(level);
    // Besides escaping control bytes, this turns NUL into \x00, so the %s below cannot stop early.
    const std::string shown = Log::Printable(text, true);
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), shown.c_str());
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(Level::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(Level::Error, text);
}

void Log::Write(Level level, std::string_view text) {
    LogState& state = State();
    // Dropping before adding keeps the list from exceeding kCapacity: at 256 entries it goes to
    // 255 and back to 256.
    if (state.entries.size() == kCapacity) state.entries.pop_front();
    state.entries.push_back(Entry{level, std::string(text)});
    if (state.sink) {
        // A copy, so a sink that swaps itself out while running stays alive until it returns.
        const Sink sink = state.sink;
        sink(level, text);
    } else if (!state.quiet) {
        WriteToStandardError(level, text);
    }
}

// Returns a copy, which later writes and Clear leave unchanged.
std::vector<Log::Entry> Log::Entries() {
    const auto& entries = State().entries;
    return std::vector<Entry>(entries.begin(), entries.end());
}

void Log::Clear() {
    State().entries.clear();
}

bool Log::Contains(std::string_view substring) {
    return CountContaining(substring) > 0;
}

// Counts entries, not occurrences: a line holding the substring twice counts once, and an empty
// substring matches every entry. Lines already dropped are not seen.
int Log::CountContaining(std::string_view substring) {
    const auto& entries = State().entries;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [substring](const Entry& entry) {
        return entry.text.find(substring) != std::string::npos;
    }));
}

std::string Log::Printable(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // bytes; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(keepLineBreaks && c == '\n')) || byte == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High half first, then low: 0x1b gives 1 and 11, written as \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

std::string_view Log::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "INFO";
        case Level::Warning:
            return "WARNING";
        case Level::Error:
            return "ERROR";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "UNKNOWN";
}

}  // namespace td::engine
