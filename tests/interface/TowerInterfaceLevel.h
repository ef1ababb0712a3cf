#pragma once

#include <string>
#include <vector>

#include "engine/render/TextureLibrary.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "interface/InterfaceFixture.h"
#include "interface/RangeIndicator.h"
#include "interface/SelectControl.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UIMessage.h"
#include "interface/UITowerSelect.h"
#include "units/TowerScene.h"

namespace td::testing_interface {

// The tower test level (tests/data/towers) with the in-level interface built in code: Side's node
// r lies at (2, 0, r + 0.5); resources start at [100, 10]; the Gun (first buildable) costs 10.
// The tower panel has everything a scene may give it: upgrade buttons in a row (each with
// "Image", "ImageAlt" and "Text"), sell, target mode and a 0..360 direction slider 360 pixels wide.
// It sits left of the map, so presses on the map never land on it.
class TowerInterfaceTest : public InterfaceOver<test::TowerSceneTest> {
  protected:
    // `configure` may change the controller's settings before any interface part starts.
    template <class Configure>
    void BuildInterface(UIControl::_BuildMode mode, Configure configure) {
        using namespace engine;
        control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        control->buildMode = mode;
        configure(*control);
        ring = World::CreateGameObject("RangeIndicator")->AddComponent<RangeIndicator>();
        marker = World::CreateGameObject("NodeMarker");
        select = World::CreateGameObject("SelectControl")->AddComponent<SelectControl>();
        select->rIndicator = ring;
        select->nIndicator = marker;

        GameObject* canvas = MakeCanvas();
        GameObject* barObj = MakeRect(canvas, "BuildBar", {0, 0}, {1366, 60});
        auto* layout = barObj->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 10;
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        GameObject* first = MakeButton(barObj, "Button0", {0, 0}, {80, 50});
        GameObject* highlight = MakeRect(first, "Highlight");
        highlight->AddComponent<Image>()->raycastTarget = false;
        highlight->SetActive(false);
        bar = barObj->AddComponent<UIBuildButton>();
        bar->buttonLayoutGroup = layout;
        bar->buildButtons = {UIButton(first)};

        BuildPanel(canvas);

        GameObject* messagesObj = MakeRect(canvas, "Messages", {400, 600}, {400, 100});
        GameObject* message = MakeRect(messagesObj, "TextMessage", {0, 0}, {400, 30});
        message->AddComponent<Text>()->raycastTarget = false;
        messages = messagesObj->AddComponent<UIMessage>();
        messages->messageObj = message;
        Frames(2);
    }
    void BuildInterface(UIControl::_BuildMode mode) {
        BuildInterface(mode, [](UIControl&) {});
    }

    void BuildPanel(engine::GameObject* canvas) {
        using namespace engine;
        GameObject* panelObj = MakeRect(canvas, "TowerPanel", {10, 200}, {420, 400});
        panelObj->AddComponent<Image>();
        panel = panelObj->AddComponent<UITowerSelect>();
        panel->lbTowerName = MakeRect(panelObj, "Name", {10, 360}, {200, 30})->AddComponent<Text>();
        panel->lbTowerDesp = MakeRect(panelObj, "Description", {10, 320}, {200, 30})->AddComponent<Text>();

        GameObject* row = MakeRect(panelObj, "Upgrades", {10, 200}, {400, 50});
        auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
        rowLayout->spacing = 10;
        rowLayout->childControlWidth = rowLayout->childControlHeight = false;
        rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = false;
        GameObject* upgrade = MakeButton(row, "BuildButton", {0, 0}, {100, 40});
        MakeRect(upgrade, "ImageAlt")->AddComponent<Image>();
        panel->upgradeButtons = {UIButton(upgrade)};

        panel->buttonSell = UIButton(MakeButton(panelObj, "ButtonSell", {300, 10}, {100, 40}));
        GameObject* mode = MakeButton(panelObj, "ButtonTargetMode", {10, 10}, {150, 40});
        panel->targetModeObj = mode;
        panel->buttonTargetMode = UIButton(mode);

        GameObject* dir = MakeRect(panelObj, "TargetDir", {10, 100}, {400, 60});
        panel->targetDirObj = dir;
        GameObject* sliderObj = MakeRect(dir, "Slider", {0, 0}, {360, 20});
        sliderObj->AddComponent<Image>();
        auto* slider = sliderObj->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 360;
        panel->sliderTargetDir = slider;
        panel->lbTargetDir = MakeRect(dir, "DirLabel", {0, 30}, {100, 30})->AddComponent<Text>();
    }

    static glm::vec2 NodeScreen(int node) { return glm::vec2(ScreenOf({2, 0, node + 0.5f})); }
    static glm::vec2 CentreOf(const engine::GameObject* obj) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::ScreenRect r = obj->GetComponent<engine::RectTransform>()->GetScreenRect();
        return (r.min + r.max) * 0.5f;
    }
    glm::vec2 ButtonScreen(int idx) const {
        return CentreOf(bar->buildButtons[static_cast<std::size_t>(idx)].rootObj.get());
    }
    // A click (down, up) starting on the next frame, then a few frames to let it act.
    static void ClickAt(glm::vec2 at, int settle = 4) {
        engine::ScriptedInput script;
        script.At(0, engine::InputEvent::PointerMove(at)).Click(1, at);
        Script(std::move(script));
        Frames(settle);
    }
    static void ClickOn(const UIObject& item, int settle = 4) {
        ClickAt(CentreOf(item.rootObj.get()), settle);
    }
    // A one-finger tap starting on the next frame, then a few frames.
    static void TapAt(glm::vec2 at, int settle = 4) {
        engine::ScriptedInput script;
        script.Tap(1, 0, at);
        Script(std::move(script));
        Frames(settle);
    }

    // Builds a Gun on Side's node, lets it finish and opens its panel with a press on it.
    UnitTower* GunWithPanel(int node = 4) {
        UnitTower* gun = BuildAndComplete(0, "Side", node);
        if (!gun) return nullptr;
        ClickAt(NodeScreen(node));
        Frames(15);  // the panel's fade-in
        return gun;
    }

    bool AnyMessageShown() const {
        for (const UIMessage::Item& item : messages->msgList)
            if (item.rootObj.get() && item.rootObj->activeSelf()) return true;
        return false;
    }

    UIControl* control = nullptr;
    RangeIndicator* ring = nullptr;
    engine::GameObject* marker = nullptr;
    SelectControl* select = nullptr;
    UIBuildButton* bar = nullptr;
    UITowerSelect* panel = nullptr;
    UIMessage* messages = nullptr;
};

}  // namespace td::testing_interface
