#include <algorithm>
#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontTextMetrics.h"
#include "engine/ui/UiAudit.h"
#include "interface/CameraControl.h"
#include "interface/CameraFraming.h"
#include "interface/ScreenClass.h"
#include "interface/ScreenFixture.h"
#include "interface/UIBuildButton.h"
#include "interface/UICoach.h"
#include "interface/UIControl.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIHelpScreen.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "navigation/BuildPlatform.h"
#include "units/UnitTower.h"

namespace td::test {
namespace {

using engine::ScreenRect;
using engine::UiAudit;

// The three touch screens the interface is drawn for, in device pixels.
struct Device {
    const char* name;
    int width, height;
    float ratio;  // device pixels per CSS pixel
};
constexpr Device kDevices[] = {
    {"portrait phone 390x844", 1170, 2532, 3},
    {"landscape phone 844x390", 2532, 1170, 3},
    {"tablet 1024x1366", 2048, 2732, 2},
};

constexpr float kSmallestControl = 44;  // CSS pixels a side
constexpr float kSmallestText = 12;     // CSS pixels of font size
constexpr float kSlack = 1.5f;          // device pixels of rounding

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kSlack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kSlack;
}

std::string Describe(const ScreenRect& r, float ratio) {
    std::ostringstream out;
    out << (r.max.x - r.min.x) / ratio << "x" << (r.max.y - r.min.y) / ratio << " CSS px at ("
        << r.min.x / ratio << ", " << r.min.y / ratio << ")";
    return out.str();
}

// What breaks the rules of a touch layout on this screen: controls a finger cannot hit
// comfortably, texts too small or cut, anything off the screen.
std::vector<std::string> Faults(const UiAudit& audit, const Device& device) {
    std::vector<std::string> faults;
    const glm::vec2 screen(device.width, device.height);
    auto onScreen = [&](const ScreenRect& r) {
        return r.min.x >= -kSlack && r.min.y >= -kSlack && r.max.x <= screen.x + kSlack &&
               r.max.y <= screen.y + kSlack;
    };
    std::vector<const UiAudit::Control*> open;
    for (const UiAudit::Control& c : audit.controls) {
        if (c.covered) continue;
        open.push_back(&c);
        const glm::vec2 size = (c.rect.max - c.rect.min) / device.ratio;
        if (std::min(size.x, size.y) < kSmallestControl - 0.01f)
            faults.push_back("control '" + c.name + "' is " + Describe(c.rect, device.ratio));
        if (!onScreen(c.rect))
            faults.push_back("control '" + c.name + "' leaves the screen: " + Describe(c.rect, device.ratio));
    }
    for (std::size_t i = 0; i < open.size(); ++i)
        for (std::size_t j = i + 1; j < open.size(); ++j)
            if (Overlap(open[i]->rect, open[j]->rect))
                faults.push_back("controls '" + open[i]->name + "' and '" + open[j]->name + "' overlap");
    // Two labels in view drawn over each other: the smaller mostly under the larger.
    for (std::size_t i = 0; i < audit.labels.size(); ++i)
        for (std::size_t j = i + 1; j < audit.labels.size(); ++j) {
            if (audit.labels[i].covered || audit.labels[j].covered) continue;
            const ScreenRect& a = audit.labels[i].rect;
            const ScreenRect& b = audit.labels[j].rect;
            const glm::vec2 shared = glm::min(a.max, b.max) - glm::max(a.min, b.min);
            if (shared.x <= 0 || shared.y <= 0) continue;
            const float smaller =
                std::min((a.max - a.min).x * (a.max - a.min).y, (b.max - b.min).x * (b.max - b.min).y);
            if (shared.x * shared.y > 0.5f * smaller)
                faults.push_back("texts '" + audit.labels[i].text + "' and '" + audit.labels[j].text +
                                 "' overlap");
        }
    for (const UiAudit::Label& l : audit.labels) {
        const std::string what = "text '" + l.text + "'";
        if (l.fontSize / device.ratio < kSmallestText - 0.01f)
            faults.push_back(what + " is " + std::to_string(l.fontSize / device.ratio) + " CSS px");
        if (!onScreen(l.rect))
            faults.push_back(what + " leaves the screen: " + Describe(l.rect, device.ratio));
        if (l.clipped) faults.push_back(what + " is cut by its mask");
        const glm::vec2 room = l.rect.max - l.rect.min;
        if (l.needed.x > room.x + kSlack || l.needed.y > room.y + kSlack)
            faults.push_back(what + " needs " + std::to_string(l.needed.x / device.ratio) + "x" +
                             std::to_string(l.needed.y / device.ratio) + " CSS px in " +
                             Describe(l.rect, device.ratio));
    }
    return faults;
}

// The shipped scenes as a phone or tablet shows them, measured with the real font.
class ScreenLayoutTest : public ScreenFixture, public ::testing::WithParamInterface<Device> {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        std::string error;
        font = engine::Font::LoadDefault(32, error);
        ASSERT_NE(font, nullptr) << error;
        metrics = std::make_unique<engine::FontTextMetrics>(*font);
        engine::TextMetrics::SetCurrent(metrics.get());
        UseDevice(GetParam());
    }
    void TearDown() override {
        engine::TextMetrics::SetCurrent(nullptr);
        ScreenFixture::TearDown();
    }
    static void UseDevice(const Device& device) {
        engine::Screen::SetResolution(device.width, device.height);
        engine::Screen::SetDpi(96.0f * device.ratio);
        auto input = std::make_unique<engine::ScriptedInput>();
        input->SetTouchSupported(true);
        engine::Input::SetBackend(std::move(input));
    }
    // The scene loads on the device's screen, as in a page.
    void Load(const char* scene) {
        UseDevice(GetParam());
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        UseDevice(GetParam());
        Frames(20);
    }
    void ExpectFits(const char* what) {
        engine::Canvas::ForceUpdateCanvases();
        const std::vector<std::string> faults = Faults(UiAudit::Take(), GetParam());
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << what << " on a " << GetParam().name << ":" << all;
    }

