/*
 * Gives interface tests a fixed 1366 x 768 screen and helpers that build UI objects without a
 * prefab. The helpers stack: MakeButton extends MakeItem, which is made of MakeRect calls, and
 * they all hang their objects under a parent such as the one from MakeCanvas. InterfaceTest joins
 * them to a bare process, while InterfaceOver joins them to a fixture that loads a level.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace td::testing_interface {

// Builders of interface objects in code, shared by the fixtures below.
struct UiParts {
    // Input takes ownership of the script, and the reference returned lets a test go on adding to
    // it. Use the reference only until the next backend is installed.
    static engine::ScriptedInput& Script(engine::ScriptedInput script = {}) {
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(std::move(script)));
        return *static_cast<engine::ScriptedInput*>(engine::Input::backend());
    }

    static engine::GameObject* MakeCanvas() {
        engine::GameObject* canvas = engine::World::CreateGameObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        // An event system that is already current is kept, so several canvases share one.
        if (!engine::EventSystem::current())
            engine::World::CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
        return canvas;
    }

    // A rectangle at the parent's bottom-left corner plus `at`.
    static engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name,
                                        glm::vec2 at = {0, 0}, glm::vec2 size = {100, 40}) {
        engine::GameObject* obj = engine::World::CreateGameObject(name);
        if (parent) obj->transform()->SetParent(parent->transform(), false);
        auto* rt = obj->AddComponent<engine::RectTransform>();
        // With both anchors at one point, sizeDelta is the full size, and the zero pivot makes the
        // position that of the bottom-left corner. At {230, 700} with size {100, 40} the rectangle
        // spans x 230 to 330 and y 700 to 740.
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(at);
        return obj;
    }

    // An item as the HUD expects one: children "Image" and "Text".
    static engine::GameObject* MakeItem(engine::GameObject* parent, const std::string& name,
                                        glm::vec2 at = {0, 0}, glm::vec2 size = {100, 40}) {
        // "Image" is added first and "Text" second; code that reads the children by index relies
        // on this order.
        engine::GameObject* obj = MakeRect(parent, name, at, size);
        MakeRect(obj, "Image")->AddComponent<engine::Image>();
        MakeRect(obj, "Text")->AddComponent<engine::Text>();
        return obj;
    }

    static engine::GameObject* MakeButton(engine::GameObject* parent, const std::string& name, glm::vec2 at,
                                          glm::vec2 size = {100, 40}) {
        engine::GameObject* obj = MakeItem(parent, name, at, size);
        // The button's root carries an Image of its own, besides the one on its "Image" child.
        obj->AddComponent<engine::Image>();
        obj->AddComponent<engine::Button>();
        return obj;
    }

    // Looks at direct children only and takes the first one named "Text". Without one it returns a
    // telling string, so a failed comparison shows the reason.
    static std::string TextOf(engine::GameObject* item) {
        for (engine::Transform* child : item->transform()->children())
            if (child->gameObject()->name == "Text")
                return child->gameObject()->GetComponent<engine::Text>()->text;
        return "<no Text child>";
    }
};

// Headless frames through Engine::Tick on a 1366 x 768 screen, input from a ScriptedInput the
// test installs.
class InterfaceTest : public test::ProcessTest, public UiParts {
  protected:
    void SetUp() override {
        // The base runs first, so the size set afterwards is the one in force when the test
        // starts.
        ProcessTest::SetUp();
        engine::Screen::SetResolution(1366, 768);
    }
};

// A scene fixture (a test level loaded from tests/data) with the interface builders on top, on a
// 1366 x 768 screen.
template <class SceneTest>
class InterfaceOver : public SceneTest, public UiParts {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Screen::SetResolution(1366, 768);
    }
};

}  // namespace td::testing_interface
