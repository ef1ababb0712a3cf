#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "engine/random/Random.h"
#include "engine/ui/Text.h"
#include "interface/FeelFixture.h"
#include "interface/TowerFigures.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

// "Name: value" lines of a label, tags taken out.
std::map<std::string, std::string> Figures(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        plain += text[i];
    }
    std::map<std::string, std::string> out;
    std::istringstream lines(plain);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return out;
}

float Num(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

class ChoicesTest : public FeelFixture {
  protected:
    static std::string TooltipDesp() { return UITooltip::instance->labelDesp->text; }
};

// A drag-and-drop level shows every build button from the start: a tower the player cannot pay
// for is dimmed with its price in red, and lights up as soon as a gain covers it.
TEST_F(ChoicesTest, ABuildButtonDimsWhenThePriceIsOutOfReachAndLightsUpAfterAGain) {
    Load("Demo_BranchingPath");
    UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->buildableList.empty());
    const int held = RscManager::GetResourceList()[0];
    int dimmed = 0;
    for (std::size_t i = 0; i < bar->buildableList.size(); ++i) {
        const bool affordable = RscManager::HasSufficientRsc(bar->buildableList[i]->GetCost(-1));
        EXPECT_EQ(bar->IsDimmed(static_cast<int>(i)), !affordable) << bar->buildableList[i]->unitName;
        dimmed += affordable ? 0 : 1;
    }
    EXPECT_GT(dimmed, 0) << "towers that cost crystals start out of reach";
    const int cannon = 0;
    ASSERT_EQ(bar->buildableList[cannon]->prefabID, 0);
    const int price = static_cast<int>(bar->buildableList[cannon]->GetCost(-1)[0]);
    ASSERT_TRUE(RscManager::SpendRsc(std::vector<float>{static_cast<float>(held - price + 1), 0.0f}));
    EXPECT_TRUE(bar->IsDimmed(cannon)) << "one gold short";
    const engine::Text* label = bar->buildButtons[cannon].lbMain.get();
    EXPECT_EQ(label->color, UIBuildButton::kUnaffordablePrice);
    EXPECT_EQ(bar->buildButtons[cannon].imgMain->color, UIBuildButton::kDimmedIcon);

    RscManager::GainRsc(std::vector<int>{1, 0}, _GainType::Generic);
    EXPECT_FALSE(bar->IsDimmed(cannon)) << "lit again by the gain";
    EXPECT_NE(label->color, UIBuildButton::kUnaffordablePrice);
    EXPECT_EQ(bar->buildButtons[cannon].imgMain->color, glm::vec4(1.0f));
}

// Three kinds of tower, a perk bought that changes their numbers: the tooltip and the panel
// show the figures the towers report, damage per second being damage / cooldown.
TEST_F(ChoicesTest, TooltipAndPanelShowTheFiguresTheTowersReport) {
    Load("Demo_Linear");
    PerkManager::GainRsc(5);
    ASSERT_TRUE(PerkManager::PurchasePerk(0)) << "Sharpened Bolts: every tower deals 10% more";
    struct Case {
        int prefabID;
        std::vector<std::string> names;  // figures it must show
        std::map<std::string, std::string> fixed;
    };
    const Case cases[] = {
        {0, {"Damage", "Cooldown", "Range", "Damage/s", "Hits"}, {{"Hits", "Ground, Air"}}},  // Cannon
        {2,
         {"Damage", "Cooldown", "Range", "Damage/s", "Hits", "Effects"},
         {{"Hits", "Ground"}, {"Effects", "Slow"}}},  // Frost Spire
        {11, {"Damage", "Cooldown", "Range", "Damage/s", "Splash", "Hits"}, {{"Hits", "Ground"}}},  // Mortar
    };
    float x = -10.5f;
    for (const Case& c : cases) {
        UnitTower* tower = BuildNear(c.prefabID, {x, 0, 3});
        x += 3.5f;
        ASSERT_NE(tower, nullptr);
        SCOPED_TRACE(tower->unitName);
        UITooltip::Show(Template(c.prefabID));
        const auto tip = Figures(TooltipDesp());
        UITowerSelect::Show(tower, true);
        const auto panel = Figures(UITowerSelect::instance->lbTowerStats->text);
        for (const auto* shown : {&tip, &panel}) {
            for (const std::string& name : c.names) EXPECT_EQ(shown->count(name), 1u) << name;
            for (const auto& [name, value] : c.fixed) EXPECT_EQ(shown->at(name), value);
            const float low = tower->GetDamageMin(), high = tower->GetDamageMax();
            const std::string damage = shown->at("Damage");
            EXPECT_NEAR(Num(damage), low, 0.05f) << damage;
            EXPECT_NEAR(Num(damage.substr(damage.find('-') + 1)), high, 0.05f) << damage;
            EXPECT_NE(damage.find(tower->GetDamageType() == 2 ? "Siege" : "Normal"), std::string::npos)
                << damage;
            EXPECT_NEAR(Num(shown->at("Cooldown")), tower->GetCooldown(), 0.05f);
            EXPECT_NEAR(Num(shown->at("Range")), tower->GetAttackRange(), 0.05f);
            EXPECT_NEAR(Num(shown->at("Damage/s")), (low + high) / 2 / tower->GetCooldown(), 0.05f);
            if (shown->count("Splash")) {
                EXPECT_NEAR(Num(shown->at("Splash")), tower->GetAOERange(), 0.05f);
            }
        }
        EXPECT_GT(tower->GetDamageMin(), tower->CurrentStats().damageMin) << "the perk is in the figures";
    }
    UITowerSelect::Show(BuildNear(3, {3.5f, 0, 8}), true);  // Beacon
    const auto support = Figures(UITowerSelect::instance->lbTowerStats->text);
    EXPECT_EQ(support.at("Buff"), "Damage Aura");
    EXPECT_EQ(support.count("Damage"), 0u) << "a support tower does not attack";
}

