/*
 * Writes each sound setting only when its own key is absent, so a stored value for one does not
 * stop the other's default.
 */
#include "perks/SettingsInitialiser.h"

#include "engine/data/TypeRegistry.h"
#include "engine/prefs/Prefs.h"

namespace td {

void SettingsInitialiser::ApplyFirstStartDefaults() {
    if (!engine::Prefs::HasKey(kMusicOnKey)) engine::Prefs::SetInt(kMusicOnKey, 1);
    if (!engine::Prefs::HasKey(kSoundOnKey)) engine::Prefs::SetInt(kSoundOnKey, 1);
}

TD_REGISTER_COMPONENT(SettingsInitialiser);

}  // namespace td
