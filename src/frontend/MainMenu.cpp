/*
 * Binds the menu's two buttons and fills its labels from the stored locks and best star counts.
 * Start reads both once, so the labels show the state at that moment, while a press on Continue
 * works out its level again. Both buttons leave through SceneFader.
 */
#include "frontend/MainMenu.h"

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "interface/SceneFader.h"
#include "interface/UIButtonPress.h"
#include "perks/LevelCheck.h"
#include "perks/LevelStars.h"

namespace td {

TD_REGISTER_COMPONENT(MainMenu);

void MainMenu::Level::Fields(engine::FieldList<Level>& f) {
    f.Add("sceneName", &Level::sceneName);
    f.Add("levelCode", &Level::levelCode);
    f.Add("title", &Level::title);
}

void MainMenu::Fields(engine::FieldList<MainMenu>& f) {
    f.Add("levels", &MainMenu::levels);
    f.Add("levelSelectScene", &MainMenu::levelSelectScene);
    f.Add("buttonPlay", &MainMenu::buttonPlay);
    f.Add("buttonContinue", &MainMenu::buttonContinue);
    f.Add("lbStars", &MainMenu::lbStars);
}

// Scans the whole list without stopping at a locked entry, so the last open one wins: with levels
// 1 and 3 open and 2 locked, the result is level 3. If all are locked it falls back to the first.
// The pointer points into levels, so it must not be kept across a change to that vector.
const MainMenu::Level* MainMenu::ContinueLevel() const {
    const Level* furthest = nullptr;
    for (const Level& level : levels)
        if (level.levelCode.empty() || LevelCheck::ReadLevelLock(level.levelCode) != LevelCheck::kLocked)
            furthest = &level;
    return furthest ? furthest : (levels.empty() ? nullptr : &levels.front());
}

void MainMenu::Start() {
    BindPress(buttonPlay, [this](engine::GameObject*) { Play(); });
    BindPress(buttonContinue, [this](engine::GameObject*) { Continue(); });
    if (const Level* next = ContinueLevel())
        if (engine::Text* label = buttonContinue.lbMain.get()) label->text = "Continue: " + next->title;
    buttonContinue.SetActive(ContinueLevel() != nullptr);
    if (engine::Text* label = lbStars.get()) {
        int total = 0;
        // Best results are looked up by scene name, not by lock code.
        for (const Level& level : levels) total += LevelStars::GetBest(level.sceneName);
        label->text = "Stars " + std::to_string(total) + "/" +
                      std::to_string(LevelStars::kMaxStars * static_cast<int>(levels.size()));
    }
}

void MainMenu::Play() const {
    SceneFader::FadeToScene(levelSelectScene);
}

void MainMenu::Continue() const {
    if (const Level* next = ContinueLevel()) SceneFader::FadeToScene(next->sceneName);
}

}  // namespace td
