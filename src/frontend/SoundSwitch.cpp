/*
 * Keeps a music or sound setting in the preferences and mirrors it in volume and label. The state
 * is not cached, so Toggle has to store the new value before Refresh reads it back.
 */
#include "frontend/SoundSwitch.h"

#include "audio/BackgroundMusic.h"
#include "engine/audio/AudioListener.h"
#include "engine/data/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"

namespace td {

TD_REGISTER_COMPONENT(SoundSwitch);

void SoundSwitch::Fields(engine::FieldList<SoundSwitch>& f) {
    f.Add("music", &SoundSwitch::music);
    f.Add("caption", &SoundSwitch::caption);
    f.Add("label", &SoundSwitch::label);
}

void SoundSwitch::Start() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Toggle(); });
    Refresh();
}

bool SoundSwitch::IsOn() const {
    // A setting not stored yet counts as on; a stored value other than 1 counts as off.
    return engine::Prefs::GetInt(Key(), 1) == 1;
}

void SoundSwitch::Toggle() {
    const int on = IsOn() ? 0 : 1;
    engine::Prefs::SetInt(Key(), on);
    if (music)
        BackgroundMusic::SetVolume(static_cast<float>(on));
    else
        engine::AudioListener::SetVolume(static_cast<float>(on));
    Refresh();
}

void SoundSwitch::Refresh() {
    if (engine::Text* text = label.get()) text->text = caption + (IsOn() ? ": On" : ": Off");
}

}  // namespace td
