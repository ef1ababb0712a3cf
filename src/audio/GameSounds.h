#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace td {

// The game's clips, made in code and kept in the engine's clip library under the names level
// data uses: short effects for game events ("sfx_player_won", "sfx_lost_life", ...) and looping
// music ("music_menu", "music_battle_1", "music_battle_2").
class GameSounds {
  public:
    static constexpr const char* kMenuMusic = "music_menu";
    static constexpr const char* kBattleMusic1 = "music_battle_1";
    static constexpr const char* kBattleMusic2 = "music_battle_2";

    // Registers every clip; registering again keeps the clips already made.
    static void RegisterAll();
    // A clip of the library by name (registering the game's clips first); null when unknown.
    static engine::AudioClipRef Clip(std::string_view name);
};

}  // namespace td
