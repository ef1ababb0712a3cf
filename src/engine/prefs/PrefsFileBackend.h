#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsBackend.h"

namespace td::engine {

// Keeps the values in one JSON file. A save writes "<file>.tmp" beside it, flushes it to disk and
// renames it over the file, so the file always holds either the previous or the new values.
// A file that cannot be read is not overwritten blindly: the first save moves it aside to
// "<file>.corrupt" so that it can still be looked at.
// Only a regular file of at most kMaxFileBytes inside its folder is read: anything else in its
// place (a FIFO, a link that leads out of the folder, a huge file) is reported, treated as
// unreadable and kept aside the same way.
// An empty path keeps the values in memory only (there is no folder to save in).
class PrefsFileBackend final : public PrefsBackend {
  public:
    static constexpr long long kMaxFileBytes = 4ll << 20;

    explicit PrefsFileBackend(std::filesystem::path file);

    std::string Describe() const override;
    nlohmann::json Load() override;
    bool Save(const nlohmann::json& values) override;

    const std::filesystem::path& File() const { return file; }

  private:
    void ReportUnreadable(const std::string& reason);
    bool FailSave(const std::string& reason);

    std::filesystem::path file;
    // Set while the file on disk could not be read: the next save keeps a copy of it first.
    bool keepUnreadableFile = false;
    // A failing disk would otherwise add a warning for every change.
    bool saveFailureReported = false;
};

}  // namespace td::engine
