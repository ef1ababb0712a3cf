/*
 * Keeps preferences in one process-wide map of typed values, backed by a replaceable store. The
 * first access installs the default file backend if none was set and loads the whole store; after
 * that, reads are answered from memory. A change that alters the map hands the entire map to the
 * backend at once, unless a batch is open, in which case one save follows when the outermost batch
 * ends. Replacing the backend or reloading discards the map and reads it afresh.
 */
#include "engine/prefs/Prefs.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "engine/log/Log.h"
#include "engine/prefs/PrefsFileBackend.h"

namespace td::engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
    std::unique_ptr<PrefsBackend> backend;
    std::filesystem::path storePath;  // empty unless backend is the file backend
    // The transparent std::less<> lets find and contains take a string_view without building a
    // string.
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
    int batchDepth = 0;
    bool unsaved = false;  // changes held back by an open batch
};

// Built on first use, so it also works when called from another static's initialiser. Nothing here
// locks it: callers must keep to one thread at a time.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// An empty variable counts as unset, as the XDG rules ask.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

void InstallFileBackend(PrefsState& state, const std::filesystem::path& file) {
    state.backend = std::make_unique<PrefsFileBackend>(file);
    state.storePath = file;
}

// Keeps the JSON number's kind: 3 becomes an int and 3.0 a float. Integers outside int's range are
// refused rather than wrapped, so 2147483648 gives nullopt, as do booleans, null, arrays and
// objects.
std::optional<Value> ValueFromJson(const nlohmann::json& json) {
    if (json.is_string()) return Value(json.get<std::string>());
    if (json.is_number_integer()) {
        // The parser stores non-negative integers as unsigned; they are compared as uint64 because
        // a large one would turn negative in an int64.
        if (json.is_number_unsigned()) {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return Value(static_cast<int>(number));
        }
        const auto number = json.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return Value(static_cast<int>(number));
    }
    if (json.is_number_float()) {
        const auto number = static_cast<float>(json.get<double>());
        if (!std::isfinite(number)) return std::nullopt;
        return Value(number);
    }
    return std::nullopt;
}

// Drops changes that an open batch still holds back. The loaded flag is set even if the store
// proves unusable, so later accesses don't read it again.
void LoadFromBackend(PrefsState& state) {
    state.values.clear();
    state.unsaved = false;
    state.loaded = true;
    const nlohmann::json stored = state.backend->Load();
    if (!stored.is_object()) return;  // the backend has reported it
    std::string rejected;
    for (const auto& [key, json] : stored.items()) {
        if (std::optional<Value> value = ValueFromJson(json)) {
            state.values.emplace(key, std::move(*value));
        } else {
            // A rejected entry never enters the map, so the next save, which writes only the map,
            // leaves it out of the store.
            rejected += (rejected.empty() ? "\"" : ", \"") + key + "\"";
        }
    }
    if (!rejected.empty()) {
        Log::Warning("PREFS: " + state.backend->Describe() +
                     ": ignoring entries that are not an int, a float or a string: " + rejected);
    }
}

PrefsState& Loaded() {
    PrefsState& state = State();
    if (!state.backend) InstallFileBackend(state, Prefs::DefaultStorePath());
    if (!state.loaded) LoadFromBackend(state);
    return state;
}

// Inside a batch this only notes that a save is due. Otherwise it writes every value, each in its
// own JSON type so that a later load restores the same kind. The map stays as it is whatever the
// backend returns.
void Save(PrefsState& state) {
    if (state.batchDepth > 0) {
        state.unsaved = true;
        return;
    }
    state.unsaved = false;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& entry : state.values) {
        nlohmann::json& slot = values[entry.first];
        std::visit([&slot](const auto& held) { slot = held; }, entry.second);
    }
    state.backend->Save(values);
}

// No conversion between kinds: after SetInt("x", 3), GetFloat("x", 1.0f) returns 1.0f, just as for
// a missing key.
template <typename T>
T Get(std::string_view key, T defaultValue) {
    const PrefsState& state = Loaded();
    const auto found = state.values.find(key);
    if (found == state.values.end()) return defaultValue;
    const T* held = std::get_if<T>(&found->second);
    return held != nullptr ? *held : defaultValue;
}

void Set(std::string_view key, Value value) {
    PrefsState& state = Loaded();
    const auto found = state.values.find(key);
    if (found != state.values.end()) {
        // Variants compare kind before value, so replacing int 1 with float 1.0 still counts as a
        // change and is saved.
        if (found->second == value) return;  // nothing new to write
        found->second = std::move(value);
    } else {
        state.values.emplace(std::string(key), std::move(value));
    }
    Save(state);
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: the library would write null, which the next load would reject.
    if (!std::isfinite(value)) {
        Log::Warning("PREFS: SetFloat(\"" + std::string(key) + "\") refused a value that is not finite");
        return;
    }
    Set(key, Value(value));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

bool Prefs::HasKey(std::string_view key) {
    return Loaded().values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& state = Loaded();
    const auto found = state.values.find(key);
    if (found == state.values.end()) return;
    state.values.erase(found);
    Save(state);
}

void Prefs::DeleteAll() {
    // Saved even when nothing is held, so that an unreadable file is replaced by an empty store.
    PrefsState& state = Loaded();
    state.values.clear();
    Save(state);
}

// Clearing the flag makes Loaded() read the store again at once, through the same backend.
void Prefs::Reload() {
    PrefsState& state = State();
    state.loaded = false;
    Loaded();
}

void Prefs::SetStorePath(const std::filesystem::path& file) {
    PrefsState& state = State();
    InstallFileBackend(state, file.empty() ? DefaultStorePath() : file);
    LoadFromBackend(state);
}

// Installs the default backend if needed but does not read it. Empty while a backend given to
// SetBackend is in use.
std::filesystem::path Prefs::StorePath() {
    PrefsState& state = State();
    if (!state.backend) InstallFileBackend(state, DefaultStorePath());
    return state.storePath;
}

std::filesystem::path Prefs::DefaultStorePath() {
    constexpr const char* kFileName = "prefs.json";
    // TD_DATA_HOME is used directly, without the "vorn" folder: /tmp/t gives /tmp/t/prefs.json,
    // while XDG_DATA_HOME=/d gives /d/vorn/prefs.json.
    if (const char* dataHome = Environment("TD_DATA_HOME"))
        return std::filesystem::path(dataHome) / kFileName;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const char* xdg = Environment("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "vorn" / kFileName;
    }
    if (const char* home = Environment("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "vorn" / kFileName;
    }
    // Never the current folder, which may be anybody's: the values live in memory only.
    return {};
}

// Takes ownership; null returns to the default file. Values held for the old backend are not
// carried over, even when a batch is open.
void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
    PrefsState& state = State();
    if (backend) {
        state.backend = std::move(backend);
        state.storePath.clear();
    } else {
        InstallFileBackend(state, DefaultStorePath());
    }
    LoadFromBackend(state);
}

Prefs::Batch::Batch() {
    ++State().batchDepth;
}

Prefs::Batch::~Batch() {
    PrefsState& state = State();
    // Two nested batches go from depth 2 to 1 without saving, then from 1 to 0 with a single save,
    // and only if something changed.
    if (--state.batchDepth == 0 && state.unsaved) Save(state);
}

}  // namespace td::engine
