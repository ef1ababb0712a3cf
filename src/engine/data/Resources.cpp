/*
 * Maps a short resource path to a checked file, its parsed JSON and finally a cached template
 * object. Load goes through ReadJson, which goes through Resolve, which first applies IsSafePath;
 * each step hands its failure text back up, and Load logs it. The data root and the template cache
 * are process-wide statics, and changing the root empties the cache.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td::engine {
namespace {

// TD_DATA_DIR is read once, on first use, and an empty value counts as unset. The reference is
// mutable so that SetDataRoot can replace the folder afterwards.
std::filesystem::path& Root() {
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("TD_DATA_DIR"); env && *env) return std::filesystem::path(env);
#ifdef TD_DEFAULT_DATA_DIR
        return std::filesystem::path(TD_DEFAULT_DATA_DIR);
#else
        return std::filesystem::path("data");
#endif
    }();
    return root;
}

// std::less<> allows lookup by string_view without building a string. An entry's Ref can have
// become null, which Load checks.
std::map<std::string, Ref<GameObject>, std::less<>>& Cache() {
    static std::map<std::string, Ref<GameObject>, std::less<>> cache;
    return cache;
}

}  // namespace

// Looks at the text only, never at the disk: "DB/TowerDB" passes, while "../x", "a//b" and "/a"
// fail.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (char c : path) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.' || c == '/' || c == ' ';
        if (!ok) return false;  // rules out backslashes, drive letters and control characters
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        // The last part must end the loop here: npos + 1 wraps to 0, so remove_prefix would remove
        // nothing and the loop would never finish.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [error](std::string message) -> std::optional<fs::path> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!IsSafePath(path))
        return fail("refused resource path \"" + std::string(path) +
                    "\" (relative, '/'-separated, inside data/ only)");
    // The suffix is appended, not substituted, so "a.b" becomes a.b.json.
    const fs::path file = Root() / (std::string(path) + ".json");
    // The name cannot leave the folder, but a symbolic link on the way can: only the resolved
    // paths tell whether the file is inside.
    std::error_code failure;
    // The root is resolved as well, because it may itself be reached through a link and would then
    // not match the resolved file.
    const fs::path root = fs::canonical(Root(), failure);
    if (failure)
        return fail("missing data file " + file.string() +
                    " (the data folder cannot be opened: " + failure.message() + ")");
    const fs::path resolved = fs::canonical(file, failure);
    if (failure == std::errc::no_such_file_or_directory) return fail("missing data file " + file.string());
    if (failure) return fail("cannot open " + file.string() + ": " + failure.message());
    const auto [rootEnd, inside] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd != root.end()) return fail(file.string() + " leads outside the data folder");
    if (!fs::is_regular_file(resolved, failure)) return fail(file.string() + " is not a regular file");
    return resolved;
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view path, std::string* error) {
    auto file = Resolve(path, error);
    if (!file) return std::nullopt;
    std::error_code failure;
    // The size is checked before reading, so an oversized file never reaches memory.
    const std::uintmax_t size = std::filesystem::file_size(*file, failure);
    if (failure || size > kMaxFileBytes) {
        if (error)
            *error = file->string() +
                     (failure ? ": " + failure.message()
                              : " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // Inserting an empty buffer sets the fail bit on `text`, so a file of zero bytes is reported
    // here and not as malformed JSON.
    if (!in || !text) {
        if (error) *error = "cannot read data file " + file->string();
        return std::nullopt;
    }
    // A number beyond a double (1e400) is not a parse error but still an exception: every
    // kind is caught and reported with where it broke.
    try {
        // The last two arguments turn exceptions on and let the files contain comments.
        return nlohmann::json::parse(text.str(), nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = file->string() + ": malformed JSON: " + e.what();
        return std::nullopt;
    }
}

// Only successes are cached, so a path that failed is tried again on the next call.
GameObject* Resources::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        // A null Ref means the template no longer exists; the entry is dropped and the file loaded
        // anew.
        if (GameObject* found = it->second.get()) return found;
        cache.erase(it);
    }
    // A file that copies itself, directly or through others, would load for ever.
    static std::vector<std::string> loading;
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        Log::Error("DATA: " + std::string(path) + ".json copies itself through a template reference");
        return nullptr;
    }
    std::string error;
    auto json = ReadJson(path, &error);
    if (!json) {
        Log::Error("DATA: " + error);
        return nullptr;
    }
    // Marks the path as in progress while LoadObjects runs, since a template reference inside the
    // file calls Load again. If A copies B and B copies A, the second request for A finds it in
    // the list.
    loading.emplace_back(path);
    auto result = SceneLoader::LoadObjects(*json, std::string(path) + ".json", true);
    loading.pop_back();
    if (!result.ok) {
        Log::Error("DATA: " + result.error);
        return nullptr;
    }
    if (result.roots.empty()) {
        Log::Error("DATA: " + std::string(path) + ".json holds no object");
        return nullptr;
    }
    // Only the first root is kept under this path; further roots are not returned.
    cache.emplace(std::string(path), result.roots.front());
    return result.roots.front();
}

void Resources::SetDataRoot(std::filesystem::path root) {
    Root() = std::move(root);
    // Cache keys are relative to the root, so old entries would answer for files of the new
    // folder.
    ClearCache();
}

const std::filesystem::path& Resources::DataRoot() {
    return Root();
}

void Resources::ClearCache() {
    Cache().clear();
}

}  // namespace td::engine
