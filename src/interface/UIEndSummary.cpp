/*
 * Fills the labels and stars of the end screen from the state the level ended in. Enabling the
 * object after the game is over starts the fill, which has the level's tally finish its result
 * before any figure is read from it. Life and wave totals come from the game and spawn managers
 * instead. The tally may be absent: its counts then show as 0 and no star is lit.
 */
#include "interface/UIEndSummary.h"

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/HudIcons.h"
#include "interface/LevelTally.h"
#include "interface/UI.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UIEndSummary);

void UIEndSummary::Fields(FieldList<UIEndSummary>& f) {
    f.Add("lbFigures", &UIEndSummary::lbFigures);
    f.Add("starImages", &UIEndSummary::starImages);
    f.Add("starRow", &UIEndSummary::starRow);
    f.Add("lbBest", &UIEndSummary::lbBest);
}

void UIEndSummary::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    HudIcons::Register();
}

void UIEndSummary::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// While the level still runs, enabling the object leaves the texts and stars as they were.
void UIEndSummary::OnEnable() {
    if (GameControl::IsGameOver()) Fill();
}

namespace {
std::string Line(const std::string& name, const std::string& value) {
    return name + ": " + UI::TextWColor2(value);
}
}  // namespace

// Gives one line per figure, joined by line breaks with none at the end. With 7 of 10 waves
// cleared the first value reads 7/10, in endless mode just 7. It reads the tally as it stands, so
// Fill finishes the tally first.
std::string UIEndSummary::FiguresText() {
    const LevelTally* tally = LevelTally::instance.get();
    std::string waves = std::to_string(LevelTally::WavesCleared());
    if (!SpawnManager::IsEndlessMode()) waves += "/" + std::to_string(SpawnManager::GetTotalWaveCount());
    std::string life = std::to_string(GameControl::GetLife());
    if (tally) life += "/" + std::to_string(tally->lifeAtStart);
    std::string text = Line("Waves cleared", waves);
    text += "\n" + Line("Creeps killed", std::to_string(tally ? tally->creepsKilled : 0));
    text += "\n" + Line("Life left", life);
    // The position in rscEarned is also the resource's index, which is how each amount finds its
    // name.
    if (tally)
        for (std::size_t i = 0; i < tally->rscEarned.size(); ++i)
            text += "\n" + Line(RscManager::GetRscName(static_cast<int>(i)) + " earned",
                                std::to_string(tally->rscEarned[i]));
    if (PerkManager::IsEnabled())
        text += "\n" + Line("Perk points earned", std::to_string(tally ? tally->perkRscEarned : 0));
    return text;
}

// Counts what is on display, not what the tally holds: a star must carry the lit sprite and be
// active together with its parents.
int UIEndSummary::StarsLit() const {
    int lit = 0;
    for (const auto& ref : starImages)
        if (const Image* img = ref.get();
            img && img->sprite == HudIcons::kStar && img->gameObject()->activeInHierarchy())
            lit += 1;
    return lit;
}

void UIEndSummary::Fill() {
    LevelTally* tally = LevelTally::instance.get();
    const bool won = GameControl::HasPlayerWon();
    // The screen may come up before the tally has heard that the game is over.
    if (tally) tally->Finish(won);
    if (Text* label = lbFigures.get()) label->text = FiguresText();
    const int stars = won && tally ? tally->stars : 0;
    if (GameObject* row = starRow.get()) row->SetActive(won);
    // Stars light from the left: with 2 earned, images 0 and 1 are lit and image 2 is empty. After
    // a loss the count is 0, which also clears stars left from an earlier fill.
    for (std::size_t i = 0; i < starImages.size(); ++i)
        if (Image* img = starImages[i].get())
            img->sprite = static_cast<int>(i) < stars ? HudIcons::kStar : HudIcons::kStarEmpty;
    if (Text* best = lbBest.get()) best->text = won && tally && tally->newBest ? "New best!" : "";
}

TD_PROCESS_RESET(ResetUIEndSummary) {
    UIEndSummary::instance = {};
}

}  // namespace td