    std::unique_ptr<engine::Font> font;
    std::unique_ptr<engine::FontTextMetrics> metrics;
};

TEST_P(ScreenLayoutTest, TheMenusFit) {
    Load("Main");
    ExpectFits("Main");
    UIHelpScreen* help = engine::World::FindObjectOfType<UIHelpScreen>(true);
    ASSERT_NE(help, nullptr);
    help->Open();
    Frames(20);
    ExpectFits("the help screen");
    help->Close();
    Frames(20);
    Load("LevelSelect");
    ExpectFits("LevelSelect");
}

TEST_P(ScreenLayoutTest, EveryLevelScreenFits) {
    Load("Demo_Linear");
    ExpectFits("the HUD");
    // A build point: the build bar with every tower, and the card of the first.
    BuildPlatform* platform = engine::World::FindObjectOfType<BuildPlatform>();
    ASSERT_NE(platform, nullptr);
    int node = -1;
    for (const NodeTD& n : platform->nodeGraph)
        if (!n.IsBlockedForTower() && !n.IsOccupied()) node = n.ID;
    ASSERT_GE(node, 0);
    UIBuildButton::Show(std::make_shared<SelectInfo>(SelectInfo::Node(platform, node)), true);
    Frames(20);
    ExpectFits("the build bar");
    UnitTower* prefab = TowerManager::GetBuildableList().front().get();
    UITooltip::Show(prefab);
    Frames(2);
    ExpectFits("a tower's card");
    UIBuildButton::Hide(true);
    UITooltip::Hide();

    UnitTower* tower = TowerManager::BuildTower(prefab, platform, node, false);
    ASSERT_NE(tower, nullptr);
    Frames(20);
    UITowerSelect::Show(tower, true);
    Frames(20);
    ExpectFits("the tower panel");
    UITowerSelect::Hide(true);

    UIPauseScreen::Show();
    Frames(20);
    ExpectFits("the pause screen");
    UIPauseScreen::Hide();
    Frames(20);
    UIPerkScreen::Show();
    Frames(20);
    ExpectFits("the perk screen");
    UIPerkScreen::Hide();
    Frames(20);
    UIGameOverScreen::Show(true);
    Frames(20);
    ExpectFits("the game-over screen");
}

// A level started on another screen (a phone turned round after it loaded) is laid out again for
// this one, the perk screen's items included, which it made while the other layout stood.
TEST_P(ScreenLayoutTest, ALevelStartedOnAnotherScreenIsLaidOutAgainForThisOne) {
    const Device& device = GetParam();
    const auto at = std::find_if(std::begin(kDevices), std::end(kDevices),
                                 [&](const Device& d) { return std::string(d.name) == device.name; });
    const Device& before =
        kDevices[(static_cast<std::size_t>(at - std::begin(kDevices)) + 1) % std::size(kDevices)];
    UseDevice(before);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Demo_Linear")) << engine::SceneManager::LastError();
    Frames(3);
    UseDevice(device);
    Frames(3);
    ExpectFits("the HUD");
    UIPerkScreen::Show();
    Frames(20);
    ExpectFits("the perk screen");
}

