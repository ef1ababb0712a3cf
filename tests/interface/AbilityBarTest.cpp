/*
 * Runs an ability bar, a clear button and a tooltip built in code over the loaded ability level,
 * and checks what the player would see and what fires. Scripted pointer events go to the bar's
 * buttons, which pass the choice on to UIControl and AbilityManager; the tests then read the
 * `activated` and `popups` logs, the energy and the widgets. LoadLevel comes before BuildBar,
 * because the bar makes its buttons from the ability list. Input acts over several frames, so a
 * check is valid only after enough frames have run.
 */
#include <functional>

#include "abilities/AbilityManager.h"
#include "abilities/AbilityScene.h"
#include "audio/AudioManager.h"
#include "economy/RscManager.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "interface/InterfaceFixture.h"
#include "interface/UI.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// The ability test level (tests/data/abilities) with an ability bar, its clear button and a
// tooltip built in code. Energy 100 of 100, no regeneration. Abilities by prefabID: 10 Strike
// (target, cost 10, cooldown 4), 11 Blast (no target, cost 20, cooldown 5), 12 Nuke (no target,
// free), 13 Limited (no target, two uses), 16 Pick (target, cost 5).
class AbilityBarTest : public InterfaceOver<test::AbilitySceneTest> {
  protected:
    // The base teardown goes first, so whatever it does still finds the installed backend. The
    // reset then drops the backend that the refusal test installs, which would otherwise carry
    // over into the next test.
    void TearDown() override {
        InterfaceOver::TearDown();
        AudioBackend::Reset();
    }

    // Needs a loaded level. The bar receives a single button to copy, and the two frames at the
    // end let it grow to one button per ability and let the row lay them out, so button positions
    // can be read as soon as this returns.
    void BuildBar(UIControl::_TargetMode mode = UIControl::_TargetMode::DragNDrop, bool touch = false) {
        control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        control->targetMode = mode;
        control->touchMode = touch;

        GameObject* canvas = MakeCanvas();
        GameObject* barObj = MakeRect(canvas, "AbilityBar", {0, 0}, {1366, 70});
        auto* layout = barObj->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 6;
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        GameObject* first = MakeRect(barObj, "Button0", {0, 0}, {60, 60});
        first->AddComponent<Image>();
        first->AddComponent<Button>();
        MakeRect(first, "Cooldown", {0, 54}, {60, 6})->AddComponent<Slider>();  // the first child
        MakeRect(first, "Image", {10, 14}, {40, 40})->AddComponent<Image>();
        MakeRect(first, "Text", {0, 0}, {60, 14})->AddComponent<Text>();
        // These two images cover the full 60 by 60 button. They take no raycasts, so a pointer
        // aimed at the button's centre is not caught by them, and they start inactive because
        // nothing is selected or cooling down yet.
        for (const char* overlay : {"Highlight", "ImageAlt"}) {
            GameObject* obj = MakeRect(first, overlay, {0, 0}, {60, 60});
            obj->AddComponent<Image>()->raycastTarget = false;
            obj->SetActive(false);
        }
        clearObj = MakeButton(canvas, "ButtonClearSelect", {1200, 100}, {100, 30});
        bar = barObj->AddComponent<UIAbilityButton>();
        // The list is filled after AddComponent but before any frame runs, so the bar's setup
        // finds this first button as its model.
        bar->abilityButtons = {UIButton(first)};
        bar->buttonClearSelect = UIButton(clearObj);

        GameObject* tipObj = MakeRect(canvas, "Tooltip", {400, 400}, {240, 100});
        tooltip = tipObj->AddComponent<UITooltip>();
        tooltip->labelName = MakeRect(tipObj, "Name", {10, 70}, {220, 20})->AddComponent<Text>();
        tooltip->labelDesp = MakeRect(tipObj, "Description", {10, 30}, {220, 30})->AddComponent<Text>();
        tooltip->rectName = tooltip->labelName->gameObject()->GetComponent<RectTransform>();
        tooltip->rectDesp = tooltip->labelDesp->gameObject()->GetComponent<RectTransform>();
        // One price item is enough for energy. The tooltip adds another when a price has more
        // resource types, as the hover test shows.
        tooltip->rscItemList = {UIObject(MakeItem(tipObj, "PriceItem", {10, 5}, {60, 20}))};
        Frames(2);
    }

