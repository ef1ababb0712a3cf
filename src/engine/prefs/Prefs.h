#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsBackend.h"

namespace td::engine {

// The persistent key-value store (unlocked levels, sound switches, progress). Each key holds an
// int, a float or a string; reading a key as another type than it holds gives the default.
// Every change is saved at once. The store is read on first use, or by Reload.
//
// Desktop keeps it in prefs.json under $TD_DATA_HOME, else $XDG_DATA_HOME/vorn, else
// ~/.local/share/vorn; the folder is created on the first save. With none of them the values
// live in memory only. A store that cannot be read is
// reported once and starts empty; entries of other types (true, null, lists) are reported and
// dropped. Main thread only.
class Prefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static void SetInt(std::string_view key, int value);
    // NaN and infinities cannot be stored in JSON: they are refused with a warning.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Forgets the values in memory and reads the store again.
    static void Reload();

    // Uses this JSON file from now on and reads it; an empty path goes back to DefaultStorePath().
    static void SetStorePath(const std::filesystem::path& file);
    // The file in use; empty when a backend other than the file is installed.
    static std::filesystem::path StorePath();
    // prefs.json in the folder the environment names (see above); empty when it names none.
    static std::filesystem::path DefaultStorePath();

    // Installs another store (the browser's) and reads it.
    static void SetBackend(std::unique_ptr<PrefsBackend> backend);

    // Groups changes into one write: while a Batch lives, changes stay in memory, and the
    // outermost Batch writes them all at once when it ends, so a crash keeps either every change
    // of the group or none. Batches nest; Reload or a new store inside one drops its changes.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace td::engine
