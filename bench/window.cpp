// Frame time of the game window. BM_LevelFrame: the first level mid-wave at 1280 x 720, at high
// quality (sun shadows, multisampling) and low, with 10 or 1,000 creeps walking its roads past a
// dozen firing towers. BM_WindowFrame: a crowd of primitives on a plain ground. Run under a
// display (xvfb-run -a on a headless machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/DesktopRuntime.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/Skybox.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/view/SceneRenderer.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

using namespace engine;

constexpr float kLoopHalf = 22.0f;  // the route is a square loop of this half size

// Wraps the distance to one lap (176 units) and picks the side of the square it falls on. For
// distance 50, d passes the first side of 44 and leaves 6, which gives {22, 0.5, -16}. The
// distance must not be negative: fmod keeps the sign, so -5 would give x = -27, off the loop.
glm::vec3 OnLoop(float distance) {
    const float side = 2.0f * kLoopHalf;
    const float d = std::fmod(distance, 4.0f * side);
    if (d < side) return {-kLoopHalf + d, 0.5f, -kLoopHalf};
    if (d < 2 * side) return {kLoopHalf, 0.5f, -kLoopHalf + (d - side)};
    if (d < 3 * side) return {kLoopHalf - (d - 2 * side), 0.5f, kLoopHalf};
    return {-kLoopHalf, 0.5f, kLoopHalf - (d - 3 * side)};
}

// Walks the loop at its own speed, facing where it goes.
class Walker : public ComponentT<Walker> {
  public:
    // Grows without being wrapped here; OnLoop folds it back onto the loop at each use.
    float distance = 0.0f;
    float speed = 2.0f;
    void Update() override {
        const glm::vec3 from = OnLoop(distance);
        distance += speed * Time::deltaTime();
        const glm::vec3 to = OnLoop(distance);
        transform()->localPosition = to;
        // The heading comes from the step just taken. A frame with no movement, such as one with
        // zero delta time, has no direction to look along, so the old rotation stays.
        if (glm::distance(from, to) > 1e-5f) transform()->localRotation = LookRotation(to - from);
    }
};

