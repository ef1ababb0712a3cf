#pragma once

#include <string>

#include "engine/prefs/PrefsBackend.h"

namespace td::engine {

// Saved keys in the browser's localStorage, as one JSON text under one storage key, so a save
// replaces everything at once. Storage that is full, switched off (private browsing) or holds
// text that is not a JSON object is reported to the log and reads as empty.
class WebPrefsBackend final : public PrefsBackend {
  public:
    explicit WebPrefsBackend(std::string storageKey = "vorn.prefs");

    std::string Describe() const override;
    nlohmann::json Load() override;
    bool Save(const nlohmann::json& values) override;

  private:
    std::string storageKey_;
    bool reported_ = false;
};

}  // namespace td::engine
