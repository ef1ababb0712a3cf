/*
 * Checks when an ability that needs a target point fires, for the mouse and for a finger, in both
 * targeting modes. Each test selects Strike through UIControl, plays scripted input over the map
 * and reads the fixture's activated list, which holds the prefabID of each ability that fired. The
 * delicate part is timing: the press that selects the ability must not also count as the one that
 * aims it, so the frames between selection and release are counted exactly.
 */
#include "abilities/AbilityManager.h"
#include "abilities/AbilityScene.h"
#include "engine/render/Camera.h"
#include "interface/InterfaceFixture.h"
#include "interface/UIControl.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// The ability test level (tests/data/abilities): ground under a camera straight above; Strike
// (prefabID 10) needs a target point.
class AbilityTargetingTest : public InterfaceOver<test::AbilitySceneTest> {
  protected:
    // The depth is dropped, as pointer events take a plain pixel position.
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        return glm::vec2(Camera::main()->WorldToScreenPoint(world));
    }
};

TEST_F(AbilityTargetingTest, SelectAndDeployWaitsForTheTapToEndThenFiresOnTheNextReleaseOverTheMap) {
    LoadLevel();
    auto* control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
    control->targetMode = UIControl::_TargetMode::SelectNDeploy;
    const int strike = Index(10);
    ASSERT_GE(strike, 0);
    const glm::vec2 target = ScreenOf({0, 0, 12});
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove({50, 50})).At(2, InputEvent::ButtonUp(0));
    Script(std::move(script));
    // Fed directly and not through the script, so the button is already down when the ability is
    // selected.
    Input::Feed(InputEvent::ButtonDown(0));  // the press on the ability button
    UIControl::SelectAbility(strike);
    // These are script frames 0, 1 and 2, so the release has only just been seen and the ability
    // is not pending yet. One more frame sets it.
    Frames(3);
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1) << "set one frame after the release";
    Frames(1);
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), strike);
    EXPECT_TRUE(UIControl::InTargetSelectionMode());
    EXPECT_TRUE(activated.empty());

    ScriptedInput tap;
    tap.At(0, InputEvent::PointerMove(target)).Click(2, target);
    Script(std::move(tap));
    // Five frames cover the move in frame 0 and the whole click that starts in frame 2.
    Frames(5);
    EXPECT_EQ(activated, std::vector<int>{10});
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1);
}

TEST_F(AbilityTargetingTest, DragAndDropTargetingFiresOnReleaseAndASecondaryClickCancels) {
    LoadLevel();
    World::CreateGameObject("UIControl")->AddComponent<UIControl>();
    const int strike = Index(10);
    UIControl::SelectAbility(strike);
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    ScriptedInput cancel;
    // The last argument picks button 1, the secondary one.
    cancel.At(0, InputEvent::PointerMove({600, 300})).Click(2, {600, 300}, 1);
    Script(std::move(cancel));
    Frames(5);
    EXPECT_FALSE(UIControl::InTargetSelectionMode());
    EXPECT_TRUE(activated.empty());

    UIControl::SelectAbility(strike);
    Seconds(0.5);  // past the manager's guard against the selecting tap
    const glm::vec2 target = ScreenOf({0, 0, 12});
    ScriptedInput drop;
    drop.At(0, InputEvent::PointerMove(target))
        .At(1, InputEvent::ButtonDown(0))
        .At(3, InputEvent::ButtonUp(0));
    Script(std::move(drop));
    Frames(5);
    EXPECT_EQ(activated, std::vector<int>{10});
}

// A finger aims as the mouse does: the lift that ends the tap on the map fires the ability there.
TEST_F(AbilityTargetingTest, AFingerAimsInBothTargetingModes) {
    for (const auto mode : {UIControl::_TargetMode::DragNDrop, UIControl::_TargetMode::SelectNDeploy}) {
        SCOPED_TRACE(mode == UIControl::_TargetMode::DragNDrop ? "drag and drop" : "select and deploy");
        // The fixture is rebuilt by hand so that each mode gets a fresh level. The calls stay
        // balanced, because GoogleTest makes the first SetUp and the last TearDown. The activated
        // list is cleared separately, since the fixture object itself lives on.
        TearDown();
        SetUp();
        activated.clear();
        LoadLevel();
        World::CreateGameObject("UIControl")->AddComponent<UIControl>()->targetMode = mode;
        const int strike = Index(10);
        ASSERT_GE(strike, 0);
        ScriptedInput press;  // the finger on the ability button, lifted two frames later
        press.Tap(0, 1, {50, 50}, 2);
        Script(std::move(press));
        // One frame puts the finger down before the ability is selected; its lift then falls
        // within the half second that follows.
        Frames(1);
        UIControl::SelectAbility(strike);
        Seconds(0.5);
        ASSERT_TRUE(UIControl::InTargetSelectionMode());
        EXPECT_TRUE(activated.empty()) << "the lift ending the tap on the button fires nothing";
        ScriptedInput tap;
        tap.Tap(1, 2, ScreenOf({0, 0, 12}));
        Script(std::move(tap));
        Frames(5);
        EXPECT_EQ(activated, std::vector<int>{10});
        EXPECT_FALSE(UIControl::InTargetSelectionMode());
    }
}

}  // namespace
}  // namespace td::testing_interface
