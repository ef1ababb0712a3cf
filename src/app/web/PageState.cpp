/*
 * Describes the running game as one JSON object for the page to read, and opens screens by name
 * for tests. SceneStateForPage gathers a section from each helper and lets Audit add the drawn
 * controls and texts at the end. Positions are screen points of the kind the engine's tap checks
 * take, so a script can tap what it reads. A section whose manager or camera is absent comes out
 * as null or as an empty array, so the snapshot can be taken in a menu as well as in a level.
 * OpenForTest changes the game itself.
 */
#include "app/web/PageState.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAudit.h"
#include "frontend/Demo_Menu.h"
#include "frontend/PlayPopupOpener.h"
#include "interface/CameraControl.h"
#include "interface/CameraFraming.h"
#include "interface/FingerPick.h"
#include "interface/ScreenClass.h"
#include "interface/SelectControl.h"
#include "interface/UI.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "perks/LevelCheck.h"
#include "units/CreepDB.h"
#include "units/UnitTower.h"

namespace td::web {
namespace {

using nlohmann::json;

// Enough for a script to pick one, and cheap to find at every poll.
constexpr std::size_t kMaxBuildNodes = 6;
// Build points this close to the map view's edge are left out: a finger cannot aim there.
constexpr float kEdgeMarginPixels = 24.0f;

// Four numbers in the order left x, low y, right x, high y. Box writes the same layout, so a
// reader can treat both alike.
json Rect(const engine::RectTransform& rect) {
    const engine::ScreenRect r = rect.GetScreenRect();
    return {r.min.x, r.min.y, r.max.x, r.max.y};
}

bool TapReaches(const engine::GameObject& object, glm::vec2 point) {
    return engine::UiAudit::TapReaches(object, point);
}

json Box(const engine::ScreenRect& r) {
    return {r.min.x, r.min.y, r.max.x, r.max.y};
}

glm::vec2 Centre(const engine::RectTransform& rect) {
    const engine::ScreenRect r = rect.GetScreenRect();
    return (r.min + r.max) * 0.5f;
}

// Describes one button. Without a RectTransform the entry has no "rect" and stays untappable, so a
// reader must not count on that key.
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
        // Only the centre is tested: a button that is covered there counts as not tappable even if
        // its rim is free.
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

json ButtonList(const std::vector<UIButton>& items) {
    json out = json::array();
    for (const UIButton& item : items) {
        const engine::Button* button = item.button.get();
        // Empty slots are skipped, so a position in the output need not be the index in the bar's
        // own list.
        if (!button) continue;
        json entry = ButtonEntry(*button);
        // The bars list their hidden buttons too, and this flag tells them apart from the shown
        // ones.
        entry["active"] = button->gameObject()->activeInHierarchy();
        out.push_back(std::move(entry));
    }
    return out;
}

// The tower buttons of the build bar (or pie menu), shown or not.
json BuildButtons() {
    const UIBuildButton* bar = UIBuildButton::instance.get();
    return bar ? ButtonList(bar->buildButtons) : json::array();
}

json AbilityButtons() {
    const UIAbilityButton* bar = UIAbilityButton::instance.get();
    return bar ? ButtonList(bar->abilityButtons) : json::array();
}

// What a layout check reads: every drawn control and text, as the player sees them.
void Audit(json& state) {
    // One audit feeds both arrays, so controls and texts describe the same moment.
    const engine::UiAudit audit = engine::UiAudit::Take();
    json controls = json::array(), texts = json::array();
    for (const engine::UiAudit::Control& c : audit.controls)
        controls.push_back({{"name", c.name},
                            {"rect", Box(c.rect)},
                            {"tappable", c.tappable},
                            {"covered", c.covered},
                            {"interactable", c.interactable}});
    for (const engine::UiAudit::Label& l : audit.labels)
        texts.push_back({{"text", l.text},
                         {"size", l.fontSize},
                         {"rect", Box(l.rect)},
                         {"needed", {l.needed.x, l.needed.y}},
                         {"clipped", l.clipped},
                         {"covered", l.covered}});
    state["controls"] = std::move(controls);
    state["texts"] = std::move(texts);
}

// The creep templates' smallest drawn width across, in world units: the box round their meshes.
float SmallestCreepWidth() {
    // Zero stands for "none found yet", and it is also the result when no template has a mesh.
    float smallest = 0.0f;
    for (const engine::Ref<UnitCreep>& ref : CreepDB::GetList()) {
        const UnitCreep* creep = ref.get();
        if (!creep) continue;
        // Measuring in the creep's own space takes its position, rotation and scale out of the
        // box; the scale is put back when the width is computed.
        const glm::mat4 toRoot = creep->transform()->worldToLocalMatrix();
        // The box starts inside out, so the first corner sets both ends. If it is still inside out
        // after the loop, the creep had no meshes and is skipped.
        glm::vec3 low(1e30f), high(-1e30f);
        for (const engine::MeshRenderer* mesh :
             creep->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            const glm::mat4 m = toRoot * mesh->transform()->localToWorldMatrix();
            // Each mesh is taken as a cube from -0.5 to 0.5, and the three bits of the counter
            // choose the sides: corner 5 has bits 1 and 4 set, which gives (0.5, -0.5, 0.5).
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 c((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                  (corner & 4) ? 0.5f : -0.5f);
                const glm::vec3 p(m * glm::vec4(c, 1.0f));
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
        if (high.x < low.x) continue;
        // The wider of the two ground axes counts; height is ignored. A box 0.6 by 0.9 at scale 2
        // gives 1.8. The x scale is applied to whichever axis wins.
        const float width = std::max(high.x - low.x, high.z - low.z) * creep->transform()->lossyScale().x;
        if (smallest == 0.0f || width < smallest) smallest = width;
    }
    return smallest;
}

// How the level's camera started: the framing, the gates and core on the screen now, and how big
// a creep shows at the first gate.
json Framing() {
    const CameraControl* control = CameraControl::instance.get();
    const engine::Camera* camera = engine::Camera::main();
    // A scene without the level camera has no framing to report, and nullptr becomes a JSON null.
    if (!control || !camera) return nullptr;
    const CameraFraming& f = control->framing;
    // Indexed by the numeric value of framing.kind, so the names must follow the order of that
    // enum, and a new kind needs a new name here.
    const char* kinds[] = {"scene", "route", "gate"};
    // Keeps z beside the screen position; BuildNodes treats a z of zero or less as a point that is
    // not in view.
    auto screen = [camera](const glm::vec3& world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return json{p.x, p.y, p.z};
    };
    json gates = json::array(), cores = json::array();
    // A path with no predecessor starts at a gate, and one that IsEnd accepts finishes at a core.
    // A path that is both adds to both lists, and one in the middle adds to neither.
    for (const Path* path : engine::World::FindObjectsOfType<Path>()) {
        if (path->waypointTList.empty()) continue;
        if (path->prevPath.empty() && path->waypointTList.front().get())
            gates.push_back(screen(path->waypointTList.front()->position()));
        if (path->IsEnd() && path->waypointTList.back().get())
            cores.push_back(screen(path->waypointTList.back()->position()));
    }
    // Projects the first gate and a point one creep width to the camera's right, then measures the
    // pixels between them. This gives the apparent size at that distance; with no creep width the
    // points coincide and the size is 0.
    const glm::vec3 gate = CameraFraming::FirstGate();
    const glm::vec3 right = camera->transform()->rotation() * glm::vec3(1, 0, 0);
    const float pixels =
        glm::distance(glm::vec2(camera->WorldToScreenPoint(gate)),
                      glm::vec2(camera->WorldToScreenPoint(gate + right * SmallestCreepWidth())));
    const ScreenShape shape = ScreenShape::Current();
    const glm::vec4 view = CameraFraming::FreeView();
    // Sizes ending in Css count 96 to the inch: a creep 30 pixels wide on a 192 dpi screen gives
    // 15.
    return {{"kind", kinds[static_cast<int>(f.kind)]},
            {"cellCss", f.cellCss},
            {"routeCellCss", f.routeCellCss},
            {"gates", gates},
            {"cores", cores},
            {"view", {view.x, view.y, view.z, view.w}},
            {"creepCss", pixels * 96.0f / shape.dpi}};
}

json Screens() {
    const UITooltip* tip = UITooltip::instance.get();
    const UITowerSelect* panel = UITowerSelect::instance.get();
    json out{{"pause", UIPauseScreen::IsOn()},
             {"perk", UIPerkScreen::IsOn()},
             {"gameOver", UIGameOverScreen::instance.get() && UIGameOverScreen::instance->IsShown()},
             {"card", UITooltip::IsShowing() && tip && tip->labelName.get() ? tip->labelName->text : ""},
             {"towerPanel", UITowerSelect::IsShowing()},
             {"armed", panel ? panel->touchArmed : -1},
             {"timeScale", engine::Time::timeScale()}};
    const SelectControl* select = SelectControl::instance.get();
    // "marker" and "beacon" appear only when the select control has an indicator, so a reader must
    // allow for both keys being absent.
    if (const engine::GameObject* marker = select ? select->nIndicator.get() : nullptr) {
        const engine::Transform* beacon = marker->transform()->Find("Beacon");
        out["marker"] = marker->activeSelf();
        // A child keeps its own active flag while its parent is hidden, so the marker has to be
        // checked as well.
        out["beacon"] = marker->activeSelf() && beacon && beacon->gameObject()->activeSelf();
    }
    return out;
}

json LevelEntry(const std::string& scene, const std::string& number, bool locked,
                const engine::GameObject* object) {
    json entry{{"scene", scene}, {"number", number}, {"locked", locked}, {"active", false}};
    // With no object the level is still listed, as inactive and without "rect" or "tappable".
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
    // Besides the list, this fills playPopup with the open window it finds. The argument must come
    // in as null and stays null when no window is open.
    json out = json::array();
    for (Demo_Menu* menu : engine::World::FindObjectsOfType<Demo_Menu>()) {
        for (std::size_t i = 0; i < menu->buttonList.size(); ++i) {
            // The two lists may differ in length; a button without level info gets an empty scene
            // name. The number shown counts from 1.
            const std::string scene = i < menu->levelInfoList.size() ? menu->levelInfoList[i].lvlName : "";
            out.push_back(LevelEntry(scene, std::to_string(i + 1), false, menu->buttonList[i].rootObj.get()));
        }
    }
    for (PlayPopupOpener* opener : engine::World::FindObjectsOfType<PlayPopupOpener>(true)) {
        const LevelCheck* check = opener->LC.get();
        // An opener without a LevelCheck counts as unlocked.
        out.push_back(
            LevelEntry(opener->sceneLoad, opener->LevelNo, check && check->IsLocked(), opener->gameObject()));
        const engine::GameObject* window = opener->popup.get();
        // The null test makes the first open window win, so openers that share a window do not
        // fill it in again. A window without a heading still gives an empty object, which tells it
        // apart from none.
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

// A point a finger could tap beside (not on) the node and still pick it: within reach of the
// node's screen point, on no tower and no free build point itself. (-1, -1) when there is none.
glm::vec2 BesidePoint(glm::vec2 at, const BuildPlatform& platform, int nodeID) {
    // Staying at 80 percent of the finger's radius leaves a margin for the pick to reach the node.
    // With a radius of 40 pixels the first try is 32 pixels to the right, and each later one turns
    // by 45 degrees.
    const float reach = 0.8f * FingerRadiusPixels();
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        const glm::vec2 p = at + reach * glm::vec2(std::cos(a), std::sin(a));
        const auto exact = TowerManager::GetSelectInfo(glm::vec3(p, 0.0f), -1, 1.0f);
        // A point that directly hits a tower or a free build point is passed over, because a tap
        // there would not show that the finger's reach did the work.
        if (exact && exact->HasValidPoint() && (exact->GetTower() || exact->AvailableForBuild())) continue;
        // The same search with the full radius must come back to this very node; a neighbour that
        // is nearer makes the point useless.
        const auto picked = PickNearFinger(p, FingerRadiusPixels());
        if (picked && picked->platform.get() == &platform && picked->nodeID == nodeID) return p;
    }
    return glm::vec2(-1.0f);
}

// Free nodes whose screen point the tower manager maps back to the same node, away from the
// edges and not under the interface: a tap there opens the build buttons for that node.
json BuildNodes() {
    json out = json::array();
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !TowerManager::GetInstance()) return out;
    // Inside the part of the screen the HUD leaves for the map, away from its edges.
    const glm::vec2 screen{engine::Screen::width(), engine::Screen::height()};
    const glm::vec4 view = CameraFraming::FreeView();
    // The view holds fractions in the order low x, high x, low y, high y. For (0, 1, 0.1, 0.9) on
    // a 1000 by 500 screen, low is (24, 74) and high is (976, 426).
    const glm::vec2 low = glm::vec2(view.x, view.z) * screen + kEdgeMarginPixels;
    const glm::vec2 high = glm::vec2(view.y, view.w) * screen - kEdgeMarginPixels;
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>()) {
        for (const NodeTD& node : platform->nodeGraph) {
            // Checked before each node, so the costly lookups below stop as soon as the list is
            // full, even in the middle of a platform.
            if (out.size() >= kMaxBuildNodes) return out;
            if (node.IsBlockedForTower() || node.IsOccupied()) continue;
            const glm::vec3 p = camera->WorldToScreenPoint(node.GetPos());
            // Depth comes first: the screen position of a point behind the camera means nothing.
            if (p.z <= 0 || p.x < low.x || p.y < low.y || p.x > high.x || p.y > high.y) continue;
            if (engine::EventSystem::Raycast(glm::vec2(p))) continue;
            const auto info = TowerManager::GetSelectInfo(glm::vec3(p.x, p.y, 0.0f), -1, 1.0f);
            // Asks the tower manager what a tap at this point would select. When another platform
            // or node answers, the point is left out.
            if (!info || !info->HasValidPoint() || info->platform.get() != platform ||
                info->nodeID != node.ID || !info->AvailableForBuild())
                continue;
            json entry{{"platform", platform->gameObject()->name}, {"node", node.ID}, {"screen", {p.x, p.y}}};
            const glm::vec2 beside = BesidePoint(glm::vec2(p), *platform, node.ID);
            // The key is absent when BesidePoint found nothing, which it signals with -1.
            if (beside.x >= 0) entry["beside"] = {beside.x, beside.y};
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// Counts only the references that still lead to a tower. TowerList applies the same test, so the
// two agree whenever there is a main camera.
int StandingTowers() {
    int count = 0;
    for (const auto& tower : TowerManager::GetActiveTowerList())
        if (tower.get()) ++count;
    return count;
}

// The standing towers where a tap would find them: the screen point of each one's foot.
json TowerList() {
    json out = json::array();
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return out;
    for (const auto& ref : TowerManager::GetActiveTowerList())
        if (const UnitTower* tower = ref.get()) {
            const glm::vec3 p = camera->WorldToScreenPoint(tower->transform()->position());
            out.push_back({{"name", tower->unitName},
                           {"level", tower->level},
                           {"building", tower->InConstruction()},
                           {"screen", {p.x, p.y}}});
        }
    return out;
}

json CameraState() {
    const CameraControl* control = CameraControl::instance.get();
    if (!control) return nullptr;
    const glm::vec3 rig = control->transform()->position();
    // Zoom and distance are negated so that values below zero read as positive: a local z of -12
    // is reported as 12.
    json out{{"zoom", -control->currentZoom},
             {"touchInput", control->TakesFingers()},
             {"rig", {rig.x, rig.y, rig.z}}};
    if (const engine::Transform* cam = control->camT.get()) out["distance"] = -cam->localPosition.z;
    return out;
}

json InterfaceScale() {
    json out{{"scaleFactor", UI::GetScaleFactor()},
             {"referenceWidth", UIControl::GetScaleReferenceWidth()},
             {"screenClass", ScreenClassName(ClassifyScreen(ScreenShape::Current()))}};
    const std::vector<engine::Canvas*> canvases = engine::Canvas::RootCanvasesInDrawOrder();
    // The first root canvas in draw order speaks for the interface; the key is absent when there
    // is none.
    if (!canvases.empty()) out["canvasScale"] = canvases.front()->ScaleFactor();
    return out;
}

// The first free build point of the level: platform and node.
bool FirstFreeNode(BuildPlatform*& platform, int& node) {
    for (BuildPlatform* p : engine::World::FindObjectsOfType<BuildPlatform>())
        for (const NodeTD& n : p->nodeGraph)
            if (!n.IsBlockedForTower() && !n.IsOccupied()) {
                platform = p;
                node = n.ID;
                return true;
            }
    return false;
}

}  // namespace

// Returns true when the request was carried out. An unknown name, a screen the scene does not have
// or a level without a free build point gives false.
bool OpenForTest(const std::string& what) {
    if (what == "pause" && UIPauseScreen::instance.get()) {
        UIPauseScreen::Show();
        return true;
    }
    if (what == "perk" && UIPerkScreen::instance.get()) {
        UIPerkScreen::Show();
        return true;
    }
    if (what == "gameover" && UIGameOverScreen::instance.get()) {
        UIGameOverScreen::Show(true);
        return true;
    }
    // Closes whatever is open and reports success even if nothing was. The build buttons are
    // hidden only in the mode that "buildbar" needs to show them.
    if (what == "close") {
        if (UIPauseScreen::IsOn()) UIPauseScreen::Hide();
        if (UIPerkScreen::IsOn()) UIPerkScreen::Hide();
        if (UIGameOverScreen::instance.get()) UIGameOverScreen::Hide();
        UITowerSelect::Hide(true);
        if (UIControl::UsePointNBuildMode()) UIBuildButton::Hide(true);
        return true;
    }
    // The remaining requests need a build point to act on, so the search comes first and ends the
    // call when it finds none.
    BuildPlatform* platform = nullptr;
    int node = -1;
    if (!FirstFreeNode(platform, node)) return false;
    if (what == "buildbar" && UIControl::UsePointNBuildMode()) {
        UIBuildButton::Show(std::make_shared<SelectInfo>(SelectInfo::Node(platform, node)), true);
        return true;
    }
    if (what == "towerpanel" && !TowerManager::GetBuildableList().empty()) {
        // This puts a real tower, the first buildable one, on the node before showing its panel.
        // The game is changed, and a repeated call looks for another free node.
        UnitTower* tower =
            TowerManager::BuildTower(TowerManager::GetBuildableList().front().get(), platform, node, false);
        if (!tower) return false;
        UITowerSelect::Show(tower, true);
        return true;
    }
    return false;
}

json SceneStateForPage() {
    // Levels fills this while the list below is being built. Braced lists are evaluated from left
    // to right, so "levels" must stay ahead of "playPopup" or the page would get null.
    json playPopup;
    json state{
        {"buttons", Buttons()},
        {"buildButtons", BuildButtons()},
        {"abilityButtons", AbilityButtons()},
        {"levels", Levels(playPopup)},
        {"playPopup", playPopup},
        {"towers", StandingTowers()},
        {"towerList", TowerList()},
        {"rsc", RscManager::instance.get() ? json(RscManager::GetResourceList()) : json::array()},
        {"buildNodes", BuildNodes()},
        {"camera", CameraState()},
        {"ui", InterfaceScale()},
        {"framing", Framing()},
        {"screens", Screens()},
        {"game",
         {{"playing", GameControl::IsGamePlaying()},
          {"over", GameControl::IsGameOver()},
          {"won", GameControl::HasPlayerWon()}}},
    };
    // Adds "controls" and "texts" to the finished object, so no section above may use those names.
    Audit(state);
    return state;
}

}  // namespace td::web