// A build point a finger picks low on the screen, where the tray that opens for it (or the HUD)
// would hide it, is brought up into the map's view.
TEST_P(ScreenLayoutTest, ABuildPointPickedUnderTheHudIsBroughtIntoView) {
    Load("Demo_Linear");
    const engine::Camera* camera = engine::Camera::main();
    const glm::vec4 view = CameraFraming::FreeView();
    const glm::vec2 screen(GetParam().width, GetParam().height);
    const NodeTD* low = nullptr;
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        for (const NodeTD& n : platform->nodeGraph) {
            const glm::vec3 p = camera->WorldToScreenPoint(n.GetPos());
            if (n.IsBlockedForTower() || n.IsOccupied() || p.z <= 0 || p.x < 0 || p.x > screen.x) continue;
            // Below the map's view but on the screen, where no HUD control catches the tap.
            if (p.y > 0 && p.y < view.z * screen.y && !engine::EventSystem::Raycast(glm::vec2(p))) low = &n;
        }
    if (!low) GTEST_SKIP() << "no free build point under the HUD at the start view";
    engine::ScriptedInput script;
    script.SetTouchSupported(true);
    script.Tap(1, 0, glm::vec2(camera->WorldToScreenPoint(low->GetPos())));
    engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(std::move(script)));
    Frames(4);
    ASSERT_TRUE(UIBuildButton::instance->IsShown());
    const glm::vec3 p = camera->WorldToScreenPoint(low->GetPos());
    EXPECT_GE(p.y, view.z * screen.y) << "the chosen point is above the HUD's bottom block";
    EXPECT_LE(p.y, view.w * screen.y);
}

// The first level on a fresh install, played by taps: a build point, then a tower. The card of
// the tower and the coach's hint are both read at once, so the card goes clear of the hint, and
// of the build point it is about.
TEST_P(ScreenLayoutTest, TheFirstTapsCardLeavesTheCoachsHintAndTheBuildPointInView) {
    Load("Demo_Linear");
    ASSERT_NE(UICoach::instance.get(), nullptr);
    ASSERT_TRUE(UICoach::instance->IsShowing()) << "a fresh install shows the coach";
    const engine::Camera* camera = engine::Camera::main();
    const glm::vec4 view = CameraFraming::FreeView();
    const glm::vec2 screen(GetParam().width, GetParam().height);
    // The lowest free point in the map's view, just above the thumb's controls: where a card
    // above those controls would hide it, so the card has to find another place.
    glm::vec2 point(-1.0f);
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        for (const NodeTD& n : platform->nodeGraph) {
            const glm::vec3 p = camera->WorldToScreenPoint(n.GetPos());
            const glm::vec2 f = glm::vec2(p) / screen;
            if (n.IsBlockedForTower() || n.IsOccupied() || p.z <= 0 || f.x < view.x || f.x > view.y ||
                f.y < view.z + 0.02f || f.y > view.w)
                continue;
            if (point.x < 0 || p.y < point.y) point = glm::vec2(p);
        }
    ASSERT_GE(point.x, 0.0f);
    auto tap = [&](glm::vec2 at) {
        engine::ScriptedInput script;
        script.SetTouchSupported(true);
        script.Tap(1, 0, at);
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(std::move(script)));
        Frames(6);
    };
    tap(point);
    ASSERT_TRUE(UIBuildButton::instance->IsShown());
    engine::Canvas::ForceUpdateCanvases();
    const ScreenRect button = UIBuildButton::instance->buildButtons.front().rectT->GetScreenRect();
    tap((button.min + button.max) * 0.5f);
    ASSERT_TRUE(UITooltip::IsShowing()) << "the first tap on a tower shows its card";
    ASSERT_TRUE(UICoach::instance->IsShowing());
    engine::Canvas::ForceUpdateCanvases();
    const ScreenRect card = UITooltip::instance->rectT->GetScreenRect();
    const ScreenRect hint = UICoach::instance->GetComponent<engine::RectTransform>()->GetScreenRect();
    const glm::vec3 now = camera->WorldToScreenPoint(UIBuildButton::instance->sInfo->GetPos());
    EXPECT_FALSE(Overlap(card, hint))
        << "card " << Describe(card, GetParam().ratio) << ", hint " << Describe(hint, GetParam().ratio);
    EXPECT_FALSE(card.Contains(glm::vec2(now))) << "the build point under the card";
    EXPECT_TRUE(card.min.y >= -kSlack && card.max.y <= screen.y + kSlack) << Describe(card, GetParam().ratio);
}

