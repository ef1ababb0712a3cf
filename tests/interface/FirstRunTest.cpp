#include <string>

#include "audio/BackgroundMusic.h"
#include "core/GameControl.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "frontend/PlayPopupOpener.h"
#include "frontend/StarRow.h"
#include "interface/CameraControl.h"
#include "interface/FeelFixture.h"
#include "interface/HudIcons.h"
#include "interface/LevelTally.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UICoach.h"
#include "interface/UIEndSummary.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIHelpScreen.h"
#include "interface/UIMessage.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "perks/LevelStars.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

using engine::GameObject;

class FirstRunTest : public FeelFixture {
  protected:
    // A new run of the program on the same store.
    void NextRun() {
        FreshRun();
        engine::Prefs::Reload();
    }
};

// The coach of the first level shows its first hint on a first run, can be skipped, and stays
// away on the next run of the program.
TEST_F(FirstRunTest, TheCoachShowsOnTheFirstRunIsSkippedAndIsRememberedAcrossRuns) {
    Load("Demo_Linear");
    UICoach* coach = UICoach::instance.get();
    ASSERT_NE(coach, nullptr);
    Frames(2);
    EXPECT_TRUE(coach->IsShowing());
    EXPECT_EQ(coach->CurrentStep(), UICoach::Step::TapBuildPoint);
    EXPECT_EQ(coach->lbHint->text, UICoach::HintText(UICoach::Step::TapBuildPoint));

    // Tapping a build point is the first step done: choosing the tower comes next.
    const NodeTD& node = engine::World::FindObjectsOfType<BuildPlatform>().front()->nodeGraph.front();
    const glm::vec3 onScreen = CameraControl::GetMainCam()->WorldToScreenPoint(node.pos);
    UIBuildButton::Show(TowerManager::GetSelectInfo(glm::vec3(onScreen.x, onScreen.y, 0.0f), -1), true);
    ASSERT_NE(UIBuildButton::instance->sInfo, nullptr) << "no build point under the test's press";
    Frames(2);
    EXPECT_EQ(coach->CurrentStep(), UICoach::Step::ChooseTower);

    ClickOn(coach->buttonSkip.rootObj.get());
    EXPECT_FALSE(coach->IsShowing());
    EXPECT_EQ(engine::Prefs::GetInt(UICoach::kDoneKey, 0), 1);

    NextRun();
    Load("Demo_Linear");
    Frames(5);
    ASSERT_NE(UICoach::instance.get(), nullptr);
    EXPECT_FALSE(UICoach::instance->IsShowing()) << "remembered in the save";
    EXPECT_FALSE(UICoach::instance->enabled()) << "and costs nothing from then on";
}

// The pause screen's Help button opens the list of controls over it.
TEST_F(FirstRunTest, HelpOpensFromThePauseScreen) {
    Load("Demo_Linear");
    UIPauseScreen::Show();
    Frames(20);
    GameObject* help = Find("ButtonHelp");
    ASSERT_NE(help, nullptr);
    ClickOn(help);
    ASSERT_NE(UIHelpScreen::instance.get(), nullptr);
    EXPECT_TRUE(UIHelpScreen::IsOn());
    EXPECT_TRUE(UIPauseScreen::IsOn()) << "the pause screen stays under it";
    ClickOn(UIHelpScreen::instance->buttonClose.rootObj.get());
    EXPECT_FALSE(UIHelpScreen::IsOn());
}

// A perk the player cannot pay for, bought on the perk screen inside a level: the message that
// says so is drawn over the perk screen.
TEST_F(FirstRunTest, AFailedPerkPurchaseSaysSoAboveThePerkScreen) {
    Load("Demo_Linear");
    ASSERT_EQ(PerkManager::GetRsc(), 0);
    UIPerkScreen::Show();
    Frames(20);
    ASSERT_TRUE(UIPerkScreen::IsOn());
    UIPerkScreen::instance->OnPurchaseButton();
    Frames(10);
    const UIMessage::Item* shown = nullptr;
    for (const UIMessage::Item& item : UIMessage::instance->msgList)
        if (item.rootObj->activeSelf()) shown = &item;
    ASSERT_NE(shown, nullptr) << "the refusal is shown";
    EXPECT_EQ(shown->label->text, "Insufficient Resource");
    engine::Canvas::ForceUpdateCanvases();
    const engine::UiDrawList list = engine::UiDrawList::Build();
    const engine::UiDrawCommand* message = list.Find(shown->label->gameObject());
    ASSERT_NE(message, nullptr) << "the message is drawn";
    std::size_t lastPerkScreenCommand = 0;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const GameObject* obj = list.commands[i].object.get();
        if (obj && obj->transform()->IsChildOf(UIPerkScreen::instance->transform()))
            lastPerkScreenCommand = i;
    }
    ASSERT_GT(lastPerkScreenCommand, 0u);
    EXPECT_GT(message - list.commands.data(), static_cast<std::ptrdiff_t>(lastPerkScreenCommand))
        << "drawn after (over) the perk screen";
}