    // A click (down, up) on the next frame, then a few frames to let it act.
    static void ClickAt(glm::vec2 at, int button = 0) {
        // The pointer arrives at frame 0 and the click starts at frame 1, so the button is already
        // under the pointer when it is pressed. The four frames cover both and leave time for the
        // reaction.
        ScriptedInput script;
        script.At(0, InputEvent::PointerMove(at)).Click(1, at, button);
        Script(std::move(script));
        Frames(4);
    }
    // Takes the centre of the button's rectangle in screen coordinates: corners (66, 0) and (126,
    // 60) give (96, 30). The row must have been laid out first, so a button added later needs a
    // frame before this is right.
    glm::vec2 ButtonScreen(int idx) const {
        const ScreenRect r = bar->abilityButtons[static_cast<std::size_t>(idx)].rectT->GetScreenRect();
        return (r.min + r.max) * 0.5f;
    }
    // Buttons stand in the order of the manager's ability list, so the index found for a prefabID
    // also picks the button.
    void Press(int prefabID) { ClickAt(ButtonScreen(Index(prefabID))); }

    bool Highlighted(int idx) const {
        return bar->abilityButtons[static_cast<std::size_t>(idx)].imgHighlight->gameObject()->activeSelf();
    }
    // The alternative image covers a button whose ability can't be used at the moment, either
    // because it is cooling down or because its uses are spent.
    bool Overlaid(int idx) const {
        return bar->abilityButtons[static_cast<std::size_t>(idx)].imgAlt->gameObject()->activeSelf();
    }
    std::string LabelOf(int prefabID) const {
        return TextOf(bar->abilityButtons[static_cast<std::size_t>(Index(prefabID))].rootObj.get());
    }
    // Close to 0 just after use, rising to 1 when the ability is ready again.
    float SliderOf(int prefabID) const {
        return bar->cooldownSlider[static_cast<std::size_t>(Index(prefabID))]->value();
    }
    // The ability being aimed, by whichever side holds it in the current targeting mode.
    static int Aimed() {
        // Drag-and-drop targeting keeps the index in the manager, select-and-deploy keeps it in
        // the control. Asking the manager first lets the tests compare one value in both modes.
        if (AbilityManager::InTargetSelectionMode()) return AbilityManager::GetPendingTargetAbilityIndex();
        return UIControl::GetPendingAbilityIdx();
    }

    // Null until BuildBar has run. The objects are created through the World, and the fixture
    // never deletes them itself.
    UIControl* control = nullptr;
    UIAbilityButton* bar = nullptr;
    UITooltip* tooltip = nullptr;
    GameObject* clearObj = nullptr;
};

TEST_F(AbilityBarTest, OneButtonPerAbilityWithItsUseLimitTextAndItsOwnCooldownSlider) {
    LoadLevel();
    BuildBar();
    const std::size_t count = AbilityManager::GetAbilityList().size();
    ASSERT_EQ(bar->abilityButtons.size(), count);
    ASSERT_EQ(bar->cooldownSlider.size(), count);
    // Starts at 1 because button 0 is the original that BuildBar made; the others are the copies
    // whose name and slider need checking.
    for (std::size_t i = 1; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar->abilityButtons[i].rootObj->name, "Button" + std::to_string(i));
        ASSERT_NE(bar->cooldownSlider[i].get(), nullptr);
        EXPECT_EQ(bar->cooldownSlider[i]->transform()->parent(), bar->abilityButtons[i].rootT.get())
            << "each button's own slider, not the first button's";
    }
    EXPECT_EQ(LabelOf(13), "2/2");
    EXPECT_EQ(LabelOf(10), "") << "no use limit, no text";
    EXPECT_FALSE(clearObj->activeSelf());
    EXPECT_FALSE(UITooltip::IsShowing());
}

