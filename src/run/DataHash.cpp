/*
 * Builds one running hash from the scene file first, then the .json files of two data folders,
 * each file contributing its name, length and bytes. The order of these steps is part of the
 * result.
 */
#include "run/DataHash.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/data/Resources.h"
#include "run/StateHash.h"

namespace td {
namespace {

bool AddFile(Fnv1a& hash, const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name goes in too, so moving a file's text to another file changes the fingerprint.
    hash.Add(name);
    // The length fixes where the text ends, so bytes cannot move between one file's text and the
    // next file's name unnoticed.
    hash.AddValue(bytes.size());
    hash.Add(bytes);
    return true;
}

// Looks only at the folder itself, not at subfolders. A folder that cannot be opened adds nothing.
void AddFolder(Fnv1a& hash, const std::string& folder) {
    const std::filesystem::path dir = engine::Resources::DataRoot() / folder;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified and may differ between machines.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) AddFile(hash, dir / name, folder + "/" + name);
}

}  // namespace

std::string GameDataHash(std::string_view scene) {
    const std::string path = "scenes/" + std::string(scene);
    const std::optional<std::filesystem::path> file = engine::Resources::Resolve(path);
    Fnv1a hash;
    if (!file || !AddFile(hash, *file, path)) return {};
    AddFolder(hash, "DB");
    AddFolder(hash, "prefabs");
    return Fnv1a::Hex(hash.value());
}

}  // namespace td
