#include "app/web/PageState.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/Demo_Menu.h"
#include "frontend/PlayPopupOpener.h"
#include "interface/CameraControl.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "navigation/BuildPlatform.h"
#include "perks/LevelCheck.h"
#include "units/UnitTower.h"

namespace td::web {
namespace {

using nlohmann::json;

// Enough for a script to pick one, and cheap to find at every poll.
constexpr std::size_t kMaxBuildNodes = 6;
// Build points this close to the screen's edge are left out: a finger cannot aim there.
constexpr float kEdgeMarginPixels = 24.0f;

json Rect(const engine::RectTransform& rect) {
    const engine::ScreenRect r = rect.GetScreenRect();
    return {r.min.x, r.min.y, r.max.x, r.max.y};
}

// Whether a tap at the point lands on the object (or something inside it): the point is on the
// screen and nothing is drawn over it there.
bool TapReaches(const engine::GameObject& object, glm::vec2 point) {
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(engine::Screen::width()) ||
        point.y >= static_cast<float>(engine::Screen::height()))
        return false;
    const engine::GameObject* hit = engine::EventSystem::Raycast(point);
    if (!hit) return false;
    const engine::Transform* t = hit->transform();
    return t == object.transform() || t->IsChildOf(object.transform());
}

glm::vec2 Centre(const engine::RectTransform& rect) {
    const engine::ScreenRect r = rect.GetScreenRect();
    return (r.min + r.max) * 0.5f;
}

json ButtonEntry(const engine::Button& button) {
    engine::GameObject* object = button.gameObject();
    const auto* rect = object->GetComponent<engine::RectTransform>();
    const engine::Text* label = object->GetComponentInChildren<engine::Text>();
    json entry{{"name", object->name},
               {"label", label ? label->GetParsedText() : std::string()},
               {"interactable", button.IsInteractable()},
               {"tappable", false}};
    if (rect) {
        entry["rect"] = Rect(*rect);
        entry["tappable"] = object->activeInHierarchy() && TapReaches(*object, Centre(*rect));
    }
    return entry;
}

json Buttons() {
    json out = json::array();
    for (engine::Button* button : engine::World::FindObjectsOfType<engine::Button>())
        out.push_back(ButtonEntry(*button));
    return out;
}

// The tower buttons of the build bar (or pie menu), shown or not.
json BuildButtons() {
    json out = json::array();
    const UIBuildButton* bar = UIBuildButton::instance.get();
    if (!bar) return out;
    for (const UIButton& item : bar->buildButtons) {
        const engine::Button* button = item.button.get();
        if (!button) continue;
        json entry = ButtonEntry(*button);
        entry["active"] = button->gameObject()->activeInHierarchy();
        out.push_back(std::move(entry));
    }
    return out;
}

json LevelEntry(const std::string& scene, const std::string& number, bool locked,
                const engine::GameObject* object) {
    json entry{{"scene", scene}, {"number", number}, {"locked", locked}, {"active", false}};
    if (!object) return entry;
    entry["active"] = object->activeInHierarchy();
    if (const auto* rect = object->GetComponent<engine::RectTransform>()) {
        entry["rect"] = Rect(*rect);
        entry["tappable"] = entry["active"].get<bool>() && TapReaches(*object, Centre(*rect));
    }
    return entry;
}

// The main menu's list (always open) and the level select's pages (each with its lock check).
json Levels(json& playPopup) {
    json out = json::array();
    for (Demo_Menu* menu : engine::World::FindObjectsOfType<Demo_Menu>()) {
        for (std::size_t i = 0; i < menu->buttonList.size(); ++i) {
            const std::string scene = i < menu->levelInfoList.size() ? menu->levelInfoList[i].lvlName : "";
            out.push_back(LevelEntry(scene, std::to_string(i + 1), false, menu->buttonList[i].rootObj.get()));
        }
    }
    for (PlayPopupOpener* opener : engine::World::FindObjectsOfType<PlayPopupOpener>(true)) {
        const LevelCheck* check = opener->LC.get();
        out.push_back(
            LevelEntry(opener->sceneLoad, opener->LevelNo, check && check->IsLocked(), opener->gameObject()));
        const engine::GameObject* window = opener->popup.get();
        if (window && window->activeInHierarchy() && playPopup.is_null()) {
            playPopup = json::object();
            const engine::Transform* t = window->transform();
            for (int c = 0; c < t->childCount(); ++c) {
                const engine::GameObject* child = t->GetChild(c)->gameObject();
                if (child->name != "Heading") continue;
                if (const auto* text = child->GetComponent<engine::Text>()) playPopup["heading"] = text->text;
            }
        }
    }
    return out;
}

// Free nodes whose screen point the tower manager maps back to the same node, away from the
// edges and not under the interface: a tap there opens the build buttons for that node.
json BuildNodes() {
    json out = json::array();
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !TowerManager::GetInstance()) return out;
    const glm::vec2 screen{engine::Screen::width(), engine::Screen::height()};
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>()) {
        for (const NodeTD& node : platform->nodeGraph) {
            if (out.size() >= kMaxBuildNodes) return out;
            if (node.IsBlockedForTower() || node.IsOccupied()) continue;
            const glm::vec3 p = camera->WorldToScreenPoint(node.GetPos());
            if (p.z <= 0 || p.x < kEdgeMarginPixels || p.y < kEdgeMarginPixels ||
                p.x > screen.x - kEdgeMarginPixels || p.y > screen.y - kEdgeMarginPixels)
                continue;
            if (engine::EventSystem::Raycast(glm::vec2(p))) continue;
            const auto info = TowerManager::GetSelectInfo(glm::vec3(p.x, p.y, 0.0f), -1, 1.0f);
            if (!info || !info->HasValidPoint() || info->platform.get() != platform ||
                info->nodeID != node.ID || !info->AvailableForBuild())
                continue;
            out.push_back(
                {{"platform", platform->gameObject()->name}, {"node", node.ID}, {"screen", {p.x, p.y}}});
        }
    }
    return out;
}

