#pragma once

#include <functional>

namespace td::engine {

// The whole frame. Tick never blocks, so the browser build can call it from its frame callback.
// Order: frame-start hooks (input), Start of new components, as many simulation steps
// (FixedUpdate) as scaled time allows, Update, due routines, LateUpdate, render hooks, deferred
// destroys, then a scene load asked for during the frame.
class Engine {
  public:
    static void Tick(double realDeltaSeconds);
    // Runs `frames` frames of `frameSeconds` each (headless runs and tests).
    static void Run(int frames, double frameSeconds = 0.02);
    // Runs frames until `seconds` of game time have passed (or the time scale is 0).
    static void RunFor(double gameSeconds, double frameSeconds = 0.02);

    using Hook = std::function<void()>;
    static int AddFrameStartHook(Hook hook);
    static int AddRenderHook(Hook hook);
    static void RemoveHook(int token);

    // Everything back to a fresh start: objects, templates, routines, clocks, hooks, scenes.
    static void ResetAll();
};

}  // namespace td::engine
