/*
 * Exercises the ability manager inside a loaded test level: the list it builds, the readiness
 * answers, payment in energy or resources, cooldowns, regeneration, cap changes and abilities
 * added during play. The fixture records energy and new-ability events in order, so a case can
 * check both the final state and what was announced on the way. Cases usually call LoadLevel
 * first, whose two frames leave the abilities initialised and the energy at 100, then set the
 * manager's public fields directly to reach the state they need. The last two cases switch the
 * data root, one to the default data and one to a broken database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/AbilityDB.h"
#include "abilities/AbilityScene.h"
#include "combat/EffectDB.h"
#include "economy/RscManager.h"

namespace td::test {
namespace {

constexpr int kStrike = 10;   // costs 10, cooldown 4
constexpr int kBlast = 11;    // costs 20, cooldown 5
constexpr int kLimited = 13;  // free, two uses, no cooldown
constexpr int kTrick = 14;    // costs 15 energy or [4, 0] resources, cooldown 3
// Left out of the level's list, yet AddAbility can still bring it in.
constexpr int kHidden = 15;
constexpr int kWithheld = 19;  // unavailable in the level

using Status = Ability::_Status;

class AbilityManagerTest : public AbilitySceneTest {
  protected:
    // The base set-up resets the process state, so the handlers are added after it.
    void SetUp() override {
        AbilitySceneTest::SetUp();
        Vorn::onAbilityRscChangedE.Subscribe([this](int value) { energyEvents.push_back(value); });
        Vorn::onNewAbilityE.Subscribe([this](Ability* ability) { added.push_back(ability->prefabID); });
    }
    std::vector<int> energyEvents;
    std::vector<int> added;  // prefabIDs raised by onNewAbilityE
};

// The list exists as soon as the scene is loaded, but energy and instance ids arrive two frames
// later. This is why LoadLevel runs two frames before a case touches the abilities.
TEST_F(AbilityManagerTest, LevelListsTheDatabaseAbilitiesItOffersAndInitialisesThemAFrameAfterStart) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("AbilityLevel"));
    std::vector<int> ids;
    for (const Ability& ability : AbilityManager::GetAbilityList()) ids.push_back(ability.prefabID);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22}))
        << "no hidden 15, no unavailable 19";
    // Energy stays at 0 through loading and the first frame, then jumps to the cap in the second
    // with a single event.
    EXPECT_EQ(Manager().rsc, 0);

    Frames();  // the manager starts and waits a frame
    EXPECT_EQ(Manager().rsc, 0);
    EXPECT_EQ(Get(kBlast).instanceID, -1);
    Frames();
    EXPECT_EQ(Manager().rsc, 100) << "starts full";
    EXPECT_EQ(energyEvents, (std::vector<int>{100}));
    // After initialisation an ability's instanceID equals its position in the list, which
    // AddAbility has to keep up as well.
    for (std::size_t i = 0; i < AbilityManager::GetAbilityList().size(); ++i)
        EXPECT_EQ(AbilityManager::GetAbilityList()[i].instanceID, static_cast<int>(i));
    // The level works on copies: initialising Blast in the list must leave the database template
    // at -1, or state would leak into the next level.
    EXPECT_EQ(AbilityDB::GetPrefab(kBlast)->instanceID, -1) << "templates are never changed";
}

// Each row puts Limited and Trick into the same state and asks the one that can show the expected
// status. The order under test is cooldown first, then use limit, then price, so a row with
// several obstacles names only the first.
TEST_F(AbilityManagerTest, ReadinessIsCheckedInOrderAndRefusedWithItsMessage) {
    LoadLevel();
    struct Case {
        const char* what;
        float currentCD;
        int useCount;
        int energy;
        Status status;
        const char* message;
    };
    // Limited has two uses and costs nothing; Trick costs 15.
    const Case cases[] = {
        {"ready", 0, 0, 100, Status::Ready, nullptr},
        {"cooling down beats everything", 0.5f, 2, 0, Status::OnCooldown, "Ability is on cooldown"},
        {"used up beats the price", 0, 2, 0, Status::UseLimitReached, "Use limit exceeded"},
        {"too little energy", 0, 0, 14, Status::InsufficientRsc, "Insufficient resource"},
        {"exactly enough", 0, 0, 15, Status::Ready, nullptr},
        {"cooldown just over", -0.01f, 0, 15, Status::Ready, nullptr},
    };
    for (const Case& c : cases) {
        // Two IsReady calls and one ConfirmReady follow, and at most one message is expected, so
        // IsReady must stay silent and ConfirmReady must speak once.
        popups.clear();
        Ability& limited = Get(kLimited);
        Ability& trick = Get(kTrick);
        // A cooldown may rest slightly below zero after running out, so -0.01 has to count as
        // ready just like 0.
        limited.currentCD = trick.currentCD = c.currentCD;
        limited.useCount = c.useCount;
        // Trick costs 15, so 14 is refused and 15 accepted: the comparison includes equality.
        Manager().rsc = c.energy;
        // Trick has no use limit, so its answer only differs where the limit decides.
        const Status trickStatus = c.status == Status::UseLimitReached ? Status::InsufficientRsc : c.status;
        EXPECT_EQ(AbilityManager::IsReady(Index(kTrick)), trickStatus) << c.what;
        // Only Limited has a use limit, so the row about the limit has to ask it instead of Trick.
        const int idx = c.status == Status::UseLimitReached ? Index(kLimited) : Index(kTrick);
        EXPECT_EQ(AbilityManager::IsReady(idx), c.status) << c.what;
        EXPECT_EQ(AbilityManager::ConfirmReady(idx), c.message == nullptr) << c.what;
        if (c.message)
            EXPECT_EQ(popups, (std::vector<std::string>{c.message})) << c.what;
        else
            EXPECT_TRUE(popups.empty()) << c.what;
    }
}

// With useRscManagerForCost set, Trick's price is the list [4, 0] rather than 15 energy. Starting
// from [10, 0], two uses leave 6 and then 2, and the third is refused because 2 is less than 4.
TEST_F(AbilityManagerTest, AbilitiesPaidInResourcesCheckAndSpendTheResourceList) {
    LoadLevel();
    Manager().useRscManagerForCost = true;
    // Zero energy would refuse Trick if the energy price were still consulted.
    Manager().rsc = 0;  // the energy no longer matters
    ASSERT_EQ(RscManager::GetResourceList(), (std::vector<int>{10, 0}));
    ASSERT_EQ(Get(kTrick).GetCostRsc(), (std::vector<float>{4, 0}));

    EXPECT_EQ(AbilityManager::IsReady(Index(kTrick)), Status::Ready);
    AbilityManager::ActivateAbility(Index(kTrick), glm::vec3(0));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{6, 0}));
    EXPECT_EQ(Manager().rsc, 0);

    // Trick's cooldown of 3 would otherwise answer first and hide the resource check.
    Get(kTrick).currentCD = 0;
    AbilityManager::ActivateAbility(Index(kTrick), glm::vec3(0));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{2, 0}));
    Get(kTrick).currentCD = 0;
    EXPECT_FALSE(AbilityManager::ConfirmReady(Index(kTrick)));
    EXPECT_EQ(popups, (std::vector<std::string>{"Insufficient resource"}));
}

// Limited has no cooldown and no price, so three attempts can follow each other at once. The first
// two go through, and the third finds "0/2" and is turned down with the one expected message.
TEST_F(AbilityManagerTest, UseLimitCountsDownAndStopsTheAbility) {
    LoadLevel();
    Ability& limited = Get(kLimited);
    const char* expected[] = {"2/2", "1/2", "0/2"};
    for (int use = 0; use < 3; ++use) {
        EXPECT_EQ(limited.GetUseLimitText(), expected[use]);
        EXPECT_EQ(limited.UseLimitReached(), use == 2);
        if (AbilityManager::ConfirmReady(Index(kLimited)))
            AbilityManager::ActivateAbility(Index(kLimited), {});
    }
    // The refused third attempt must not be counted as a use.
    EXPECT_EQ(limited.useCount, 2);
    EXPECT_EQ(popups, (std::vector<std::string>{"Use limit exceeded"}));
    EXPECT_EQ(Get(kBlast).GetUseLimitText(), "") << "no limit, no text";
}

// Halves go to the even neighbour: 12.5 gives 12 where rounding up would give 13, and 13.5 gives
// 14 where cutting off would give 13. The other two values check ordinary rounding on both sides
// of a half.
TEST_F(AbilityManagerTest, CostIsRoundedHalfToEven) {
    LoadLevel();
    Ability& blast = Get(kBlast);
    const std::pair<float, int> cases[] = {{12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {12.6f, 13}};
    for (const auto& [cost, rounded] : cases) {
        blast.cost = cost;
        EXPECT_EQ(blast.GetCost(), rounded) << cost;
    }
}

// At 0.02 s a frame the waits are 100, 98 and 3 frames. After 3.96 s the cooldown of 4 still has
// about 0.04 s left, and after 4.02 s it is over, which pins the end to within a few frames.
TEST_F(AbilityManagerTest, CooldownRunsInGameTimeAndStopsBelowZero) {
    LoadLevel();
    AbilityManager::ActivateAbility(Index(kStrike), glm::vec3(0, 0, 10));
    Ability& strike = Get(kStrike);
    EXPECT_FLOAT_EQ(strike.currentCD, 4);
    // The ratio is 0 right after use, when the whole cooldown still lies ahead.
    EXPECT_FLOAT_EQ(strike.GetCDRatio(), 0);
    Seconds(2);
    EXPECT_NEAR(strike.GetCDRatio(), 0.5f, 0.01f);
    EXPECT_EQ(AbilityManager::IsReady(Index(kStrike)), Status::OnCooldown);
    Seconds(1.96);
    EXPECT_TRUE(strike.OnCooldown());
    Seconds(0.06);
    EXPECT_FALSE(strike.OnCooldown());
    EXPECT_EQ(AbilityManager::IsReady(Index(kStrike)), Status::Ready);
    Seconds(1);
    EXPECT_LT(strike.currentCD, 0);
    EXPECT_GT(strike.currentCD, -0.05f) << "once below zero it stops counting";

    // A time scale of 0 makes the 100 frames pass without any game time, so the cooldown of 1 must
    // not move.
    engine::Time::SetTimeScale(0);
    Get(kBlast).currentCD = 1;
    Frames(100);
    EXPECT_FLOAT_EQ(Get(kBlast).currentCD, 1) << "paused game, paused cooldowns";
}

// At 2 energy per second, 2.4 s from 95 gathers 4.8 and shows 99; another 0.2 s makes 5.2 and
// reaches 100. Fractions are carried between frames, and an event is raised per whole point
// gained.
TEST_F(AbilityManagerTest, RegenerationFillsUpToTheCapAndWaitsWhileAbove) {
    LoadLevel();
    Manager().rsc = 95;
    Manager().rscRegenRate = 2;
    // Drops the event from the initial fill, so that only regeneration is recorded.
    energyEvents.clear();
    Seconds(2.4);
    EXPECT_EQ(Manager().rsc, 99);
    Seconds(0.2);
    EXPECT_EQ(Manager().rsc, 100);
    EXPECT_EQ(energyEvents, (std::vector<int>{96, 97, 98, 99, 100}));
    Seconds(3);
    EXPECT_EQ(Manager().rsc, 100) << "full: no more";

    AbilityManager::GainRsc(20);
    EXPECT_EQ(Manager().rsc, 120) << "gains are not capped";
    Seconds(3);
    EXPECT_EQ(Manager().rsc, 120) << "regeneration waits above the cap";
    // 120 less 30 is 90, below the cap again, so regeneration resumes: 1.1 s at 2 per second adds
    // two whole points.
    AbilityManager::SpendRsc(30);
    Seconds(1.1);
    EXPECT_EQ(Manager().rsc, 92);

    Manager().rsc = 50;
    // The fraction gathered so far is dropped so that the next count starts from nothing.
    Manager().rscRegenCache = 0;
    AbilityManager::ModifyRscRegen(2);            // 4 per second
    // The argument is added to a multiplier of 1, so the rate is (2 + 2) times 2, or 8 per second,
    // and 50 becomes 58 in about a second.
    AbilityManager::ModifyRscRegenMultiplier(1);  // times 2
    Seconds(1.01);
    EXPECT_EQ(Manager().rsc, 58);
}

// Multiplying the cap moves the held energy by the same difference both ways: 100 to 150 lifts 30
// to 80, and 100 to 50 lowers 80 to 30. Adding to the cap lifts the held energy too, but a
// reduction only trims what exceeds the new cap, so 80 becomes 50 and 20 stays.
TEST_F(AbilityManagerTest, CapChanges) {
    LoadLevel();
    struct Case {
        const char* what;
        int cap, held;
        void (*change)();
        int newCap, newHeld;
    };
    const Case cases[] = {
        {"cap times 1.5", 100, 30, [] { AbilityManager::MultiplyRscCap(1.5f); }, 150, 80},
        {"cap times 0.5", 100, 80, [] { AbilityManager::MultiplyRscCap(0.5f); }, 50, 30},
        {"22.5 rounds half to even", 20, 10, [] { AbilityManager::MultiplyRscCap(1.125f); }, 22, 12},
        {"cap minus 50", 100, 80, [] { AbilityManager::ModifyRscCap(-50); }, 50, 50},
        {"cap minus 50, little held", 100, 20, [] { AbilityManager::ModifyRscCap(-50); }, 50, 20},
        {"cap plus 20", 100, 30, [] { AbilityManager::ModifyRscCap(20); }, 120, 50},
    };
    for (const Case& c : cases) {
        Manager().rscCap = c.cap;
        Manager().rsc = c.held;
        energyEvents.clear();
        c.change();
        EXPECT_EQ(Manager().rscCap, c.newCap) << c.what;
        EXPECT_EQ(Manager().rsc, c.newHeld) << c.what;
        // One event carrying the final amount is expected, even where the held energy did not
        // change.
        EXPECT_EQ(energyEvents, (std::vector<int>{c.newHeld})) << c.what;
    }
    // Uses the state left by the last row, 50 held under a cap of 120.
    EXPECT_FLOAT_EQ(AbilityManager::GetRscRatio(), 50.0f / 120.0f);
}

// The level starts with 11 abilities. Withheld is appended at position 11, Hidden takes over
// Strike's position 0, and Blast is appended although it is already listed, which makes 13.
TEST_F(AbilityManagerTest, AddAbilityAppendsOrReplacesAndIgnoresTheLevelsExclusions) {
    LoadLevel();
    const std::size_t before = AbilityManager::GetAbilityList().size();
    // Gives Strike a used-up count, so the zero checked later proves that the replacement starts
    // fresh.
    Get(kStrike).useCount = 1;

    AbilityManager::AddAbility(kWithheld);
    ASSERT_EQ(AbilityManager::GetAbilityList().size(), before + 1);
    EXPECT_EQ(AbilityManager::GetAbilityList().back().prefabID, kWithheld);
    EXPECT_EQ(AbilityManager::GetAbilityList().back().instanceID, static_cast<int>(before));

    AbilityManager::AddAbility(kHidden, kStrike);
    EXPECT_EQ(AbilityManager::GetAbilityList().size(), before + 1);
    EXPECT_EQ(AbilityManager::GetAbilityList()[0].prefabID, kHidden);
    EXPECT_EQ(AbilityManager::GetAbilityList()[0].instanceID, 0);
    EXPECT_EQ(AbilityManager::GetAbilityList()[0].useCount, 0);

    // An id to replace that is not in the list falls back to appending.
    AbilityManager::AddAbility(kBlast, 77);  // nothing to replace: appended
    EXPECT_EQ(AbilityManager::GetAbilityList().back().prefabID, kBlast);
    AbilityManager::AddAbility(99);  // not in the database
    EXPECT_EQ(AbilityManager::GetAbilityList().size(), before + 2);
    EXPECT_TRUE(engine::Log::Contains("ABILITIES: no ability with prefabID 99 in DB/AbilityDB"));

    // Replacing raises the event as appending does, while the unknown id 99 raises none.
    EXPECT_EQ(added, (std::vector<int>{kWithheld, kHidden, kBlast}));
}

// No level is loaded here, so the static calls have no manager to work on. They must return zero,
// empty or invalid results instead of reaching through a null instance.
TEST_F(AbilityManagerTest, WithoutAManagerEverythingIsNeutral) {
    EXPECT_FALSE(AbilityManager::IsEnabled());
    AbilityManager::GainRsc(5);
    AbilityManager::AddAbility(kBlast);
    AbilityManager::ActivateAbility(0, glm::vec3(0));
    AbilityManager::SelectAbility(0);
    EXPECT_EQ(AbilityManager::GetRsc(), 0);
    EXPECT_EQ(AbilityManager::GetRscRatio(), 0);
    EXPECT_TRUE(AbilityManager::GetAbilityList().empty());
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(AbilityManager::OnCursorDown(glm::vec3(0), 0).valid);
    EXPECT_FALSE(AbilityManager::ConfirmReady(0));
}

// No frame runs after the component is added, so the second manager has to be turned away during
// AddComponent itself.
TEST_F(AbilityManagerTest, SecondManagerStaysInactive) {
    LoadLevel();
    engine::GameObject* other = engine::World::CreateGameObject("OtherAbilities");
    auto* second = other->AddComponent<AbilityManager>();
    EXPECT_TRUE(engine::Log::Contains("ABILITIES: a second AbilityManager ('OtherAbilities')"));
    EXPECT_EQ(AbilityManager::instance.get(), &Manager());
    EXPECT_FALSE(second->enabled());
    EXPECT_TRUE(second->abilityList.empty());
}

// The other rewards of this bare wave keep their zero or empty defaults, so only the energy
// changes: 10 plus 25 is 35.
TEST_F(AbilityManagerTest, WaveRewardsPayAbilityEnergy) {
    LoadLevel();
    Manager().rsc = 10;
    Wave wave;
    wave.abilityRscGainOnCleared = 25;
    wave.Cleared();
    EXPECT_EQ(Manager().rsc, 35);
}

// Checks the default database for content: its ids, its effect references and the three kinds of
// ability named in the title.
TEST_F(AbilityManagerTest, GameDatabaseHasATargetedStrikeABlastAndAFriendlyAbility) {
    engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    ASSERT_NE(AbilityDB::GetDB(), nullptr) << "data/DB/AbilityDB.json must load";
    EXPECT_FALSE(AbilityDB::GetRscIcon().empty());
    bool strike = false, blast = false, friendly = false;
    for (const Ability& a : AbilityDB::GetList()) {
        // Two abilities sharing an id would get one index when looked up by id but two when looked
        // up by address, so one of them fails here.
        EXPECT_EQ(AbilityDB::GetPrefabIndex(a.prefabID), AbilityDB::GetPrefabIndex(&a))
            << a.name << ": duplicate id";
        for (int id : a.stats.effectOnHitIDList)
            EXPECT_NE(EffectDB::GetPrefab(id), nullptr) << a.name << " effect " << id;
        strike |= a.MustTargetHostile() && a.requireTargetSelection && a.stats.aoeRange > 0 &&
                  a.stats.damageMax > 0;
        blast |= a.MustTargetHostile() && !a.requireTargetSelection && a.stats.damageMax > 0;
        friendly |= a.MustTargetFriendly() && !a.stats.effectOnHitIDList.empty();
    }
    // The flags gather over the whole list, so three different abilities may satisfy them.
    EXPECT_TRUE(strike && blast && friendly);
    // A warning or error logged while the database loaded fails the case, even if the list looks
    // complete.
    for (const engine::Log::Entry& entry : engine::Log::Entries())
        EXPECT_EQ(entry.level, engine::Log::Level::Info) << entry.text;
}

// A bad field must be reported by its path and value, and a manager built afterwards must still
// start and answer.
TEST_F(AbilityManagerTest, BrokenAbilityDatabaseIsReportedByFieldAndTheLevelGoesOn) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/abilities/broken");
    AbilityDB::GetList();
    EXPECT_TRUE(engine::Log::Contains("abilityList[0].targetType")) << "names the field";
    EXPECT_TRUE(engine::Log::Contains("unknown value \"Enemy\""));
    engine::GameObject* object = engine::World::CreateGameObject("Abilities");
    auto* manager = object->AddComponent<AbilityManager>();
    Frames(2);
    // Both outcomes are accepted for the faulty entry, being dropped or being kept with a default.
    EXPECT_LE(manager->abilityList.size(), 1u);
    AbilityManager::AddAbility(5);
    EXPECT_TRUE(engine::Log::Contains("ABILITIES: no ability with prefabID 5 in DB/AbilityDB"));
}

}  // namespace
}  // namespace td::test
