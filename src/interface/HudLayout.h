#pragma once

#include "interface/ClassLayout.h"

namespace td {

// The in-level HUD laid out for touch screens (the desktop keeps the prefab's placement).
//
// Portrait phone: the readouts in a grid of three across the top; at the bottom, within a
// thumb's reach, the build tray along the edge (swiped sideways when it holds more towers than
// fit), the ability bar above its left end with Spawn beside it on the right, and perk, pause and
// fast-forward above Spawn. The tower panel is a sheet over that bottom block, the full width.
// Landscape phone: the readouts in one row along the top; down the right edge, for the right
// thumb, perk, pause, fast-forward, Spawn and the ability bar; the tray along the bottom left;
// the tower panel on the left above the tray. Tablet: the desktop arrangement with controls
// grown to finger size and the build bar as a tray.
//
// Cards (the tooltip) go to fixed places clear of the finger and of the tray, chosen per class.
class HudLayout : public engine::ComponentT<HudLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<HudLayout>&) {}

    void Update() override;

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;

  private:
    void ArrangePortrait(glm::vec2 canvas);
    void ArrangeLandscape(glm::vec2 canvas);
    void ArrangeTablet(glm::vec2 canvas);
    // The readouts of the top bar in rows of `columns`, each `cell` big; one row keeps the
    // bar's own layout group.
    void ArrangeReadouts(int columns, glm::vec2 cell, float margin);
    // The build bar inside a swiped row `width` wide at most, placed like a rectangle; with a
    // pie menu the bar stays as it is (its buttons circle the build point).
    void ArrangeTray(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, float width);
    int AbilityCount() const;
    int ReadoutCount() const;

    // What the arrangement was made for: the HUD's parts add their copies when they start, after
    // the first arrangement, and the tooltip may wake after it.
    struct Parts {
        int readouts = -1, abilities = -1;
        bool tooltip = false;
        bool operator==(const Parts&) const = default;
    };
    Parts CurrentParts() const;
    Parts arrangedParts_;
};

}  // namespace td
