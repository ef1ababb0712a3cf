/*
 * Checks how bought perks change an ability in the running level. A test buys perks by their
 * position in the perk list, reads the ability's getters, and in most cases activates it to see
 * which values the activation really uses. Purchases must follow LoadLevel and precede the
 * activation they are meant to affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/AbilityScene.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

constexpr int kStrike = 10;   // costs 10, hits within 2.5
constexpr int kBlast = 11;    // cooldown 5
constexpr int kLimited = 13;  // two uses
constexpr int kFrost = 18;    // carries effect 0

// Perks of tests/data/abilities/DB/PerkDB.json, by position.
constexpr int kExtraCharge = 0;   // Limited: one more use
constexpr int kDearerStrike = 1;  // Strike: cost modifier 2.5
constexpr int kWideStrike = 2;    // Strike: area x 2
constexpr int kQuickBlast = 3;    // Blast: cooldown - 2
constexpr int kFrostbite = 4;     // Frost: also effect 1
constexpr int kDazeOnly = 5;      // Frost: effect 1 instead of its own

class AbilityPerkTest : public AbilitySceneTest {
  protected:
    // The assertion leaves only this helper: a refused purchase fails the test, but its body still
    // runs on.
    static void Buy(int perkIdx) { ASSERT_TRUE(PerkManager::instance->_PurchasePerk(perkIdx, false)); }
};

TEST_F(AbilityPerkTest, PerkAddedUseCountsInTheLimit) {
    LoadLevel();
    Buy(kExtraCharge);
    Ability& limited = Get(kLimited);
    EXPECT_EQ(limited.GetUseLimit(), 3);
    const char* texts[] = {"3/3", "2/3", "1/3", "0/3"};
    // The limit is 2 + 1 = 3, so three rounds succeed. The fourth is refused with a popup and
    // leaves useCount at 3.
    for (int use = 0; use < 4; ++use) {
        EXPECT_EQ(limited.GetUseLimitText(), texts[use]);
        EXPECT_EQ(AbilityManager::IsReady(Index(kLimited)),
                  use < 3 ? Ability::_Status::Ready : Ability::_Status::UseLimitReached);
        if (AbilityManager::ConfirmReady(Index(kLimited)))
            AbilityManager::ActivateAbility(Index(kLimited), {});
    }
    EXPECT_EQ(limited.useCount, 3);
    EXPECT_EQ(popups, (std::vector<std::string>{"Use limit exceeded"}));
}

TEST_F(AbilityPerkTest, CostModifierIsRoundedHalfToEvenAndPaid) {
    LoadLevel();
    Buy(kDearerStrike);
    EXPECT_EQ(Get(kStrike).GetCost(), 12) << "10 + 2.5 = 12.5, halves to even";
    AbilityManager::ActivateAbility(Index(kStrike), glm::vec3(0, 0, 10));
    // The rounded price is what gets paid: 100 - 12 = 88.
    EXPECT_EQ(Manager().rsc, 88);
}

TEST_F(AbilityPerkTest, AreaPerkChangesTheGetterButNotTheHitRadius) {
    LoadLevel();
    Buy(kWideStrike);
    EXPECT_FLOAT_EQ(Get(kStrike).GetAOERange(), 5);
    // The creeps stand 2 and 4 from the point. The getter's 5 would cover both, but the hits use
    // the unmodified 2.5 plus the creep's radius.
    UnitCreep* near = SpawnCreep(2, {0, 0, 12});
    UnitCreep* far = SpawnCreep(2, {0, 0, 14});
    AbilityManager::ActivateAbility(Index(kStrike), glm::vec3(0, 0, 10));
    EXPECT_EQ(near->GetHP(), 47);
    EXPECT_EQ(far->GetHP(), 50) << "4 away: outside the raw 2.5";
}

TEST_F(AbilityPerkTest, CooldownPerkShortensTheCooldown) {
    LoadLevel();
    Buy(kQuickBlast);
    AbilityManager::ActivateAbility(Index(kBlast), glm::vec3(0));
    // 5 - 2 = 3; the perk counts at the moment the cooldown starts.
    EXPECT_FLOAT_EQ(Get(kBlast).currentCD, 3);
}

TEST_F(AbilityPerkTest, EffectPerksAppendToOrReplaceTheAbilitysEffects) {
    struct Case {
        const char* what;
        std::vector<int> perks;
        std::vector<int> effects;
    };
    // Appended effects follow the ability's own. A replacement discards both the own effects and
    // the appended ones.
    const Case cases[] = {
        {"none", {}, {0}},
        {"appended", {kFrostbite}, {0, 1}},
        {"replaced", {kDazeOnly}, {1}},
        {"replacement wins over appending", {kFrostbite, kDazeOnly}, {1}},
    };
    for (const Case& c : cases) {
        ResetProcessState();  // a fresh level and perk state per case
        // The same order as in SetUp: reset, then data root, then the level that reads from it.
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/abilities");
        LoadLevel();
        for (int perk : c.perks) Buy(perk);
        std::vector<int> ids;
        for (const Effect& effect : Get(kFrost).GetEffectOnHit()) ids.push_back(effect.prefabID);
        EXPECT_EQ(ids, c.effects) << c.what;
    }
}

}  // namespace
}  // namespace td::test
