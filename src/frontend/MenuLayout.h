#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "frontend/LayoutPlacement.h"
#include "frontend/ScreenLayout.h"

namespace td {

// Fits a menu canvas to the screen it is shown on. On the Canvas's object: the scene's own
// layout is the wide one; `layouts` are alternatives for other shapes of screen (a phone held
// upright), the first that fits the screen is used. With fitInside the canvas scales so its
// whole reference rectangle stays on screen (by height on screens wider than it, by width on
// narrower ones), so nothing laid out in it is cut off. Checked every frame; objects move only
// when the chosen layout changes.
class MenuLayout : public engine::ComponentT<MenuLayout> {
  public:
    static void Fields(engine::FieldList<MenuLayout>& f);

    std::vector<ScreenLayout> layouts;
    bool fitInside = true;

    int activeLayout = -1;  // run-time: index into layouts; -1 for the scene's own layout

    void Awake() override;
    void Update() override;
    // Applies the layout for the current screen now (tests, and after a resize).
    void Refresh();
    // Before the canvas lays out the frame, and before scripts read rectangles in Update.
    int ExecutionOrder() const override { return -100; }

  private:
    void Remember(const ScreenLayout& layout);

    std::vector<LayoutPlacement> wide_;  // the scene's placement of every object some layout moves
    glm::vec2 wideReference_{1366.0f, 768.0f};
    bool captured_ = false;
};

}  // namespace td
