/*
 * Checks that one component of a kind holds its place at a time, with a single test that loops
 * over a table of types. Each Kind row carries a function that adds the component and one that
 * reads the current holder, so the loop needs no concrete type. KindOf builds a row from any class
 * with a static instance member. For each row the program state is restarted, a first and a second
 * component are added, the first is removed, and a third takes the free place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "abilities/AbilityManager.h"
#include "audio/AudioManager.h"
#include "core/GameControl.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "frontend/LevelController.h"
#include "interface/CameraControl.h"
#include "interface/CombatFeedback.h"
#include "interface/LevelTally.h"
#include "interface/SelectControl.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UICoach.h"
#include "interface/UIControl.h"
#include "interface/UIEndSummary.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIHUD.h"
#include "interface/UIHUDButton.h"
#include "interface/UIHelpScreen.h"
#include "interface/UILifeFlash.h"
#include "interface/UIMessage.h"
#include "interface/UIOverlayHP.h"
#include "interface/UIOverlayText.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "interface/UIRewardText.h"
#include "interface/UIRunPanel.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "interface/UIWaveBanner.h"
#include "interface/UIWaveInfo.h"
#include "navigation/AStar.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

using SceneSingletonTest = test::ProcessTest;

// Both functions work with engine::Component pointers, which lets unrelated classes share one
// vector.
struct Kind {
    std::string type;
    // The log prefix of the subsystem. Many kinds share one, so a failure is told apart by type
    // and not by tag.
    const char* tag;
    std::function<engine::Component*(engine::GameObject*)> add;
    std::function<engine::Component*()> holder;
};

// T must have a static instance whose get() gives a pointer. The lambdas state their return type
// so that T* converts to Component* and fits the Kind members.
template <class T>
Kind KindOf(const char* tag) {
    return {engine::ComponentName<T>::value, tag,
            [](engine::GameObject* object) -> engine::Component* { return object->AddComponent<T>(); },
            []() -> engine::Component* { return T::instance.get(); }};
}

// Every one-of-a-kind component of a scene: the first holds `instance`, a second is refused with
// its subsystem's warning and switched off, and the holder's removal frees the place.
TEST_F(SceneSingletonTest, TheFirstOfAKindHoldsItAndASecondIsSwitchedOff) {
    // A component is covered only once it has a row here, and its tag must match the prefix that
    // its warning is logged with.
    const std::vector<Kind> kinds = {
        KindOf<GameControl>("GAME"),
        KindOf<RscManager>("ECONOMY"),
        KindOf<TowerManager>("ECONOMY"),
        KindOf<ObjectPoolManager>("ECONOMY"),
        KindOf<SpawnManager>("WAVES"),
        KindOf<AbilityManager>("ABILITIES"),
        KindOf<PerkManager>("PERKS"),
        KindOf<AudioManager>("AUDIO"),
        KindOf<AStar>("NAVIGATION"),
        KindOf<LevelController>("FRONTEND"),
        KindOf<UIControl>("INTERFACE"),
        KindOf<SelectControl>("INTERFACE"),
        KindOf<UIHUD>("INTERFACE"),
        KindOf<UIHUDButton>("INTERFACE"),
        KindOf<UIMessage>("INTERFACE"),
        KindOf<UITooltip>("INTERFACE"),
        KindOf<UIBuildButton>("INTERFACE"),
        KindOf<UIAbilityButton>("INTERFACE"),
        KindOf<UITowerSelect>("INTERFACE"),
        KindOf<UIPauseScreen>("INTERFACE"),
        KindOf<UIGameOverScreen>("INTERFACE"),
        KindOf<UIPerkScreen>("INTERFACE"),
        KindOf<CameraControl>("INTERFACE"),
        KindOf<UIOverlayHP>("INTERFACE"),
        KindOf<UIOverlayText>("INTERFACE"),
        KindOf<UIHelpScreen>("INTERFACE"),
        KindOf<UICoach>("INTERFACE"),
        KindOf<LevelTally>("INTERFACE"),
        KindOf<UIRewardText>("INTERFACE"),
        KindOf<UILifeFlash>("INTERFACE"),
        KindOf<UIEndSummary>("INTERFACE"),
        KindOf<CombatFeedback>("INTERFACE"),
        KindOf<UIWaveBanner>("INTERFACE"),
        KindOf<UIWaveInfo>("INTERFACE"),
        KindOf<UIRunPanel>("INTERFACE"),
        {"EventSystem", "UI",
         [](engine::GameObject* object) -> engine::Component* {
             // This row is written out because EventSystem gives its holder through current() and
             // not through the instance member that KindOf reads.
             return object->AddComponent<engine::EventSystem>();
         },
         []() -> engine::Component* { return engine::EventSystem::current(); }},
    };
    for (const Kind& kind : kinds) {
        // All rows run through the same checks, so the type name is what tells which one failed.
        SCOPED_TRACE(kind.type);
        // Removes what the previous row left behind, including its third component, which still
        // held its place.
        RestartProgram();
        engine::GameObject* firstObject = engine::World::CreateGameObject("First");
        engine::Component* first = kind.add(firstObject);
        // Cleared after the first is added, so that only lines logged while adding the second are
        // counted.
        engine::Log::Clear();
        engine::Component* second = kind.add(engine::World::CreateGameObject("Second"));

        EXPECT_EQ(kind.holder(), first);
        EXPECT_TRUE(first->enabled());
        EXPECT_FALSE(second->enabled());
        // Exactly one line: a silent refusal fails, and so does a repeated warning. The message
        // checks for an empty log first because back() needs at least one entry.
        EXPECT_EQ(engine::Log::CountContaining(std::string(kind.tag) + ": "), 1)
            << (engine::Log::Entries().empty() ? std::string("nothing logged")
                                               : engine::Log::Entries().back().text);

        // No tick runs in this test, so the removal has to take effect at once for the next check
        // to see it.
        engine::World::DestroyImmediate(firstObject);
        // The refused second component does not move up: the place stays empty until a new one is
        // added.
        EXPECT_EQ(kind.holder(), nullptr) << "the holder's removal frees the place";
        engine::Component* third = kind.add(engine::World::CreateGameObject("Third"));
        EXPECT_EQ(kind.holder(), third);
        EXPECT_TRUE(third->enabled());
    }
}

}  // namespace
}  // namespace td
