#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "perks/LevelCheck.h"

namespace td {

// On a level button of the level select: a tap opens the "locked" pop-up when the button's lock
// check read "Locked". The play pop-up opener on the same button handles the other case.
class LockedPopupOpener : public engine::ComponentT<LockedPopupOpener> {
  public:
    static void Fields(engine::FieldList<LockedPopupOpener>& f);

    engine::Ref<LevelCheck> LC;  // the button's own lock check when unset
    std::string levelLock;       // run-time: the value LC read at start
    engine::Ref<engine::GameObject> popup;

    void Start() override;
    void Open();
};

}  // namespace td
