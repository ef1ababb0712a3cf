#pragma once

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "interface/InterfaceFixture.h"
#include "interface/UIControl.h"
#include "units/CreepScene.h"

namespace td::testing_interface {

// The creep test level (tests/data/creeps) with an interface built in code on top of it.
class InterfaceLevelTest : public InterfaceOver<test::CreepSceneTest> {
  protected:
    // A camera high above the map looking straight down, so world x and z map to screen x and y.
    static engine::Camera* MakeTopCamera() {
        engine::GameObject* obj = engine::World::CreateGameObject("Main Camera");
        obj->transform()->SetPosition({0, 40, 10});
        obj->transform()->localRotation = engine::Euler(90, 0, 0);
        return obj->AddComponent<engine::Camera>();
    }

    static UIControl* MakeControl() {
        return engine::World::CreateGameObject("UIControl")->AddComponent<UIControl>();
    }
};

}  // namespace td::testing_interface