int StandingTowers() {
    int count = 0;
    for (const auto& tower : TowerManager::GetActiveTowerList())
        if (tower.get()) ++count;
    return count;
}

json CameraState() {
    const CameraControl* control = CameraControl::instance.get();
    if (!control) return nullptr;
    const glm::vec3 rig = control->transform()->position();
    json out{{"zoom", -control->currentZoom},
             {"touchInput", control->TakesFingers()},
             {"rig", {rig.x, rig.y, rig.z}}};
    if (const engine::Transform* cam = control->camT.get()) out["distance"] = -cam->localPosition.z;
    return out;
}

json InterfaceScale() {
    json out{{"scaleFactor", UI::GetScaleFactor()}, {"referenceWidth", UIControl::GetScaleReferenceWidth()}};
    const std::vector<engine::Canvas*> canvases = engine::Canvas::RootCanvasesInDrawOrder();
    if (!canvases.empty()) out["canvasScale"] = canvases.front()->ScaleFactor();
    return out;
}

}  // namespace

json SceneStateForPage() {
    json playPopup;
    json state{
        {"buttons", Buttons()},
        {"buildButtons", BuildButtons()},
        {"levels", Levels(playPopup)},
        {"playPopup", playPopup},
        {"towers", StandingTowers()},
        {"rsc", RscManager::instance.get() ? json(RscManager::GetResourceList()) : json::array()},
        {"buildNodes", BuildNodes()},
        {"camera", CameraState()},
        {"ui", InterfaceScale()},
        {"game",
         {{"playing", GameControl::IsGamePlaying()},
          {"over", GameControl::IsGameOver()},
          {"won", GameControl::HasPlayerWon()}}},
    };
    return state;
}

}  // namespace td::web
