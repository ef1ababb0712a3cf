#pragma once

#include <string>
#include <string_view>

namespace td {

// A fingerprint of the game data a level plays with: the level's scene file, every item
// database and every shared template, byte for byte. A record made with other data (another
// build's towers, an edited level) is told apart by it. Empty when the scene file cannot be read.
std::string GameDataHash(std::string_view scene);

}  // namespace td
