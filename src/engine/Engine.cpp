/*
 * Advances the engine one frame per Tick: it moves the clocks, then runs the world's phases and
 * the hooks in a fixed order. The state is static, so a process has one engine. Hooks of every
 * kind share one list in the order they were added, and changes made during a walk are held back
 * until the outermost walk ends. Run and RunFor repeat Tick, while Render walks the render hooks
 * without moving a clock.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLibrary.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/TextMetrics.h"

namespace td::engine {
namespace {

enum class HookKind { FrameBegin, FrameStart, BeforeUpdate, Render };

// `removed` only marks an entry, since erasing it during a walk would shift the entries that the
// index loop has yet to reach.
struct HookEntry {
    int token;
    HookKind kind;
    Engine::Hook hook;
    bool removed = false;
};
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
// New hooks wait here because growing the walked list could reallocate it and destroy the function
// being called.
std::vector<HookEntry>& AddedWhileRunning() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
int nextToken = 1;
// This is a depth, not a flag: a hook may call Engine::Render and start a nested walk, and only
// the outermost one may edit the list.
int runningHooks = 0;
bool inFrame = false;
bool rendering = true;

// The hooks listed when the walk starts all run: one added by a hook waits for the next walk,
// one removed by a hook leaves the list after the walk. Walked in place, so a frame copies
// nothing.
void RunHooks(HookKind kind) {
    auto& hooks = Hooks();
    const std::size_t count = hooks.size();
    ++runningHooks;
    for (std::size_t i = 0; i < count; ++i)
        if (hooks[i].kind == kind) hooks[i].hook();
    if (--runningHooks > 0) return;
    std::erase_if(hooks, [](const HookEntry& e) { return e.removed; });
    for (HookEntry& added : AddedWhileRunning()) hooks.push_back(std::move(added));
    AddedWhileRunning().clear();
}

int AddHook(HookKind kind, Engine::Hook hook) {
    (runningHooks ? AddedWhileRunning() : Hooks()).push_back({nextToken, kind, std::move(hook), false});
    // Tokens keep counting up even across ResetAll, so an old token cannot remove a newer hook.
    return nextToken++;
}

}  // namespace

void Engine::Tick(double realDeltaSeconds) {
    // The negated test also catches NaN, which would otherwise spread into every clock.
    if (!(realDeltaSeconds >= 0)) realDeltaSeconds = 0;
    RunHooks(HookKind::FrameBegin);
    inFrame = true;
    SceneManager::SetInFrame(true);
    Time::unscaledDeltaTime_ = realDeltaSeconds;
    Time::realtime_ += realDeltaSeconds;
    // A long stall is cut to the maximum frame, so the simulation never spirals; the cut is in
    // real time, so fast-forward still runs every step it owes.
    Time::deltaTime_ = std::min(realDeltaSeconds, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;

    RunHooks(HookKind::FrameStart);
    World::RunPendingStarts();
    constexpr double kEpsilon = 1e-6;  // tolerates a frame length passed as float
    // With steps of 0.02 s and both clocks at 0, a frame of 0.05 s of game time runs steps at 0.02
    // and 0.04; the remaining 0.01 carries over to the next frame.
    while (Time::fixedTime_ + Time::fixedDeltaTime_ <= Time::time_ + kEpsilon) {
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::inFixedStep_ = true;
        // Repeated for each step, so a component created in one step is started before the next
        // FixedUpdate.
        World::RunPendingStarts();
        World::RunPhase(Component::kFixedUpdate);
        Time::inFixedStep_ = false;
    }
    World::RunPendingStarts();
    RunHooks(HookKind::BeforeUpdate);
    World::RunPhase(Component::kUpdate);
    RoutineScheduler::ResumeDue();
    World::RunPhase(Component::kLateUpdate);
    if (rendering) RunHooks(HookKind::Render);
    World::ProcessDestroys();
    ++Time::frameCount_;
    inFrame = false;
    SceneManager::SetInFrame(false);
    SceneManager::ProcessPendingLoad();
}

void Engine::Run(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) Tick(frameSeconds);
}

void Engine::RunFor(double gameSeconds, double frameSeconds) {
    // The small allowance absorbs rounding in the summed clock, which could otherwise cost an
    // extra frame. A time scale of 0 ends the loop because the clock could no longer reach the
    // end.
    const double end = Time::timePrecise() + gameSeconds - 1e-9;
    while (Time::timePrecise() < end && Time::timeScale() > 0) Tick(frameSeconds);
}

int Engine::AddFrameBeginHook(Hook hook) {
    return AddHook(HookKind::FrameBegin, std::move(hook));
}

int Engine::AddFrameStartHook(Hook hook) {
    return AddHook(HookKind::FrameStart, std::move(hook));
}

int Engine::AddBeforeUpdateHook(Hook hook) {
    return AddHook(HookKind::BeforeUpdate, std::move(hook));
}

int Engine::AddRenderHook(Hook hook) {
    return AddHook(HookKind::Render, std::move(hook));
}

bool Engine::InFrame() {
    return inFrame;
}

void Engine::SetRendering(bool on) {
    rendering = on;
}

bool Engine::Rendering() {
    return rendering;
}

void Engine::Render() {
    RunHooks(HookKind::Render);
}

void Engine::RemoveHook(int token) {
    for (HookEntry& e : Hooks())
        if (e.token == token) e.removed = true;
    // A hook still waiting to join has never been in a walk, so it can be erased outright. An
    // unknown token changes nothing.
    std::erase_if(AddedWhileRunning(), [token](const HookEntry& e) { return e.token == token; });
    if (runningHooks == 0) std::erase_if(Hooks(), [](const HookEntry& e) { return e.removed; });
}

void Engine::ResetAll() {
    World::Reset();
    RoutineScheduler::Clear();
    Resources::ClearCache();
    // Pictures painted from the templates just dropped (unit icons, previews) go with them.
    TextureLibrary::Reset();
    SceneManager::Reset();
    Time::Reset();
    // The list is cleared directly instead of marked, so ResetAll must be called outside any hook.
    Hooks().clear();
    AddedWhileRunning().clear();
    inFrame = false;
    rendering = true;
    Input::Reset();
    Screen::Reset();
    AudioBackend::Reset();
    RenderSettings::Reset();
    GraphicsQuality::Reset();
    TextMetrics::SetCurrent(nullptr);
}

}  // namespace td::engine
