#pragma once

#include "interface/ClassLayout.h"

namespace td {

// A modal panel (pause, game over, a pop-up) on a touch screen: its "Panel" child keeps its size
// where it fits with a margin and otherwise narrows to the screen, and so does every part of it
// that would be wider than the panel. An "EndSummary" beside the panel (a finished level's
// figures) goes under it, or beside it when the two would be taller than the screen.
class ModalLayout : public engine::ComponentT<ModalLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<ModalLayout>&) {}

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
};

// The perk screen on a touch screen, filling the rectangle of its own object less a margin
// (in a level that is the screen; in a menu, where the menu's layout put it): the perk grid takes
// as many columns as fit, and the details of the selected perk go beside the grid when the panel
// is wide and short (a phone on its side), below it otherwise.
class PerkScreenLayout : public engine::ComponentT<PerkScreenLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<PerkScreenLayout>&) {}

    void Update() override;

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
    glm::vec2 Room() const override;

  private:
    std::size_t arrangedItems_ = 0;
};

// A canvas that only takes the interface's units for the screen it is on (one CSS pixel on a
// touch screen) and keeps its scene layout: the pop-up messages.
class ScreenCanvas : public engine::ComponentT<ScreenCanvas, ClassLayout> {
  public:
    static void Fields(engine::FieldList<ScreenCanvas>&) {}
};

// The coach's hint on a touch screen: as wide as a phone allows, clear of the HUD's bottom block
// and of its cards: under the readouts on a phone held upright, at the top left (where the tower
// panel opens) on one on its side, above the build bar on a tablet; with buttons a finger can hit.
class CoachLayout : public engine::ComponentT<CoachLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<CoachLayout>&) {}

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
};

// The help screen on a phone: its three columns (touch, mouse, keyboard) stand one below the
// other, touch first, each as tall as its text, inside a panel the size of the screen.
class HelpScreenLayout : public engine::ComponentT<HelpScreenLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<HelpScreenLayout>&) {}

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
};

// The run's buttons on a touch screen: at the end of a level (watch the replay, export the
// record) clear of the game-over panel, and the replay viewer's controls in two rows on a phone
// held upright; buttons a finger can hit.
class RunPanelLayout : public engine::ComponentT<RunPanelLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<RunPanelLayout>&) {}

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
};

// The main menu's Resume on a phone: upright, in the column of the menu's buttons (the menu's
// own layout leaves that row); on its side, at the top right above the perk screen.
class ResumeLayout : public engine::ComponentT<ResumeLayout, ClassLayout> {
  public:
    static void Fields(engine::FieldList<ResumeLayout>&) {}

  protected:
    void Arrange(ScreenClass screenClass, glm::vec2 room) override;
};

}  // namespace td
