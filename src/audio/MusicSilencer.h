#pragma once

#include "engine/scene/Component.h"

namespace td {

// Silences the background music while it exists (a cut scene, a video): when created it fades
// the music out over one second, when destroyed it fades it in again; both only with "music_on".
class MusicSilencer : public engine::ComponentT<MusicSilencer> {
  public:
    static void Fields(engine::FieldList<MusicSilencer>&) {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace td
