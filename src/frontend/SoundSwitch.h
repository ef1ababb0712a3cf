#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace td {

// A two-state music or sound switch of the menus. Each press flips the setting, stores it at
// once ("music_on" or "sound_on": 1 or 0) and applies it: the music switch sets the volume of the
// background music, the sound switch the master volume. The label reads "<caption>: On" or "Off".
class SoundSwitch : public engine::ComponentT<SoundSwitch> {
  public:
    static void Fields(engine::FieldList<SoundSwitch>& f);

    bool music = true;  // false: the sound switch
    std::string caption;
    engine::Ref<engine::Text> label;

    void Start() override;
    void Toggle();
    bool IsOn() const;

  private:
    const char* Key() const { return music ? "music_on" : "sound_on"; }
    void Refresh();
};

}  // namespace td