// Turns its object about the y axis, and the children turn with it. Scaling by the frame's delta
// time keeps the rate independent of frame length: at 1/60 s a frame turns it 0.75 degrees.
class Spinner : public ComponentT<Spinner> {
  public:
    float degreesPerSecond = 45.0f;
    void Update() override { transform()->Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// Slides the line's texture by an offset worked out from total time rather than added up per
// frame, so at 2 s it is -3. The object must also carry a LineRenderer, since the result of
// GetComponent is used unchecked.
class RouteScroller : public ComponentT<RouteScroller> {
  public:
    void Update() override {
        auto* line = GetComponent<LineRenderer>();
        line->material.SetMainTextureOffset({-Time::time() * 1.5f, 0});
    }
};

// Rebuilds the label from whole seconds on every update, so the text work is part of each measured
// frame. Seconds below ten get a leading zero: 65 s reads 1:05. Needs a Text on the same object.
class Clock : public ComponentT<Clock> {
  public:
    void Update() override {
        const int seconds = static_cast<int>(Time::time());
        GetComponent<Text>()->text = "Wave 3  <color=#ffd040ff>" + std::to_string(seconds / 60) + ":" +
                                     (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) +
                                     "</color>";
    }
};

// Adds one coloured primitive under a template, placed relative to its parent. The renderer is
// returned so that the caller can go on to set a texture or reach the part's transform.
MeshRenderer* Part(GameObject* parent, PrimitiveMesh mesh, glm::vec3 position, glm::vec3 scale,
                   glm::vec4 color) {
    GameObject* object = World::CreateTemplate("Part");
    object->transform()->SetParent(parent->transform(), false);
    object->transform()->localPosition = position;
    object->transform()->localScale = scale;
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->color = color;
    return renderer;
}

// Fills the current world with the synthetic scene shared by BM_WindowFrame and BM_HeadlessFrame.
// Creeps and towers are each assembled once as a template and then copied. A creep has four
// primitives and a tower five, so 1000 creeps and 100 towers give 4,500 moving or standing parts
// besides the ground.
void BuildBattlefield(int creeps, int towers) {
    GameObject* camera = World::CreateGameObject("Camera");
    camera->transform()->localPosition = {0, 38, -44};
    camera->transform()->localRotation = Euler(42, 0, 0);
    camera->AddComponent<Camera>()->fieldOfView = 55;
    World::CreateGameObject("Sky")->AddComponent<Skybox>()->material.mainTexture = "sky";

    GameObject* ground = World::CreateGameObject("Ground");
    ground->transform()->localPosition = {0, -0.5f, 0};
    ground->transform()->localScale = {60, 1, 60};
    auto* groundMesh = ground->AddComponent<MeshRenderer>();
    groundMesh->color = {0.35f, 0.5f, 0.3f, 1};
    groundMesh->material.mainTexture = "grid";
    groundMesh->material.SetMainTextureScale({60, 60});

    GameObject* route = World::CreateGameObject("Route");
    auto* line = route->AddComponent<LineRenderer>();
    // The corners use the same kLoopHalf as OnLoop, which keeps the drawn strip under the walkers.
    // Four points are enough because the line is closed below.
    line->positions = {{-kLoopHalf, 0.05f, -kLoopHalf},
                       {kLoopHalf, 0.05f, -kLoopHalf},
                       {kLoopHalf, 0.05f, kLoopHalf},
                       {-kLoopHalf, 0.05f, kLoopHalf}};
    line->loop = true;
    line->SetWidth(1.5f);
    line->material.mainTexture = "chevron";
    line->material.SetFloat("_Tile", 1);
    route->AddComponent<RouteScroller>();

    GameObject* creep = World::CreateTemplate("Creep");
    Part(creep, PrimitiveMesh::Sphere, {0, 0.1f, 0}, glm::vec3(0.7f), {0.8f, 0.25f, 0.2f, 1});
    Part(creep, PrimitiveMesh::Box, {0, 0.6f, 0.2f}, glm::vec3(0.35f), {0.25f, 0.2f, 0.2f, 1});
    Part(creep, PrimitiveMesh::Cylinder, {-0.18f, -0.35f, 0}, {0.14f, 0.3f, 0.14f}, {0.3f, 0.3f, 0.3f, 1});
    Part(creep, PrimitiveMesh::Cylinder, {0.18f, -0.35f, 0}, {0.14f, 0.3f, 0.14f}, {0.3f, 0.3f, 0.3f, 1});
    creep->AddComponent<Walker>();
    // The full lap, four sides of 2 * kLoopHalf. It has to equal the length at which OnLoop wraps,
    // or the creeps would not start evenly spaced.
    const float loopLength = 8.0f * kLoopHalf;
    for (int i = 0; i < creeps; ++i) {
        // The position given here is only a placeholder: Walker::Update overwrites it from the
        // distance set next.
        GameObject* copy = Instantiate(creep, OnLoop(0), glm::quat(1, 0, 0, 0));
        auto* walker = copy->GetComponent<Walker>();
        // Even spacing around the lap: creep 250 of 1000 starts at 44, the second corner. With
        // zero creeps the loop body never runs, so there is no division by zero.
        walker->distance = loopLength * static_cast<float>(i) / static_cast<float>(creeps);
        // Seven speeds from 1.5 to 2.1, so the even starting gaps shift as the run goes on.
        walker->speed = 1.5f + static_cast<float>(i % 7) * 0.1f;
        // Spread sideways a little so they do not walk in single file.
        copy->transform()->GetChild(0)->localPosition.x = static_cast<float>(i % 5 - 2) * 0.25f;
    }

    GameObject* tower = World::CreateTemplate("Tower");
    Part(tower, PrimitiveMesh::Box, {0, 0.25f, 0}, {1.6f, 0.5f, 1.6f}, {0.55f, 0.55f, 0.6f, 1})
        ->material.mainTexture = "grid";
    Part(tower, PrimitiveMesh::Cylinder, {0, 1.0f, 0}, {0.8f, 1.0f, 0.8f}, {0.5f, 0.5f, 0.55f, 1});
    GameObject* head = World::CreateTemplate("Head");
    // The head is a separate object under the tower so that its Spinner turns the three parts
    // added to it while the base stays still.
    head->transform()->SetParent(tower->transform(), false);
    head->transform()->localPosition = {0, 1.7f, 0};
    head->AddComponent<Spinner>();
    Part(head, PrimitiveMesh::Box, {0, 0, 0}, {0.9f, 0.5f, 0.9f}, {0.3f, 0.4f, 0.7f, 1});
    // The quarter turn about x lays the cylinder's y axis along z, so the barrel points out of the
    // head.
    Part(head, PrimitiveMesh::Cylinder, {0, 0, 0.7f}, {0.2f, 0.5f, 0.2f}, {0.2f, 0.2f, 0.25f, 1})
        ->transform()
        ->localRotation = Euler(90, 0, 0);
    Part(head, PrimitiveMesh::Sphere, {0, 0.35f, 0}, glm::vec3(0.4f), {0.9f, 0.8f, 0.3f, 1});
    for (int i = 0; i < towers; ++i) {
        // Rows of ten, 3.6 apart and centred on the origin: tower 37 is column 7, row 3, at x = 9
        // and z = -5.4. A hundred towers span -16.2 to 16.2 both ways, inside the route at 22;
        // many more would add rows that reach it.
        const glm::vec3 at{static_cast<float>(i % 10) * 3.6f - 16.2f, 0,
                           static_cast<float>(i / 10) * 3.6f - 16.2f};
        Instantiate(tower, at, Euler(0, static_cast<float>(i) * 17.0f, 0));
    }

    GameObject* canvasObject = World::CreateGameObject("Hud");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // Makes a HUD element directly under the canvas. Using one value for both anchors and the
    // pivot means the position is the offset between matching points of canvas and element, so the
    // clock with {1, 1} and {-16, -12} hangs in from the corner by those amounts.
    const auto widget = [&](const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(canvasObject->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return object;
    };
    widget("Bar", {0.5f, 1}, {0, 0}, {1366, 48})->AddComponent<Image>()->color = {0.1f, 0.1f, 0.12f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        GameObject* icon = widget("Icon", {0, 1}, {16.0f + i * 160.0f, -8}, {32, 32});
        icon->AddComponent<Image>()->sprite = i == 0 ? "rsc_life" : (i == 1 ? "rsc_gold" : "rsc_crystal");
        // Starts 40 to the right of its icon: 32 for the icon's width and a gap of 8.
        auto* amount = widget("Amount", {0, 1}, {56.0f + i * 160.0f, -12}, {100, 28})->AddComponent<Text>();
        amount->text = std::to_string(20 + i * 115);
        amount->fontSize = 22;
        amount->color = {1, 1, 1, 1};
    }
    GameObject* clock = widget("Clock", {1, 1}, {-16, -12}, {220, 28});
    auto* clockText = clock->AddComponent<Text>();
    clockText->fontSize = 22;
    clockText->color = {1, 1, 1, 1};
    clock->AddComponent<Clock>();
    for (int i = 0; i < 6; ++i) {
        // Subtracting 2.5 centres the six buttons, from -190 to 190. They are 68 wide at a pitch
        // of 76, which leaves gaps of 8.
        GameObject* button = widget("BuildButton", {0.5f, 0}, {(i - 2.5f) * 76.0f, 12}, {68, 68});
        button->AddComponent<Image>()->color = {0.2f, 0.22f, 0.28f, 0.9f};
        // A sibling of the button, not a child, so it repeats the button's x. Its 52 inside 68,
        // raised by 8, leaves an even border of 8.
        GameObject* icon = widget("Icon", {0.5f, 0}, {(i - 2.5f) * 76.0f, 20}, {52, 52});
        icon->AddComponent<Image>()->sprite = "tower_" + std::to_string(i);
    }
}

// Publishes the timings in milliseconds and the draw counts of the single frame in stats. The
// samples are taken by value because they are sorted here. With 300 samples the median is index
// 150 and the p90 index 270; with none, no counters are set.
void ReportFrames(benchmark::State& state, std::vector<double> seconds, const FrameStats& stats) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["p90_ms"] = seconds[std::min(seconds.size() - 1, seconds.size() * 9 / 10)] * 1e3;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}

// Returns null after marking the benchmark as skipped when no window can be opened, so the caller
// must return at once.
std::unique_ptr<DesktopRuntime> OpenBenchWindow(benchmark::State& state) {
    DesktopRuntimeOptions options;
    options.window.width = 1280;
    options.window.height = 720;
    // With vsync on, presenting would wait for the display, and the timings would show its refresh
    // rate instead of the cost of a frame.
    options.window.vsync = false;
    options.window.resizable = false;
    options.windowInput = false;
    options.audio = false;
    std::string error;
    auto runtime = DesktopRuntime::Open(options, error);
    if (!runtime) state.SkipWithError(("no window: " + error + " (run under xvfb-run -a)").c_str());
    return runtime;
}

// Whole frames in a 1280 x 720 window: simulation, scene walk, GL drawing and presenting.
void BM_WindowFrame(benchmark::State& state) {
    // The benchmarks share one process, so each starts and ends with a reset.
    ResetProcessState();
    auto runtime = OpenBenchWindow(state);
    if (!runtime) return;
    BuildBattlefield(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i) {  // uploads and first layouts out of the measurement
        runtime->Frame(1.0 / 60.0);
        runtime->Present();
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The step is fixed, so the simulation advances equally per frame however long the frame
        // really takes.
        runtime->Frame(1.0 / 60.0);
        runtime->Present();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
    }
    ReportFrames(state, std::move(seconds), runtime->renderer().LastFrameStats());
    // Only after the renderer's statistics have been read, because the renderer belongs to the
    // runtime.
    runtime.reset();
    ResetProcessState();
}
// The arguments are creeps, then towers. The fixed count makes each run cover the same 300 steps,
// 5 simulated seconds, and manual time makes the library report what SetIterationTime was given.
BENCHMARK(BM_WindowFrame)
    ->Args({1000, 100})
    ->Args({10, 100})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Creeps in play: those the pool has out and walking.
int CreepsInPlay() {
    int count = 0;
    for (const UnitCreep* creep : World::FindObjectsOfType<UnitCreep>())
        if (creep->gameObject()->activeInHierarchy()) ++count;
    return count;
}

// Keeps `wanted` creeps on the level's roads: a mix of every kind, too tough to fall, released
// at the start of each route in turn.
void TopUpCreeps(int wanted, int& next) {
    SpawnManager* spawner = SpawnManager::instance.get();
    const auto& kinds = CreepDB::GetList();
    // Besides a missing spawner, this catches empty lists, which would make the remainders below
    // divide by zero.
    if (!spawner || spawner->pathList.empty() || kinds.empty()) return;
    // Creeps are counted once, and have rises even when SpawnUnit returns null, so the loop always
    // ends and a shortfall waits for the next call. The caller keeps next between calls to carry
    // the rotation on: with 5 kinds and 3 roads, 7 picks kind 2 and road 1.
    for (int have = CreepsInPlay(); have < wanted; ++have, ++next) {
        UnitCreep* prefab = kinds[static_cast<std::size_t>(next) % kinds.size()].get();
        Path* path = spawner->pathList[static_cast<std::size_t>(next) % spawner->pathList.size()].get();
        if (UnitCreep* creep = spawner->SpawnUnit(prefab, 0, path, nullptr)) creep->SetHP(1e9f);
    }
}

// Demo_Linear mid-wave: a dozen towers of several kinds on its strips, creeps along all three
// roads. Frames alternate between high and low quality, so both are timed in the same run under
// the same load; range(0) creeps in play. Reports each level's median and p90 frame, their
// ratio, and each level's draw calls.
void BM_LevelFrame(benchmark::State& state) {
    ResetProcessState();
    auto runtime = OpenBenchWindow(state);
    if (!runtime) return;
    const int creeps = static_cast<int>(state.range(0));
    Log::SetQuiet(true);
    if (!SceneManager::LoadScene("Demo_Linear")) {
        state.SkipWithError(SceneManager::LastError().c_str());
        return;
    }
    runtime->Frame(1.0 / 60.0);
    if (GameControl* control = GameControl::instance.get()) {
        control->capLife = false;
        control->life = 1000000;  // creeps that get through cost nothing that ends the level
    }
    const char* platforms[] = {"PlatformWest", "PlatformEast", "PlatformFarWest", "PlatformFarEast"};
    const int kinds[] = {0, 7, 9, 10, 11, 13, 2, 3};
    // Spreads the towers over four platforms in three rounds, whose third argument is 4, 13 and
    // 22. Tower 9 goes to PlatformEast with kind 7 and 22. The platform names must exist in the
    // scene, since the result of Find is used unchecked.
    for (int i = 0; i < 12; ++i) {
        auto* platform = World::Find(platforms[i % 4])->GetComponent<BuildPlatform>();
        TowerManager::BuildTower(TowerDB::GetPrefab(kinds[i % 8]), platform, 4 + (i / 4) * 9, false);
    }
    // Long enough for the towers to stand and the creeps to spread along the roads; both levels
    // draw a few frames first (uploads, the multisampled target, the shadow map).
    int next = 0;
    for (int i = 0; i < 240; ++i) {
        GraphicsQuality::Set(i % 2 ? QualityLevel::High : QualityLevel::Low);
        // Raises the target step by step over 4 simulated seconds: for 1000 creeps it is 4 on the
        // first frame, 500 on the 120th and 1000 on the last. Releasing them all at once would
        // bunch them at the route starts.
        TopUpCreeps(creeps * (i + 1) / 240, next);
        runtime->Frame(1.0 / 60.0);
        runtime->Present();
    }
    std::vector<double> high, low;
    FrameStats highStats, lowStats;
    for (auto _ : state) {
        double both = 0.0;
        for (QualityLevel level : {QualityLevel::High, QualityLevel::Low}) {
            GraphicsQuality::Set(level);
            // Refilling, like the quality switch, happens before the clock starts, so neither call
            // is counted in the frame time.
            TopUpCreeps(creeps, next);
            const auto start = std::chrono::steady_clock::now();
            runtime->Frame(1.0 / 60.0);
            runtime->Present();
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            both += elapsed;
            (level == QualityLevel::High ? high : low).push_back(elapsed);
            (level == QualityLevel::High ? highStats : lowStats) = runtime->renderer().LastFrameStats();
        }
        // One iteration is a high frame plus a low one, so the library's own time is their sum;
        // the separate figures are in the counters.
        state.SetIterationTime(both);
    }
    // Takes a copy, so sorting leaves the recorded samples in order for the later calls.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto p90 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 9 / 10)];
    };
    state.counters["high_ms"] = median(high) * 1e3;
    state.counters["low_ms"] = median(low) * 1e3;
    state.counters["high_p90_ms"] = p90(high) * 1e3;
    state.counters["low_p90_ms"] = p90(low) * 1e3;
    // A ratio of medians: 2 means a high quality frame takes twice as long. Zero stands for no
    // usable low timing.
    state.counters["high_per_low"] = median(low) > 0 ? median(high) / median(low) : 0.0;
    state.counters["high_drawCalls"] = highStats.drawCalls;
    state.counters["high_shadowDrawCalls"] = highStats.shadowDrawCalls;
    state.counters["low_drawCalls"] = lowStats.drawCalls;
    state.counters["triangles"] = static_cast<double>(lowStats.triangles);
    state.counters["shadowTriangles"] = static_cast<double>(highStats.shadowTriangles);
    // Has to be counted before the teardown below, while the level still exists.
    state.counters["creeps"] = CreepsInPlay();
    runtime.reset();
    Log::SetQuiet(false);
    ResetProcessState();
}
BENCHMARK(BM_LevelFrame)
    ->ArgName("creeps")
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frames without a graphics backend: simulation and the scene walk into the
// recording device, to tell the engine's share of a frame from the rasteriser's.
void BM_HeadlessFrame(benchmark::State& state) {
    ResetProcessState();
    RecordingRenderDevice device;
    // Declared after the device it draws into and released explicitly before the final reset, so
    // the device outlives it.
    auto scene = std::make_unique<SceneRenderer>(device);
    scene->Attach();
    BuildBattlefield(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i) Engine::Tick(1.0 / 60.0);
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Stands in for the Frame and Present pair of BM_WindowFrame; there is no window to
        // present to.
        Engine::Tick(1.0 / 60.0);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
    }
    ReportFrames(state, std::move(seconds), device.LastFrameStats());
    scene.reset();
    ResetProcessState();
}
// Uses the same load, step and iteration count as the first BM_WindowFrame case, so the two
// results can be compared directly.
BENCHMARK(BM_HeadlessFrame)
    ->Args({1000, 100})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td

// Expands to the program's main, so it must stay outside the namespaces.
BENCHMARK_MAIN();