TEST_F(FirstRunTest, StarsComeFromTheLifeLost) {
    struct Case {
        int start, left, lost, stars;
    };
    const Case cases[] = {
        {20, 20, 0, 3},   // none lost
        {20, 19, 1, 2},   // one of 20: more than half left
        {20, 10, 10, 2},  // exactly half left
        {20, 9, 11, 1},   // eleven of 20
        {20, 20, 3, 2},   // lost and regained: still not flawless
        {20, 0, 20, 0},   // a loss earns none
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelStars::ForLife(c.start, c.left, c.lost), c.stars)
            << c.lost << " of " << c.start << " lost, " << c.left << " left";

    // The best is kept, never lowered; a damaged store reads as none.
    EXPECT_TRUE(LevelStars::SaveBest("Level", 2));
    EXPECT_FALSE(LevelStars::SaveBest("Level", 1));
    EXPECT_EQ(LevelStars::GetBest("Level"), 2);
    for (int stored : {7, -1}) {
        engine::Prefs::SetInt(std::string(LevelStars::kKeyPrefix) + "Level", stored);
        EXPECT_EQ(LevelStars::GetBest("Level"), 0) << stored;
    }
    EXPECT_TRUE(engine::Log::Contains("stars, not 0 to 3"));
}

// A level won with 11 of its 20 life lost: the end screen shows the figures and one star, the
// best is kept, the next run's level select and main menu show it, and a better win replaces
// it while a worse one does not.
TEST_F(FirstRunTest, TheEndScreenShowsFiguresAndStarsAndTheBestIsKeptForTheMenus) {
    Load("Demo_Linear");
    ASSERT_NE(LevelTally::instance.get(), nullptr);
    SpawnManager::Spawn();
    Frames(5);
    const int startLife = GameControl::GetLife();
    ASSERT_EQ(startLife, 20);
    GameControl::LostLife(11);
    PerkManager::GainRsc(1);
    GameControl::EndGame();
    Frames(30);
    ASSERT_TRUE(GameControl::HasPlayerWon());
    ASSERT_TRUE(UIGameOverScreen::instance->IsShown());
    const UIEndSummary* summary = UIEndSummary::instance.get();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->StarsLit(), 1);
    EXPECT_TRUE(summary->starRow->activeInHierarchy());
    const std::string figures = summary->lbFigures->text;
    for (const std::string line : {"Waves cleared: ", "Creeps killed: ", "Life left: ", "Gold earned: ",
                                   "Crystal earned: ", "Perk points earned: "})
        EXPECT_NE(figures.find(line), std::string::npos) << line << " in " << figures;
    EXPECT_NE(figures.find("Life left: " + UI::TextWColor2("9/20")), std::string::npos) << figures;
    // The win paid its reward, which counts as earned.
    EXPECT_NE(figures.find("Gold earned: " + UI::TextWColor2("100")), std::string::npos) << figures;
    EXPECT_NE(figures.find("Perk points earned: " + UI::TextWColor2("3")), std::string::npos) << figures;
    EXPECT_EQ(LevelStars::GetBest("Demo_Linear"), 1);

    NextRun();
    Load("LevelSelect");
    GameObject* page = Find("Page1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetComponent<PlayPopupOpener>()->starsObtained, 1);
    const StarRow* row = nullptr;
    for (StarRow* candidate : engine::World::FindObjectsOfType<StarRow>())
        if (candidate->sceneName == "Demo_Linear") row = candidate;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shown, 1);
    EXPECT_EQ(row->starImages[0]->sprite, HudIcons::kStar);
    EXPECT_EQ(row->starImages[1]->sprite, HudIcons::kStarEmpty);
    Load("Main");
    EXPECT_EQ(Find("Stars")->GetComponent<engine::Text>()->text, "Stars 1/12");

    // A flawless win beats it; a lost level changes nothing.
    Load("Demo_Linear");
    SpawnManager::Spawn();
    Frames(2);
    GameControl::EndGame();
    Frames(2);
    EXPECT_EQ(LevelStars::GetBest("Demo_Linear"), 3);
    EXPECT_TRUE(LevelTally::instance->newBest);
    Load("Demo_Linear");
    GameControl::LostLife(20);
    Frames(2);
    EXPECT_EQ(LevelStars::GetBest("Demo_Linear"), 3);
    EXPECT_FALSE(UIEndSummary::instance->starRow->activeInHierarchy()) << "no stars after a loss";
}

// Opened directly (not through the menus), a level plays its own music.
TEST_F(FirstRunTest, ALevelOpenedDirectlyPlaysItsMusic) {
    Load("Demo_BranchingPath");
    ASSERT_NE(BackgroundMusic::Instance.get(), nullptr);
    engine::AudioSource* source = BackgroundMusic::Instance->m_audioSource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    const std::string track = audio->CurrentClip(*source)->name();
    EXPECT_TRUE(track == "music_battle_1" || track == "music_battle_2") << track;
}

}  // namespace
}  // namespace td::test
