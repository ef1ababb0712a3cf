#pragma once

#include "engine/scene/Component.h"

namespace td {

// Sits in the menu scene: when created, writes the first-start defaults of the sound settings.
// Music and sound start on ("music_on" and "sound_on" are 1) unless the store already holds a
// value, which is never changed here.
class SettingsInitialiser : public engine::ComponentT<SettingsInitialiser> {
  public:
    static constexpr const char* kMusicOnKey = "music_on";
    static constexpr const char* kSoundOnKey = "sound_on";

    static void Fields(engine::FieldList<SettingsInitialiser>&) {}

    void Awake() override { ApplyFirstStartDefaults(); }

    static void ApplyFirstStartDefaults();
};

}  // namespace td
