#pragma once

#include <string>

#include "engine/render/TextureData.h"

namespace td::engine {

// Writes an image (rows bottom first, as GLRenderer::ReadPixels returns them) as an RGBA PNG
// with the top row first. False with `error` naming the file when it cannot be written.
bool SavePng(const std::string& path, const TextureData& image, std::string& error);

}  // namespace td::engine
