#pragma once

#include "engine/prefs/PrefsBackend.h"

namespace td {

// A key-value store that lives only in memory: headless runs unlock levels and save progress
// like a real game, without touching the player's saved keys.
class MemoryPrefsBackend final : public engine::PrefsBackend {
  public:
    std::string Describe() const override { return "memory"; }
    nlohmann::json Load() override { return values; }
    bool Save(const nlohmann::json& v) override {
        values = v;
        return true;
    }

  private:
    nlohmann::json values = nlohmann::json::object();
};

}  // namespace td
