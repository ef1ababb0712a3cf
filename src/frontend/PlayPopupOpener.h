#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "perks/LevelCheck.h"

namespace td {

// On a level button of the level select: a tap on an unlocked level opens the play pop-up with
// "Level # " and the level number in its child named "Heading", starsObtained of its "Star"
// children lit, and its "Play" button loading sceneLoad.
class PlayPopupOpener : public engine::ComponentT<PlayPopupOpener> {
  public:
    static void Fields(engine::FieldList<PlayPopupOpener>& f);

    engine::Ref<LevelCheck> LC;  // the button's own lock check when unset; none = always unlocked
    int starsObtained = 0;
    std::string sceneLoad;
    std::string LevelNo;
    engine::Ref<engine::GameObject> popup;

    void Start() override;
    void Open();
    // The play action: fades into sceneLoad, loaded by name (false, logged, when it cannot).
    bool Play() const;

  private:
    std::string Lock() const;
};

}  // namespace td
