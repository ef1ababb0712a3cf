#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"

namespace td::test {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

// A fresh run of the program per case on the perk test data (tests/data/perks): resource types
// Gold (carried) and Gem, effects 7 (Slow, 2 s), 8 and 9, and the perks of DB/PerkDB.json. A case
// may replace the perk database with perks made in code (UsePerks). The store is a file of the
// case's own, so cases running side by side do not share it.
class PerkFixture : public ProcessTest {
  protected:
    explicit PerkFixture(std::filesystem::path dataRoot = TD_TEST_DATA_DIR "/perks")
        : ProcessTest(std::move(dataRoot)) {}
    void SetUp() override {
        ProcessTest::SetUp();
        UseOwnStore("perks");
        popups.clear();
        Vorn::onPopupMessageE.Subscribe([this](const std::string& msg) { popups.push_back(msg); });
    }

    // Replaces the perk database for this case.
    static void UsePerks(const std::vector<Perk>& perks) {
        PerkDB* db = engine::World::CreateTemplate("PerkDB")->AddComponent<PerkDB>();
        db->perkList = perks;
        PerkDB::instance = db;
        PerkDB::UpdateLabel();
    }

    static Perk MakePerk(int prefabID, _PerkType type, _EffType effType = _EffType::Multiplier) {
        Perk perk;
        perk.prefabID = prefabID;
        perk.name = "Perk" + std::to_string(prefabID);
        perk.type = type;
        perk.effType = effType;
        if (effType == _EffType::Modifier)
            perk.effect.SetAsModifier(true);
        else
            perk.effect.SetAsMultiplier(true);
        return perk;
    }
    // A tower perk for the tower types in `towers`, its stats set by `stats`.
    static Perk TowerPerk(int prefabID, _EffType effType, Ints towers,
                          const std::function<void(Stats&)>& stats) {
        Perk perk = MakePerk(prefabID, _PerkType::ModifyTower, effType);
        perk.towerPIDList = std::move(towers);
        stats(perk.effect.stats);
        return perk;
    }

    struct LevelSetup {
        int perkRsc = 0;
        Ints rscList{100, 10};
        bool carryOver = false;
        bool useRscManagerForCost = false;
        bool inGameScene = true;
        Ints purchased;
        Ints unavailable;
        bool gameControl = true;
        int life = 10;
    };
    // A level built in code the way a scene load builds it: every component configured, then
    // created, then started by one frame.
    static PerkManager* StartLevel(const LevelSetup& setup) {
        engine::GameObject* root = engine::World::CreateGameObject("Level");
        root->SetActive(false);
        if (setup.gameControl) {
            auto* gc = root->AddComponent<GameControl>();
            gc->life = setup.life;
        }
        auto* rsc = root->AddComponent<RscManager>();
        rsc->rscList = setup.rscList;
        auto* perks = root->AddComponent<PerkManager>();
        perks->rsc = setup.perkRsc;
        perks->carryOver = setup.carryOver;
        perks->useRscManagerForCost = setup.useRscManagerForCost;
        perks->inGameScene = setup.inGameScene;
        perks->purchasedPrefabIDList = setup.purchased;
        perks->unavailablePrefabIDList = setup.unavailable;
        root->SetActive(true);
        engine::Engine::Tick(0.02);
        return perks;
    }
    static PerkManager* StartLevel() { return StartLevel(LevelSetup{}); }

    // The working copy's position in the level's perk list.
    static int IndexOf(int prefabID) {
        const std::span<const Perk> list = PerkManager::GetPerkList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].prefabID == prefabID) return static_cast<int>(i);
        ADD_FAILURE() << "perk " << prefabID << " has no working copy";
        return -1;
    }
    static bool Buy(int prefabID) { return PerkManager::PurchasePerk(IndexOf(prefabID)); }
    static bool IsBought(int prefabID) {
        const Perk* perk = PerkManager::GetPerk(prefabID);
        return perk && perk->IsPurchased();
    }

    std::vector<std::string> popups;
};

}  // namespace td::test
