#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace td::engine {

// Where Prefs keeps its values: a JSON file on desktop, the browser's local storage on the web.
// A backend reports its own failures to the log and never throws.
class PrefsBackend {
  public:
    virtual ~PrefsBackend() = default;

    // Names the store in messages, e.g. the file's path.
    virtual std::string Describe() const = 0;
    // Everything stored, as one JSON value (an object when the store is sound). A store that
    // does not exist yet reads as an empty object; one that cannot be read is reported once and
    // reads as an empty object too.
    virtual nlohmann::json Load() = 0;
    // Replaces everything stored with values (an object) in one step that a crash cannot tear.
    // Returns false when the values could not be stored; they then live only in memory.
    virtual bool Save(const nlohmann::json& values) = 0;
};

}  // namespace td::engine
