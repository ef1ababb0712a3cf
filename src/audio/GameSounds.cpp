/*
 * Synthesises the game's effects and music and registers them by name in the engine's clip
 * library. Clip makes sure that has happened before it looks a name up, so callers need no set-up
 * order, even when a component's default field values ask for clips.
 */
#include "audio/GameSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

namespace td {

using engine::AudioClip;
using engine::ClipSynth;
using Wave = engine::ClipSynth::Wave;

// Registering on every lookup is cheap: after the first time RegisterAll returns at its first
// test.
engine::AudioClipRef GameSounds::Clip(std::string_view name) {
    RegisterAll();
    return AudioClip::Find(name);
}

void GameSounds::RegisterAll() {
    // The last clip registered below stands for the whole set: if it is found, the rest were
    // registered before it. A new clip must therefore go above that line, or an interrupted run
    // could pass for a complete one.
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
    AudioClip::Register(ClipSynth::Tone("sfx_button_locked", 180.0f, 0.15f, Wave::Square, 0.25f));
    AudioClip::Register(ClipSynth::Tone("sfx_button_unlocked", 1200.0f, 0.05f, Wave::Sine, 0.3f));
    AudioClip::Register(ClipSynth::MusicLoop(kMenuMusic, 84.0f, 4, 0.25f));
    AudioClip::Register(ClipSynth::MusicLoop("music_battle_1", 120.0f, 4, 0.25f));
    AudioClip::Register(ClipSynth::MusicLoop(kBattleMusic2, 140.0f, 4, 0.25f));
}

}  // namespace td
