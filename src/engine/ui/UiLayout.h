#pragma once

namespace td::engine {

class Canvas;

// The layout pass of one root canvas, top down: the canvas takes the screen's size and scale,
// then at each object sliders move their fill and handle, layout groups and content size
// fitters size and place what they control, and every RectTransform writes its Transform
// (taking in any move a script made). Inactive branches are left as they are until shown.
// Canvases run it after the frame's scripts (LateUpdate), the event system before its hit tests
// for canvases the last frame did not lay out, and Canvas::ForceUpdateCanvases on demand.
class UiLayout {
  public:
    static void UpdateCanvas(Canvas& canvas);
};

}  // namespace td::engine
