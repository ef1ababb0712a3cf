#pragma once

namespace td::engine {

// A source of raw input: the desktop window, the browser, or a script. Input calls Poll at the
// start of every frame (Engine::Tick's frame-start hooks), just before it applies the frame's
// events; a backend hands its events over with Input::Feed, there or from its own callbacks
// in between frames.
class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void Poll() = 0;
    virtual bool touchSupported() const { return false; }
};

}  // namespace td::engine
