/*
 * Synthesises the game's sounds and hands them out by name. Clip makes sure the whole set is
 * registered before it looks a name up, so its callers need no setup step. Combat clips are
 * registered under the names that FireClip, HitClip and DeathClip return, so the name made and the
 * name asked for come from one table.
 */
#include "audio/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

namespace td {

using engine::AudioClip;
using engine::ClipSynth;
using Wave = engine::ClipSynth::Wave;

// AudioManager's clip fields call this from their default initialisers, so it cannot count on any
// earlier setup and registers first.
engine::AudioClipRef GameSounds::Clip(std::string_view name) {
    RegisterAll();
    return AudioClip::Find(name);
}

// Short and quiet: many of them play at once. Each attack kind has its own colour of sound (a
// dry click for bullets, a hum for beams, a crackle for lightning, a low whump for pulses, a
// blast for mines), and dying creeps sound bigger the bigger they are.
void GameSounds::RegisterCombat() {
    AudioClip::Register(
        ClipSynth::Sweep(FireClip(_AttackKind::Projectile), 950.0f, 300.0f, 0.07f, Wave::Square, 0.18f));
    AudioClip::Register(
        ClipSynth::Sweep(FireClip(_AttackKind::Beam), 520.0f, 560.0f, 0.22f, Wave::Saw, 0.14f));
    AudioClip::Register(
        ClipSynth::Sweep(FireClip(_AttackKind::Effect), 300.0f, 700.0f, 0.15f, Wave::Triangle, 0.2f));
    AudioClip::Register(ClipSynth::Noise(FireClip(_AttackKind::Lightning), 0.12f, 0.95f, 0.22f, 17));
    AudioClip::Register(
        ClipSynth::Sweep(FireClip(_AttackKind::Area), 220.0f, 70.0f, 0.28f, Wave::Triangle, 0.3f));
    AudioClip::Register(ClipSynth::Noise(FireClip(_AttackKind::Mine), 0.5f, 0.12f, 0.55f, 23));
    AudioClip::Register(ClipSynth::Noise(HitClip(_AttackKind::Projectile), 0.05f, 0.75f, 0.2f, 29));
    AudioClip::Register(ClipSynth::Noise(HitClip(_AttackKind::Beam), 0.09f, 1.0f, 0.14f, 31));
    AudioClip::Register(ClipSynth::Noise(HitClip(_AttackKind::Effect), 0.08f, 0.5f, 0.18f, 37));
    AudioClip::Register(
        ClipSynth::Sweep(HitClip(_AttackKind::Lightning), 1600.0f, 400.0f, 0.07f, Wave::Square, 0.14f));
    AudioClip::Register(ClipSynth::Noise(HitClip(_AttackKind::Area), 0.1f, 0.25f, 0.2f, 41));
    AudioClip::Register(ClipSynth::Noise(HitClip(_AttackKind::Mine), 0.25f, 0.2f, 0.3f, 43));
    // One clip for each class that SizeClass returns. A further class needs a registration here,
    // an entry in DeathClip's table and a higher clamp limit there.
    AudioClip::Register(ClipSynth::Sweep(DeathClip(0), 1100.0f, 500.0f, 0.1f, Wave::Sine, 0.25f));
    AudioClip::Register(ClipSynth::Noise(DeathClip(1), 0.18f, 0.45f, 0.3f, 47));
    AudioClip::Register(ClipSynth::Noise(DeathClip(2), 0.55f, 0.1f, 0.5f, 53));
}

// The enum's numeric value is the index, so the table order has to follow _AttackKind. The clamp
// keeps the index inside the array: -1 gives the projectile name and 9 the mine name. The names
// are string literals, so the pointer stays valid for the whole run.
const char* GameSounds::FireClip(_AttackKind kind) {
    static const char* const names[] = {"sfx_fire_projectile", "sfx_fire_beam", "sfx_fire_effect",
                                        "sfx_fire_lightning",  "sfx_fire_area", "sfx_fire_mine"};
    return names[std::clamp(static_cast<int>(kind), 0, 5)];
}

// Indexed like FireClip. A new attack kind needs an entry in both tables, higher clamp limits and
// its own clips in RegisterCombat; until then a value past the end borrows the mine names.
const char* GameSounds::HitClip(_AttackKind kind) {
    static const char* const names[] = {"sfx_hit_projectile", "sfx_hit_beam", "sfx_hit_effect",
                                        "sfx_hit_lightning",  "sfx_hit_area", "sfx_hit_mine"};
    return names[std::clamp(static_cast<int>(kind), 0, 5)];
}

// A class out of range falls to the nearest end, so 5 gives the large name.
const char* GameSounds::DeathClip(int sizeClass) {
    static const char* const names[] = {"sfx_death_small", "sfx_death_medium", "sfx_death_large"};
    return names[std::clamp(sizeClass, 0, 2)];
}

// Each limit belongs to the class above it: 0.27 is small, 0.28 is already medium and 0.42 already
// large.
int GameSounds::SizeClass(float unitRadius) {
    if (unitRadius < 0.28f) return 0;
    return unitRadius < 0.42f ? 1 : 2;
}

// The first call synthesises the effects and the music together, so it costs far more than later
// ones, which stop at the lookup.
void GameSounds::RegisterAll() {
    // The last clip registered below stands for the whole set: once it is found, the calls before
    // it have run. Add new clips above it and keep it last.
    if (AudioClip::Find(kBattleMusic2)) return;
    AudioClip::Register(ClipSynth::Melody("sfx_player_won", {523.3f, 659.3f, 784.0f, 1046.5f}, 0.16f));
    AudioClip::Register(ClipSynth::Melody("sfx_player_lost", {392.0f, 349.2f, 311.1f, 261.6f}, 0.24f));
    AudioClip::Register(ClipSynth::Sweep("sfx_lost_life", 440.0f, 180.0f, 0.3f, Wave::Square, 0.3f));
    AudioClip::Register(
        ClipSynth::Melody("sfx_new_wave", {330.0f, 330.0f, 440.0f}, 0.12f, Wave::Square, 0.3f));
    AudioClip::Register(ClipSynth::Melody("sfx_wave_cleared", {659.3f, 784.0f}, 0.12f, Wave::Sine, 0.4f));
    AudioClip::Register(ClipSynth::Noise("sfx_build_start", 0.2f, 0.3f, 0.4f, 3));
    AudioClip::Register(ClipSynth::Tone("sfx_build_complete", 880.0f, 0.25f, Wave::Sine, 0.35f));
    AudioClip::Register(ClipSynth::Sweep("sfx_upgrade_start", 300.0f, 600.0f, 0.2f, Wave::Triangle, 0.35f));
    AudioClip::Register(ClipSynth::Melody("sfx_upgrade_complete", {784.0f, 1046.5f}, 0.1f, Wave::Sine, 0.4f));
    AudioClip::Register(ClipSynth::Melody("sfx_tower_sold", {987.8f, 1318.5f}, 0.06f, Wave::Square, 0.25f));
    AudioClip::Register(
        ClipSynth::Melody("sfx_perk_purchased", {523.3f, 784.0f, 1046.5f}, 0.08f, Wave::Sine, 0.4f));
    AudioClip::Register(ClipSynth::Melody("sfx_invalid_action", {220.0f, 165.0f}, 0.12f, Wave::Square, 0.3f));
    // AudioManager has no field for the two button clips; they are reached by name.
    AudioClip::Register(ClipSynth::Tone("sfx_button_locked", 180.0f, 0.15f, Wave::Square, 0.25f));
    AudioClip::Register(ClipSynth::Tone("sfx_button_unlocked", 1200.0f, 0.05f, Wave::Sine, 0.3f));
    // RegisterCombat has no check of its own and relies on the early return above to run once.
    RegisterCombat();
    AudioClip::Register(ClipSynth::MusicLoop(kMenuMusic, 84.0f, 4, 0.25f));
    AudioClip::Register(ClipSynth::MusicLoop("music_battle_1", 120.0f, 4, 0.25f));
    AudioClip::Register(ClipSynth::MusicLoop(kBattleMusic2, 140.0f, 4, 0.25f));
}

}  // namespace td
