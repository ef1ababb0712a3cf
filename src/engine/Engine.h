#pragma once

#include <functional>

namespace td::engine {

// The whole frame. Tick never blocks, so the browser build can call it from its frame callback.
// Order: frame-begin hooks (still between frames, clocks not yet moved), frame-start hooks
// (input), Start of new components, as many simulation steps (FixedUpdate) as scaled time
// allows, before-update hooks, Update, due routines, LateUpdate, render hooks, deferred
// destroys, then a scene load asked for during the frame.
class Engine {
  public:
    static void Tick(double realDeltaSeconds);
    // Runs `frames` frames of `frameSeconds` each (headless runs and tests).
    static void Run(int frames, double frameSeconds = 0.02);
    // Runs frames until `seconds` of game time have passed (or the time scale is 0).
    static void RunFor(double gameSeconds, double frameSeconds = 0.02);

    using Hook = std::function<void()>;
    // What a frame-begin hook does counts as done between two frames (InFrame is false).
    static int AddFrameBeginHook(Hook hook);
    static int AddFrameStartHook(Hook hook);
    // After the frame's simulation steps, before its Update walk.
    static int AddBeforeUpdateHook(Hook hook);
    static int AddRenderHook(Hook hook);
    static void RemoveHook(int token);

    // From the frame-start hooks to the end of the frame's deferred destroys.
    static bool InFrame();

    // While off, frames skip the render hooks (a replay run as fast as it goes). Render runs the
    // render hooks alone: the scene drawn again as the last frame left it.
    static void SetRendering(bool on);
    static bool Rendering();
    static void Render();

    // Everything back to a fresh start: objects, templates, routines, clocks, hooks, scenes.
    static void ResetAll();
};

}  // namespace td::engine
