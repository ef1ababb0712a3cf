#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIButton.h"

namespace td {

namespace engine {
class Text;
}

// The way into the game from the main menu, through the same locks as the level select: Play
// opens the level select, Continue the furthest level that is unlocked (the first level is
// always open). It also shows the stars won so far.
class MainMenu : public engine::ComponentT<MainMenu> {
  public:
    struct Level {
        std::string sceneName;
        std::string levelCode;  // the lock key; empty for a level that is always open
        std::string title;
        static void Fields(engine::FieldList<Level>& f);
    };

    static void Fields(engine::FieldList<MainMenu>& f);

    std::vector<Level> levels;  // in the order they unlock
    std::string levelSelectScene = "LevelSelect";
    UIButton buttonPlay;
    UIButton buttonContinue;
    engine::Ref<engine::Text> lbStars;

    void Start() override;

    // The furthest unlocked level, or null without levels.
    const Level* ContinueLevel() const;
    void Play() const;
    void Continue() const;
};

}  // namespace td