TEST_F(AbilityBarTest, AnAbilityThatIsNotReadyIsRefusedWithItsMessageAndTheInvalidActionSound) {
    auto backend = std::make_unique<HeadlessAudioBackend>();
    // Ownership moves to AudioBackend in the next statement, so this plain pointer is kept to ask
    // the backend later which clip a source plays. Installing it before the level loads means that
    // sources created from then on use it.
    HeadlessAudioBackend* audio = backend.get();
    AudioBackend::Install(std::move(backend));
    LoadLevel();
    AudioManager* sounds = World::CreateGameObject("Audio")->AddComponent<AudioManager>();
    sounds->invalidAction = AudioClip::Create("refused", 5);
    // Counts the sources that are playing the refusal clip at this moment. isPlaying is tested
    // first, so the current clip is only looked up on a source that has one. Earlier refusals
    // still count while they sound, which is why the expected number grows from case to case.
    auto refusals = [&] {
        int n = 0;
        for (const auto& source : sounds->audioSourceList)
            if (source->isPlaying() && audio->CurrentClip(*source)->name() == "refused") ++n;
        return n;
    };
    BuildBar();

    struct Case {
        const char* name;
        int prefabID;
        std::function<void()> prepare;
        const char* message;
    };
    // The cases share one level and depend on their order. The first fires Blast, so its next
    // press meets the 5 second cooldown. The second leaves 5 energy, less than Strike's cost of
    // 10. The third spends both uses of Limited, which still works with those 5 left, so the third
    // press exceeds the limit.
    const Case cases[] = {
        {"cooldown", 11, [this] { Press(11); }, "Ability is on cooldown"},
        {"energy", 10, [] { Manager().rsc = 5; }, "Insufficient resource"},
        {"use limit", 13,
         [this] {
             Press(13);
             Press(13);
         },
         "Use limit exceeded"},
    };
    int heard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Cleared after the preparation, so that messages from the preparing presses don't count.
        // The activation list is copied at the same point for the same reason.
        popups.clear();
        const std::vector<int> before = activated;
        const int useCount = Get(c.prefabID).useCount;
        Press(c.prefabID);
        EXPECT_EQ(popups, std::vector<std::string>{c.message});
        EXPECT_EQ(activated, before) << "nothing is activated";
        EXPECT_EQ(Get(c.prefabID).useCount, useCount);
        EXPECT_FALSE(UIControl::InTargetSelectionMode());
        EXPECT_FALSE(Highlighted(Index(c.prefabID)));
        // GoogleTest evaluates a macro argument once, so the counter goes up by exactly one per
        // case: 1, 2, then 3.
        EXPECT_EQ(refusals(), ++heard) << "one invalid-action sound per refusal";
    }
}

TEST_F(AbilityBarTest, PressingTheAimedAbilityAgainCancelsAndAnotherAbilityTakesOver) {
    LoadLevel();
    BuildBar();
    const int strike = Index(10), pick = Index(16);
    for (const auto mode : {UIControl::_TargetMode::DragNDrop, UIControl::_TargetMode::SelectNDeploy}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode changes on the live control without rebuilding the bar, so the second pass also
        // shows that nothing of the first mode's aim is left behind.
        control->targetMode = mode;
        Press(10);
        EXPECT_EQ(Aimed(), strike);
        EXPECT_EQ(bar->pendingTgtSelectIdx, strike);
        EXPECT_TRUE(Highlighted(strike));
        EXPECT_TRUE(clearObj->activeSelf());

        Press(10);
        EXPECT_FALSE(UIControl::InTargetSelectionMode()) << "the second press cancels";
        EXPECT_FALSE(Highlighted(strike));
        EXPECT_FALSE(clearObj->activeSelf());

        Press(10);
        Press(16);
        EXPECT_EQ(Aimed(), pick) << "another ability's press switches the aim";
        // Both sides are truth values: the manager must hold a pending index in drag-and-drop mode
        // and must hold none in select-and-deploy mode.
        EXPECT_EQ(AbilityManager::GetPendingTargetAbilityIndex() >= 0,
                  mode == UIControl::_TargetMode::DragNDrop)
            << "only drag-and-drop targeting uses the manager's selection";
        EXPECT_FALSE(Highlighted(strike));
        EXPECT_TRUE(Highlighted(pick));

        Press(12);  // an ability without target replaces the aim too
        EXPECT_FALSE(UIControl::InTargetSelectionMode());
        EXPECT_FALSE(Highlighted(pick));
        EXPECT_EQ(activated.back(), 12);

        Press(16);
        ASSERT_EQ(Aimed(), pick);
        ClickAt({600, 400}, 1);  // a secondary click over the map
        EXPECT_FALSE(UIControl::InTargetSelectionMode());
        EXPECT_FALSE(Highlighted(pick));
        EXPECT_FALSE(clearObj->activeSelf());
        EXPECT_EQ(bar->pendingTgtSelectIdx, -1);
        // Nuke has to be ready again for the second pass. Otherwise its press would be refused and
        // the final list would hold 12 once instead of twice.
        Seconds(1.1);  // Nuke's cooldown
    }
    // One Nuke for each of the two modes. Nuke is free, and Strike and Pick were aimed but not
    // fired, so the energy stays at 100.
    EXPECT_EQ(activated, (std::vector<int>{12, 12})) << "nothing aimed was fired";
    EXPECT_EQ(Manager().rsc, 100) << "aiming costs nothing";
}

