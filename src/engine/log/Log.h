#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace td::engine {

// The engine's developer log: never shown to the player. Callers tag their text with the
// module it comes from ("WAVES: Prefab for sub-wave is unassigned"). Every line goes to the sink
// (standard error unless replaced) and into a bounded list that tests read. Main thread only.
class Log {
  public:
    enum class Level { Info, Warning, Error };

    struct Entry {
        Level level;
        std::string text;
    };

    using Sink = std::function<void(Level, std::string_view)>;

    // How many of the latest entries are kept; older ones are dropped first.
    static constexpr std::size_t kCapacity = 256;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    // Oldest first.
    static std::vector<Entry> Entries();
    static void Clear();
    static bool Contains(std::string_view substring);
    static int CountContaining(std::string_view substring);

    // Sends lines to sink instead of standard error; nullptr goes back to standard error.
    static void SetSink(Sink sink);
    // Silences standard error (not a sink set with SetSink); entries are still recorded.
    static void SetQuiet(bool quiet);

    // The text with control bytes (escape sequences, NUL, newlines) written as \xNN, so that a
    // name from outside cannot drive the terminal it is shown on. Messages of several lines
    // keep their line breaks.
    static std::string Printable(std::string_view text, bool keepLineBreaks = false);

    // "INFO", "WARNING" or "ERROR": the prefix of a line on standard error.
    static std::string_view LevelName(Level level);
};

}  // namespace td::engine
