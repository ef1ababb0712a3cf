#pragma once

#include <string_view>

#include "core/AttackKind.h"
#include "engine/audio/AudioClip.h"

namespace td {

// The game's clips, made in code and kept in the engine's clip library under the names level
// data uses: short effects for game events ("sfx_player_won", "sfx_lost_life", ...), combat
// sounds ("sfx_fire_beam", "sfx_death_large", ...) and looping music ("music_menu",
// "music_battle_1", "music_battle_2").
class GameSounds {
  public:
    static constexpr const char* kMenuMusic = "music_menu";
    static constexpr const char* kBattleMusic1 = "music_battle_1";
    static constexpr const char* kBattleMusic2 = "music_battle_2";

    // Registers every clip; registering again keeps the clips already made.
    static void RegisterAll();

    // Names of the combat clips: firing and hitting by attack kind, a creep's death by its size.
    static const char* FireClip(_AttackKind kind);
    static const char* HitClip(_AttackKind kind);
    static const char* DeathClip(int sizeClass);
    // 0 small, 1 medium, 2 large, by a creep's radius.
    static int SizeClass(float unitRadius);
    // A clip of the library by name (registering the game's clips first); null when unknown.
    static engine::AudioClipRef Clip(std::string_view name);

  private:
    static void RegisterCombat();
};

}  // namespace td
