#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/Vorn.h"
#include "economy/RscDB.h"
#include "economy/RscManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::test {

// A fresh run of the program per case, with the resource types chosen by the case.
class EconomyTest : public ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        rscEvents.clear();
        rscToken = Vorn::onRscChangedE.Subscribe(
            [this](const std::vector<int>& held) { rscEvents.push_back(held); });
    }

    struct Type {
        std::string name;
        bool enableCarry = true;
    };
    // Replaces the game's resource database for this case.
    static void UseTypes(const std::vector<Type>& types) {
        RscDB* db = engine::World::CreateTemplate("RscDB")->AddComponent<RscDB>();
        for (const Type& t : types) {
            RscItem item;
            item.name = t.name;
            item.icon = "icon_" + t.name;
            item.enableCarry = t.enableCarry;
            db->rscList.push_back(item);
        }
        RscDB::instance = db;
        RscDB::UpdateLabel();
    }

    // A manager set up the way a level scene would: fields first, then creation.
    static RscManager* AddManager(const std::function<void(RscManager&)>& configure = {}) {
        engine::GameObject* object = engine::World::CreateGameObject("RscManager");
        object->SetActive(false);
        RscManager* manager = object->AddComponent<RscManager>();
        if (configure) configure(*manager);
        object->SetActive(true);
        return manager;
    }

    // Ends the level the way a scene change does.
    static void EndLevel() { engine::World::Reset(); }

    std::vector<std::vector<int>> rscEvents;
    int rscToken = 0;
};

}  // namespace td::test