// Both targeting modes end at the map: the ability fires there and its button goes idle.
TEST_F(AbilityBarTest, AnAimedAbilityFiresAtTheMapAndItsButtonGoesIdle) {
    LoadLevel();
    BuildBar();
    const int strike = Index(10);
    // The projection needs the level's camera, so it follows LoadLevel. Converting to two
    // components drops the depth.
    const glm::vec2 target(Camera::main()->WorldToScreenPoint({0, 0, 12}));
    struct Case {
        UIControl::_TargetMode mode;
        // Takes the button's centre as a parameter, because that is read from the laid-out row
        // when the case runs, while the map target is fixed beforehand and captured by value.
        std::function<ScriptedInput(glm::vec2 button)> gesture;
    };
    const Case cases[] = {
        // Press on the button, drag to the map, release there after the selecting tap's guard.
        {UIControl::_TargetMode::DragNDrop,
         [target](glm::vec2 button) {
             ScriptedInput s;
             s.At(0, InputEvent::PointerMove(button)).At(1, InputEvent::ButtonDown(0));
             // Moves a fifth of the way per frame: frame 2 is at 1/5, frame 4 at 3/5, and frame 6
             // reaches the target.
             for (int f = 2; f <= 6; f++)
                 s.At(f, InputEvent::PointerMove(button +
                                                 (target - button) * (static_cast<float>(f - 1) / 5.0f)));
             s.At(20, InputEvent::ButtonUp(0));
             return s;
         }},
        // Tap the button, then tap the map.
        {UIControl::_TargetMode::SelectNDeploy,
         [target](glm::vec2 button) {
             ScriptedInput s;
             // The pointer leaves the button at frame 5, well before the second click at frame 8,
             // so that click lands on the map and not on the button, where it would cancel the
             // aim.
             s.At(0, InputEvent::PointerMove(button)).Click(1, button).At(5, InputEvent::PointerMove(target));
             s.Click(8, target);
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        control->targetMode = c.mode;
        // The first case leaves Strike on its 4 second cooldown. Without this reset the second
        // case would be refused at the button.
        Get(10).currentCD = 0;
        activated.clear();
        Script(c.gesture(ButtonScreen(strike)));
        // Six frames end before the drag's release at frame 20 and before the map tap at frame 8,
        // so the ability is still only aimed. The 18 frames further down bring the total to 24,
        // past both.
        Frames(6);
        EXPECT_TRUE(Highlighted(strike)) << "aimed, not yet fired";
        EXPECT_TRUE(activated.empty());
        Frames(18);
        EXPECT_EQ(activated, std::vector<int>{10});
        EXPECT_FALSE(UIControl::InTargetSelectionMode());
        EXPECT_FALSE(Highlighted(strike));
        EXPECT_TRUE(Overlaid(strike)) << "cooling down";
        EXPECT_FALSE(clearObj->activeSelf());
        EXPECT_EQ(bar->pendingTgtSelectIdx, -1);
    }
}

TEST_F(AbilityBarTest, TheClearButtonCancelsTheAim) {
    LoadLevel();
    BuildBar();
    Press(10);
    // The button is visible only while something is selected. If it were hidden, the click would
    // go to whatever lies below it, so the test stops here in that case.
    ASSERT_TRUE(clearObj->activeSelf());
    const ScreenRect r = clearObj->GetComponent<RectTransform>()->GetScreenRect();
    ClickAt((r.min + r.max) * 0.5f);
    EXPECT_FALSE(UIControl::InTargetSelectionMode());
    EXPECT_FALSE(Highlighted(Index(10)));
    EXPECT_FALSE(clearObj->activeSelf());
    // Strike is aimed during this click, so an empty list also shows that the click did not reach
    // the map behind the button and fire there.
    EXPECT_TRUE(activated.empty());
}

TEST_F(AbilityBarTest, AnAbilityWithoutTargetActsAtOnceAndItsButtonFollowsUsesAndCooldown) {
    LoadLevel();
    BuildBar();
    Press(13);
    EXPECT_EQ(activated, std::vector<int>{13});
    EXPECT_EQ(LabelOf(13), "1/2");
    EXPECT_FALSE(Overlaid(Index(13))) << "no cooldown and uses left: the overlay goes again";
    Press(13);
    EXPECT_EQ(LabelOf(13), "0/2");
    // Further frames show that the overlay is a lasting state here and not the brief cover that
    // the first use leaves.
    Frames(3);
    EXPECT_TRUE(Overlaid(Index(13))) << "the overlay stays once the limit is reached";

    Press(11);
    EXPECT_EQ(activated, (std::vector<int>{13, 13, 11}));
    // Only Blast is charged: 100 - 20 = 80, with two uses of Limited before it.
    EXPECT_EQ(Manager().rsc, 80);
    EXPECT_TRUE(Overlaid(Index(11)));
    EXPECT_LT(SliderOf(11), 0.1f);
    Seconds(2.5);
    // Computed from the ability's own remaining time and its cooldown of 5 seconds. With about 2.5
    // seconds left this is 1 - 2.5 / 5 = 0.5, so the check doesn't depend on the exact number of
    // frames played.
    EXPECT_NEAR(SliderOf(11), 1 - Get(11).currentCD / 5, 0.01f) << "the slider shows the cooldown ratio";
    EXPECT_GT(SliderOf(11), 0.4f);
    EXPECT_TRUE(Overlaid(Index(11)));
    // Makes 5.5 seconds in total, past the cooldown of 5.
    Seconds(3);
    EXPECT_FLOAT_EQ(SliderOf(11), 1.0f);
    EXPECT_FALSE(Overlaid(Index(11)));
}

// Press sends ordinary pointer clicks here as well. The two-step behaviour comes from the
// control's touchMode flag and not from the kind of input.
TEST_F(AbilityBarTest, InTouchModeTheFirstTapSelectsAndTheSecondOnTheSameButtonActivates) {
    LoadLevel();
    BuildBar(UIControl::_TargetMode::DragNDrop, true);
    const int blast = Index(11), nuke = Index(12);
    Press(11);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(Highlighted(blast));
    EXPECT_TRUE(clearObj->activeSelf());
    EXPECT_TRUE(UITooltip::IsShowing());
    EXPECT_EQ(tooltip->labelName->text, "Blast");

    Press(12);
    EXPECT_TRUE(activated.empty()) << "a tap on another button moves the selection";
    EXPECT_FALSE(Highlighted(blast));
    EXPECT_TRUE(Highlighted(nuke));
    EXPECT_EQ(tooltip->labelName->text, "Nuke");

    Press(12);
    EXPECT_EQ(activated, std::vector<int>{12});
    EXPECT_FALSE(Highlighted(nuke));
    EXPECT_FALSE(clearObj->activeSelf());
    // -1 means that no button is waiting for its second tap.
    EXPECT_EQ(bar->touchModeButtonIdx, -1);

    Press(11);
    ASSERT_TRUE(Highlighted(blast));
    // Called without the bar pointer: the static call has to find the live bar, drop its selection
    // and hide the tooltip.
    UIAbilityButton::ClearSelect();
    EXPECT_FALSE(Highlighted(blast));
    EXPECT_EQ(bar->touchModeButtonIdx, -1);
    EXPECT_FALSE(UITooltip::IsShowing());
    // If the cancelled tap were still remembered, this one would count as the second and fire
    // Blast. The list must still hold the single Nuke from before.
    Press(11);
    EXPECT_EQ(activated, std::vector<int>{12}) << "after a cancel the next tap selects again";
}

TEST_F(AbilityBarTest, AnAbilityAddedLaterGetsACopiedButtonAndAReplacedOneItsNewLook) {
    LoadLevel();
    BuildBar();
    const std::size_t count = bar->abilityButtons.size();
    AbilityManager::AddAbility(15);  // Hidden: needs a target
    Frames(1);                       // the row lays the new button out
    ASSERT_EQ(bar->abilityButtons.size(), count + 1);
    // A reference into the button list, valid only until the list grows. Its last use comes before
    // the next AddAbility.
    const UIButton& added = bar->abilityButtons.back();
    EXPECT_EQ(added.rootObj->name, "Button" + std::to_string(count));
    ASSERT_EQ(bar->cooldownSlider.size(), count + 1);
    EXPECT_EQ(bar->cooldownSlider.back()->transform()->parent(), added.rootT.get());
    ClickAt(ButtonScreen(static_cast<int>(count)));
    EXPECT_EQ(Aimed(), static_cast<int>(count)) << "the copy has its own press handler";
    // Drops the aim at the new ability, so that the press at the end starts from an idle bar.
    UIAbilityButton::ClearSelect();

    // The second argument is the prefabID to replace. Limited is then in the list twice, so the
    // checks below use index 0 directly, since a lookup by prefabID could not tell the two apart.
    // The "2/2" shows that the newcomer starts with its own full count.
    AbilityManager::AddAbility(13, 10);  // Limited in place of Strike
    EXPECT_EQ(bar->abilityButtons.size(), count + 1) << "a replacement adds no button";
    EXPECT_EQ(TextOf(bar->abilityButtons[0].rootObj.get()), "2/2");
    ClickAt(ButtonScreen(0));
    // A second press handler left on the reused button would fire Limited twice and put 13 in the
    // list two times.
    EXPECT_EQ(activated, std::vector<int>{13}) << "one press, one activation";
}

TEST_F(AbilityBarTest, HoveringAButtonShowsTheAbilityTooltipAboveItsTopRightCorner) {
    LoadLevel();
    BuildBar();
    const int strike = Index(10);
    ScriptedInput hover;
    // The script only moves the pointer, so the tooltip has to come from hovering and not from a
    // press.
    hover.At(0, InputEvent::PointerMove(ButtonScreen(strike)));
    Script(std::move(hover));
    Frames(2);
    ASSERT_TRUE(UITooltip::IsShowing());
    EXPECT_EQ(tooltip->labelName->text, "Strike");
    // With this pivot the tooltip is placed by its bottom right corner, so it extends up and to
    // the left from the button's top right corner.
    EXPECT_EQ(tooltip->rectT->pivot, glm::vec2(1, 0));
    const glm::vec3 corner =
        UI::GetCorner(bar->abilityButtons[static_cast<std::size_t>(strike)].rectT.get(), 2);
    const glm::vec3 at = tooltip->rectT->position();
    EXPECT_NEAR(at.x, corner.x, 1e-3f);
    EXPECT_NEAR(at.y, corner.y + 0.25f, 1e-3f);
    EXPECT_EQ(tooltip->rscItemList[0].imgMain->sprite, "test_energy") << "priced in ability energy";
    EXPECT_EQ(TextOf(tooltip->rscItemList[0].rootObj.get()), "10");
    EXPECT_FLOAT_EQ(tooltip->minHeight, 120.0f);

    ScriptedInput leave;
    leave.At(0, InputEvent::PointerMove({600, 400}));
    Script(std::move(leave));
    Frames(2);
    EXPECT_FALSE(UITooltip::IsShowing());

    // Paid in resources, an ability lists its price per resource type.
    Manager().useRscManagerForCost = true;
    RscManager::rscItemList[0].icon = "gold";
    // Shown directly, without a pointer, because just the price list matters here. The single
    // price item from BuildBar must become two, and a price of 0 still keeps its item visible.
    UITooltip::Show(&Get(14), glm::vec3(600, 300, 0), 3, glm::vec3(0.0f));
    ASSERT_EQ(tooltip->rscItemList.size(), 2u);
    EXPECT_EQ(tooltip->rscItemList[0].imgMain->sprite, "gold");
    EXPECT_EQ(TextOf(tooltip->rscItemList[0].rootObj.get()), "4");
    EXPECT_TRUE(tooltip->rscItemList[1].IsActive());
    EXPECT_EQ(TextOf(tooltip->rscItemList[1].rootObj.get()), "0");
    // Shown once under resource pricing, so the energy display that follows has something to undo:
    // the icon must change back and the surplus item must be hidden, though it stays in the list.
    UITooltip::Show(&Get(10), glm::vec3(600, 300, 0), 3, glm::vec3(0.0f));
    Manager().useRscManagerForCost = false;
    UITooltip::Show(&Get(10), glm::vec3(600, 300, 0), 3, glm::vec3(0.0f));
    EXPECT_EQ(tooltip->rscItemList[0].imgMain->sprite, "test_energy");
    EXPECT_FALSE(tooltip->rscItemList[1].IsActive()) << "energy is one price";
}

}  // namespace
}  // namespace td::testing_interface