// The pie menu of the level that uses one, opened on the free build point nearest each side of
// the map's view: the fan turns inward and stays clear of the HUD.
TEST_P(ScreenLayoutTest, ThePieMenuStaysOnTheScreenAndClearOfTheHud) {
    Load("Demo_LinearLoop");
    ASSERT_TRUE(UIControl::UsePieMenuForBuild());
    const engine::Camera* camera = engine::Camera::main();
    // The free points on screen furthest left, right, up and down.
    struct Pick {
        BuildPlatform* platform = nullptr;
        int node = -1;
        float score = -1e9f;
    } picks[4];
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        for (const NodeTD& n : platform->nodeGraph) {
            if (n.IsBlockedForTower() || n.IsOccupied()) continue;
            const glm::vec3 p = camera->WorldToScreenPoint(n.GetPos());
            if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > GetParam().width || p.y > GetParam().height) continue;
            const float scores[4] = {-p.x, p.x, p.y, -p.y};
            for (int k = 0; k < 4; ++k)
                if (scores[k] > picks[k].score) picks[k] = {platform, n.ID, scores[k]};
        }
    const char* sides[4] = {"left", "right", "top", "bottom"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(sides[k]);
        ASSERT_NE(picks[k].platform, nullptr);
        UIBuildButton::Show(std::make_shared<SelectInfo>(SelectInfo::Node(picks[k].platform, picks[k].node)),
                            true);
        Frames(3);
        ExpectFits("the pie menu");
        UIBuildButton::Hide(true);
    }
}

// Every shipped level starts with its whole route in the part of the screen the HUD leaves free,
// or, where a build cell would then be under 28 CSS pixels, close on its first gate with cells
// at least that big; either way the rig stays over the map.
TEST_P(ScreenLayoutTest, EveryLevelStartsWithItsRouteInViewOrCloseOnItsFirstGate) {
    const Device& device = GetParam();
    for (const char* level : {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath", "Demo_Platform"}) {
        SCOPED_TRACE(level);
        Load(level);
        CameraControl* control = CameraControl::instance.get();
        ASSERT_NE(control, nullptr);
        const CameraFraming& framing = control->framing;
        const engine::Camera* camera = engine::Camera::main();
        const glm::vec4 view =
            CameraFraming::FreeView(ClassifyScreen(ScreenShape::Current()),
                                    engine::Canvas::RootCanvasesInDrawOrder().front()->size());
        auto inView = [&](const glm::vec3& world) {
            const glm::vec3 p = camera->WorldToScreenPoint(world);
            const glm::vec2 f(p.x / device.width, p.y / device.height);
            return p.z > 0 && f.x >= view.x - 0.01f && f.x <= view.y + 0.01f && f.y >= view.z - 0.01f &&
                   f.y <= view.w + 0.01f;
        };
        std::cout << "     " << level << " on a " << device.name << ": "
                  << (framing.kind == CameraFraming::Kind::WholeRoute ? "whole route"
                                                                      : "close on the first gate")
                  << ", cells " << framing.cellCss << " CSS px (" << framing.routeCellCss
                  << " with the whole route in view)\n";
        if (framing.kind == CameraFraming::Kind::WholeRoute) {
            EXPECT_GE(framing.cellCss, CameraFraming::kSmallestCell);
            for (const glm::vec3& p : CameraFraming::RoutePoints())
                EXPECT_TRUE(inView(p)) << glm::to_string(p);
        } else {
            ASSERT_EQ(framing.kind, CameraFraming::Kind::FirstGate);
            EXPECT_GE(framing.cellCss, CameraFraming::kSmallestCell - 0.01f);
            EXPECT_TRUE(inView(CameraFraming::FirstGate()));
            EXPECT_LE(-control->currentZoom, control->maxZoomDistance)
                << "a pinch out reaches the whole route";
        }
        const glm::vec3 rig = control->transform()->position();
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& p : CameraFraming::MapPoints()) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        EXPECT_TRUE(rig.x >= low.x - 1e-3f && rig.x <= high.x + 1e-3f && rig.z >= low.z - 1e-3f &&
                    rig.z <= high.z + 1e-3f)
            << "the rig over the map: " << glm::to_string(rig);
        EXPECT_GE(control->minPosX, low.x - 1e-3f);
        EXPECT_LE(control->maxPosX, high.x + 1e-3f);
        EXPECT_GE(control->minPosZ, low.z - 1e-3f);
        EXPECT_LE(control->maxPosZ, high.z + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenLayoutTest, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             std::string name = info.param.name;
                             name = name.substr(0, name.find(' ', name.find(' ') + 1));
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace td::test
