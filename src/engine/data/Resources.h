#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace td::engine {

class GameObject;

// Packaged data under the data folder: "DB/TowerDB" is data/DB/TowerDB.json. Paths are relative,
// use '/', and may not leave the data folder.
class Resources {
  public:
    // The template object of a data file (its first root object), loaded once and kept for the
    // rest of the process. Null, with a logged message naming the problem, when it cannot load.
    static GameObject* Load(std::string_view path);
    // Data files larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    // Parsed JSON of a data file; nullopt with `error` set when it is missing or malformed.
    static std::optional<nlohmann::json> ReadJson(std::string_view path, std::string* error = nullptr);
    // The resolved path of a regular file inside the data folder; nullopt, with `error` saying
    // why, when the path is refused, missing, not a regular file or leads outside the folder.
    static std::optional<std::filesystem::path> Resolve(std::string_view path, std::string* error = nullptr);
    static bool IsSafePath(std::string_view path);

    static void SetDataRoot(std::filesystem::path root);
    static const std::filesystem::path& DataRoot();
    // Forgets loaded templates (after World::Reset).
    static void ClearCache();
};

}  // namespace td::engine