// A level upgrade's tooltip lists each figure that changes, old -> new, and nothing that stays;
// the new side is what the tower shows once upgraded. The sell price shown follows the tower
// through the upgrade: it is what selling pays.
TEST_F(ChoicesTest, UpgradeTooltipListsEachChangeAndTheOpenPanelFollowsTheUpgrade) {
    Load("Demo_Linear");
    RscManager::GainRsc(std::vector<int>{500, 10}, _GainType::Generic);
    UnitTower* mortar = BuildNear(11, {-3.5f, 0, 3});
    ASSERT_NE(mortar, nullptr);
    UITowerSelect::Show(mortar, true);
    UITooltip::ShowUpgrade(mortar, 0, glm::vec3(300, 300, 0), 0, glm::vec3(0.0f));
    EXPECT_EQ(UITooltip::instance->labelName->text, "Upgrade");
    const auto before = Figures(UITowerSelect::instance->lbTowerStats->text);
    const auto changes = Figures(TooltipDesp());
    for (const char* name : {"Damage", "Cooldown", "Range", "Damage/s", "Splash"}) {
        ASSERT_EQ(changes.count(name), 1u) << name << " changes: " << TooltipDesp();
        EXPECT_EQ(changes.at(name).substr(0, changes.at(name).find(" -> ")), before.at(name)) << name;
    }
    EXPECT_EQ(changes.count("Hits"), 0u) << "what stays is not listed";

    const auto sellShown = [&] { return UITowerSelect::instance->buttonSell.lbMain->text; };
    EXPECT_EQ(sellShown(), std::to_string(static_cast<int>(mortar->GetSellValue()[0])));
    ASSERT_NE(mortar->Upgrade(0), nullptr);
    UITowerSelect::Show(mortar, true);  // the player opens the panel while it upgrades
    EXPECT_EQ(sellShown(), std::to_string(static_cast<int>(mortar->GetSellValue()[0])));
    Frames(static_cast<int>(mortar->GetBuildDuration(1) / 0.02f) + 5);
    ASSERT_EQ(mortar->level, 1);
    EXPECT_EQ(sellShown(), std::to_string(static_cast<int>(mortar->GetSellValue()[0])))
        << "the open panel shows the upgraded tower's refund";
    const auto after = Figures(UITowerSelect::instance->lbTowerStats->text);
    for (const char* name : {"Damage", "Cooldown", "Range", "Damage/s", "Splash"})
        EXPECT_EQ(changes.at(name).substr(changes.at(name).find(" -> ") + 4), after.at(name)) << name;

    const int gold = RscManager::GetResourceList()[0];
    const int shownRefund = std::stoi(sellShown());
    UITowerSelect::instance->OnSellButton();
    Frames(static_cast<int>(mortar->GetSellDuration(1) / 0.02f) + 5);
    EXPECT_EQ(RscManager::GetResourceList()[0] - gold, shownRefund) << "the sale pays what the panel said";
}

// The panel's record equals what the test counts of one tower's work on the first wave: the
// hit points and shields its attacks took and the creeps they killed.
TEST_F(ChoicesTest, ThePanelShowsTheDamageDealtAndTheKillsOfItsTower) {
    engine::Random::Seed(3);
    Load("Demo_Linear");
    UnitTower* lancer = BuildNear(9, {-2.5f, 0, 6});
    ASSERT_NE(lancer, nullptr);
    lancer->level = 1;  // two hits kill a grunt, one wounds it; no burning, which no tower is owed

    std::map<const Unit*, float> health;  // each creep's hit points and shield at the last look
    float counted = 0;
    int kills = 0;
    Subscription spawned(Vorn::onNewUnitE, Vorn::onNewUnitE.Subscribe([&](Unit* unit) {
        if (unit->IsCreep()) health[unit] = unit->GetHP() + unit->GetSH();  // a new life from the pool
    }));
    Subscription killed(Vorn::onCreepKilledE,
                        Vorn::onCreepKilledE.Subscribe([&](UnitCreep* creep, const std::vector<int>&) {
                            counted += health[creep];
                            health.erase(creep);
                            kills += 1;
                        }));
    GameControl::instance->life = 1000;
    SpawnManager::Spawn();
    for (int frame = 0; frame < 1500; ++frame) {
        Frames(1);
        for (const auto& ref : SpawnManager::GetActiveUnitList()) {
            const Unit* creep = ref.get();
            auto it = health.find(creep);
            if (it == health.end()) continue;
            const float now = std::max(0.0f, creep->GetHP()) + creep->GetSH();
            if (now < it->second) counted += it->second - now;
            it->second = now;
        }
        if (SpawnManager::instance->waveList[0].cleared) break;
    }
    ASSERT_TRUE(SpawnManager::instance->waveList[0].cleared);
    ASSERT_GT(kills, 0);
    ASSERT_GT(counted, kills * 12.0f) << "some grunts (12 hit points) were only wounded";
    EXPECT_NEAR(lancer->damageDealt, counted, 0.01f);
    EXPECT_EQ(lancer->creepsKilled, kills);
    UITowerSelect::Show(lancer, true);
    const auto record = Figures(UITowerSelect::instance->lbTowerRecord->text);
    EXPECT_EQ(record.at("Damage dealt"), std::to_string(static_cast<int>(lancer->damageDealt)));
    EXPECT_EQ(record.at("Creeps killed"), std::to_string(kills));
}

}  // namespace
}  // namespace td::test
