// The game in a browser page: the same runtime as the desktop window (GLFW, the GL renderer,
// OpenAL) on Emscripten's WebGL 2, with the page's touches, localStorage for saved keys, and the
// browser's frame callback driving Engine::Tick.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/web/PageState.h"
#include "core/GameControl.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/DesktopRuntime.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/render/ShadowProbe.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/view/SceneRenderer.h"
#include "run/Player.h"
#include "run/RunSession.h"

namespace {

using namespace td;

struct Page {
    std::unique_ptr<engine::DesktopRuntime> runtime;
    std::unique_ptr<RunSession> session;
    double lastMs = 0;
    long long frames = 0;
    int sceneId = -1;
    long long sceneFrames = 0;  // frames drawn since the active scene was loaded
    int tapsBegun = 0;
    int mostTouches = 0;  // fingers down at once, the most seen
    glm::vec2 lastTouch{-1.0f};
    bool testHooks = false;
    std::string error;
    // Where the graphics quality came from: "address" (?quality=), "saved" (the player's choice),
    // "measuring" (high until the first frames with a world have been timed), "measured".
    std::string qualitySource;
    std::vector<double> worldFrameMs;
    double measuredFrameMs = 0;
};

// Frames with a world drawn before timing starts (uploads, first layouts), frames timed, and the
// median frame time above which the page drops to low quality (below 25 frames a second).
constexpr int kWarmUpFrames = 10;
constexpr std::size_t kTimedFrames = 30;
constexpr double kSlowFrameMs = 40.0;

Page page;

// The run is saved when the player leaves the page: it is hidden (another tab or app, the phone
// locked), loses the focus, or is closed or reloaded. A phone may end a hidden page unasked.
// clang-format off
EM_JS(void, td_web_watch_leaving, (), {
    const save = () => { if (Module._td_autosave) Module._td_autosave(); };
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') save(); });
    window.addEventListener('pagehide', save);
    window.addEventListener('blur', save);
});
// clang-format on

// An exported record arrives as a download.
// clang-format off
EM_JS(void, td_web_download, (const char* name, const char* text), {
    const blob = new Blob([UTF8ToString(text)], { type: 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
// clang-format on

// Tells the page (and its tests) how far the game got; the shell shows errors to the player.
// clang-format off
EM_JS(void, td_web_report, (const char* stage, const char* detail), {
    if (typeof Module.onGameStage === 'function') Module.onGameStage(UTF8ToString(stage), UTF8ToString(detail));
});
// clang-format on

void WatchTouches() {
    page.mostTouches = std::max(page.mostTouches, engine::Input::touchCount());
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.phase == engine::TouchPhase::Began) ++page.tapsBegun;
        page.lastTouch = touch.position;
    }
}

// Times the first frames that draw a world at high quality and keeps high only if the device
// sustains them. A menu of buttons says little about the cost of a level, so frames without
// meshes do not count.
void MeasureFirstFrames(double frameMs) {
    if (page.qualitySource != "measuring" || page.runtime->renderer().LastFrameStats().instances < 20) return;
    static int warmUp = kWarmUpFrames;
    if (warmUp-- > 0) return;
    page.worldFrameMs.push_back(frameMs);
    if (page.worldFrameMs.size() < kTimedFrames) return;
    std::vector<double> sorted = page.worldFrameMs;
    std::sort(sorted.begin(), sorted.end());
    page.measuredFrameMs = sorted[sorted.size() / 2];
    page.qualitySource = "measured";
    if (page.measuredFrameMs > kSlowFrameMs) {
        engine::GraphicsQuality::Set(engine::QualityLevel::Low);
        engine::Log::Info("WEB: the first frames took " +
                          std::to_string(static_cast<int>(page.measuredFrameMs)) +
                          " ms each; drawing at low quality (no shadows, no multisampling)");
    }
}

// The quality the page starts at: the address's, else the player's saved choice, else high
// until the first frames have been timed.
void ChooseQuality() {
    bool refused = false;
    const std::string asked = engine::PageQueryParameter("quality", &refused);
    if (const auto level = engine::GraphicsQuality::Parse(asked)) {
        engine::GraphicsQuality::Set(*level);
        page.qualitySource = "address";
        return;
    }
    if (refused)
        engine::Log::Warning("WEB: ?quality= must be given once, without NUL bytes; it is ignored");
    else if (!asked.empty())
        engine::Log::Warning("WEB: ?quality=" + engine::Log::Printable(asked.substr(0, 40)) +
                             " is neither 'high' nor 'low'; it is ignored");
    if (const auto saved = engine::GraphicsQuality::Saved()) {
        engine::GraphicsQuality::Set(*saved);
        page.qualitySource = "saved";
        return;
    }
    engine::GraphicsQuality::Set(engine::QualityLevel::High);
    page.qualitySource = "measuring";
}

void Frame() {
    const double now = emscripten_get_now();
    if (page.lastMs > 0) MeasureFirstFrames(now - page.lastMs);
    // The first frame and frames after the tab was hidden get a nominal length; the engine
    // caps steps per frame as well.
    double seconds = page.lastMs > 0 ? (now - page.lastMs) / 1000.0 : 1.0 / 60.0;
    seconds = std::clamp(seconds, 0.0, 0.25);
    page.lastMs = now;
    engine::FitCanvasToPage(page.runtime->window());
    page.session->Frame(seconds, [](double frame) { page.runtime->Frame(frame); });
    WatchTouches();
    if (engine::World::activeSceneId() != page.sceneId) {
        page.sceneId = engine::World::activeSceneId();
        page.sceneFrames = 0;
    }
    ++page.sceneFrames;
    if (++page.frames == 1) td_web_report("first-frame", "");
}

// Empty, with page.error set, when the address asks for a scene in a way that means nothing.
std::string StartScene() {
    bool refused = false;
    std::string scene = engine::PageQueryParameter("scene", &refused);
    if (refused) {
        page.error = "the address must name one scene, without NUL bytes";
        return {};
    }
    if (!scene.empty()) return scene;
    const std::vector<std::string> scenes = engine::SceneManager::BuildList();
    if (std::find(scenes.begin(), scenes.end(), "Main") != scenes.end()) return "Main";
    return scenes.empty() ? std::string() : scenes.front();
}

}  // namespace

extern "C" {

// Game state as JSON for the page's scripts and the browser test.
EMSCRIPTEN_KEEPALIVE const char* td_state() {
    static std::string text;
    const glm::ivec2 screen{engine::Screen::width(), engine::Screen::height()};
    nlohmann::json state = web::SceneStateForPage();
    state.update({
        {"scene", engine::SceneManager::GetActiveScene().name},
        {"life", GameControl::GetLife()},
        {"frames", page.frames},
        {"sceneFrames", page.sceneFrames},
        {"screen", {screen.x, screen.y}},
        {"touchSupported", engine::Input::touchSupported()},
        {"tapsBegun", page.tapsBegun},
        {"mostTouches", page.mostTouches},
        {"lastTouch", {page.lastTouch.x, page.lastTouch.y}},
        {"font", !page.runtime || !page.runtime->font() ? "none"
                 : page.runtime->font()->HasBold()      ? "regular+bold"
                                                        : "regular"},
        {"error", page.error},
    });
    if (page.runtime) {
        const engine::GLRenderer& renderer = page.runtime->renderer();
        state["graphics"] = {
            {"quality", engine::GraphicsQuality::Name(engine::GraphicsQuality::Level())},
            {"source", page.qualitySource},
            {"measuredFrameMs", page.measuredFrameMs},
            {"slowFrameMs", kSlowFrameMs},
            {"shadows", renderer.Quality().shadows},
            {"samples", renderer.ActiveSamples()},
        };
    }
    if (const RunSession* session = page.session.get()) {
        static constexpr const char* kModes[] = {"idle", "recording", "catching up", "watching", "ended"};
        state["run"] = {{"mode", kModes[static_cast<int>(session->mode())]},
                        {"frames", session->FramesPlayed()},
                        {"progress", session->Progress()},
                        {"paused", Player::IsPaused()}};
    }
    text = state.dump();
    return text.c_str();
}

// Two ground points of the running scene, one in a standing object's shadow and one in the sun
// beside it, in canvas pixels from the bottom-left; {} when the scene has none on screen.
// Walks every drawn triangle: for checks, not for every frame.
EMSCRIPTEN_KEEPALIVE const char* td_look_probe() {
    static std::string text;
    nlohmann::json probe = nlohmann::json::object();
    const engine::Camera* camera = engine::Camera::main();
    if (camera && page.runtime) {
        const engine::Light* sun = engine::Light::main();
        const glm::vec3 direction =
            sun ? sun->AsDirectional().direction : page.runtime->sceneRenderer().light.direction;
        if (const auto found = engine::FindShadowProbe(*camera, direction)) {
            probe = {{"caster", found->caster},
                     {"shaded", {found->shadedScreen.x, found->shadedScreen.y}},
                     {"lit", {found->litScreen.x, found->litScreen.y}}};
        }
    }
    text = probe.dump();
    return text.c_str();
}

// For the browser test only, and only in a page opened with ?testhooks=1: ends the running
// level through game control as if its last wave fell, so the win's own bookkeeping (the next
// level's unlock) runs. Returns 1 when a level was ended, 0 when refused.
EMSCRIPTEN_KEEPALIVE int td_test_end_level() {
    if (!page.testHooks) {
        engine::Log::Warning("WEB: td_test_end_level needs the page opened with ?testhooks=1");
        return 0;
    }
    if (!GameControl::instance || GameControl::IsGameOver()) return 0;
    GameControl::EndGame();
    return 1;
}

// For the browser test only, and only with ?testhooks=1: brings up a screen of the running level
// the quick way, so each page size can be checked without playing up to it: "pause", "perk",
// "gameover", "buildbar" (the build buttons for the first free build point), "towerpanel" (a
// tower, built free on the first free build point, with its panel) or "close" (all of them shut).
// Returns 1 when it was done, 0 when refused or not possible.
EMSCRIPTEN_KEEPALIVE int td_test_open(const char* what) {
    if (!page.testHooks) {
        engine::Log::Warning("WEB: td_test_open needs the page opened with ?testhooks=1");
        return 0;
    }
    return web::OpenForTest(what ? what : "") ? 1 : 0;
}

// The page is being left: the run in play is saved now.
EMSCRIPTEN_KEEPALIVE void td_autosave() {
    if (page.session) page.session->SaveNow();
}

EMSCRIPTEN_KEEPALIVE const char* td_prefs_get_string(const char* key) {
    static std::string value;
    value = engine::Prefs::GetString(key, "");
    return value.c_str();
}

}  // extern "C"

int main() {
    engine::Prefs::SetBackend(std::make_unique<engine::WebPrefsBackend>());

    engine::DesktopRuntimeOptions options;
    options.window.title = "Vorn";
    options.window.api = engine::GraphicsApi::OpenGLES30;
    options.window.width = 640;
    options.window.height = 480;
    options.windowInput = false;  // the page's own events below, touches included
    page.runtime = engine::DesktopRuntime::Open(options, page.error);
    if (!page.runtime) {
        td_web_report("error", page.error.c_str());
        return 1;
    }
    ChooseQuality();
    engine::Input::SetBackend(std::make_unique<engine::WebInput>());
    // Only the exact "testhooks=1", once: a test page, never a link with extra bytes or a second value.
    bool hooksRefused = false;
    page.testHooks = engine::PageQueryParameter("testhooks", &hooksRefused) == "1" && !hooksRefused;
    // The first scene lays itself out for the page's size, not the window's first one.
    const glm::ivec2 size = engine::FitCanvasToPage(page.runtime->window());
    if (size.x > 0 && size.y > 0) engine::Screen::SetResolution(size.x, size.y);
    engine::Random::Seed(static_cast<std::uint64_t>(emscripten_get_now() * 1000.0));
    RunSession::Options runs;
    runs.player = "browser";
    runs.autosave = true;
    runs.shown = true;
    page.session = std::make_unique<RunSession>(runs);
    page.session->SetExporter([](const std::string& name, const std::string& text, std::string& where) {
        td_web_download(name.c_str(), text.c_str());
        where = "downloaded as " + name;
        return true;
    });
    td_web_watch_leaving();

    const std::string scene = StartScene();
    if (scene.empty() || !engine::SceneManager::SceneExists(scene, &page.error)) {
        if (page.error.empty()) page.error = "no scene to start: data/scenes/index.json lists none";
        td_web_report("error", page.error.c_str());
        return 1;
    }
    if (!engine::SceneManager::LoadScene(scene)) {
        page.error = engine::SceneManager::LastError();
        td_web_report("error", page.error.c_str());
        return 1;
    }
    td_web_report("scene", scene.c_str());
    // Keeps the runtime alive after main returns; the browser calls Frame once per display frame.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
