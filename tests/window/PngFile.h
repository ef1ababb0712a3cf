#pragma once

#include <filesystem>
#include <string>

#include "engine/render/TextureData.h"

namespace td::testing {

// A PNG read back the way the screen holds it: rows bottom first, like every TextureData. Empty,
// with the reason in `error`, when the file cannot be read.
engine::TextureData ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace td::testing
