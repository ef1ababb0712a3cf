#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace td::web {

// What the page's scripts (and the browser test) may read of the running game, as JSON. Read
// only: it changes nothing in the game. Screen positions and rectangles are canvas pixels from
// the bottom-left, as the engine sees them; a script divides by the device pixel ratio and flips
// y to get the page's CSS pixels.
//
//   buttons    active interface buttons: name, label, rect [x0, y0, x1, y1], interactable, and
//              whether a tap at the centre reaches the button (nothing drawn over it)
//   buildButtons  the build bar's tower buttons, as buttons, with whether they are shown (active)
//   levels     the menu's level buttons: scene, number, locked, rect, tappable
//   playPopup  the level select's play pop-up while it is open: its heading
//   towers     standing towers; rsc: the player's resources
//   buildNodes free build points in the map's view (clear of the HUD) that a tap would pick:
//              platform, node, screen point,
//              and beside: a point off the node (on no other) from which a finger still picks it
//   towerList  standing towers: name, level, building (under construction), screen point
//   camera     zoom (target camera distance from the rig), distance (now), touchInput, rig
//              (the rig's world position, which pans move)
//   abilityButtons  the ability bar's buttons, as buttons, with whether they are shown
//   controls   every drawn button as the player sees it: name, rect (inside its masks), tappable,
//              covered (something else catches a tap at its centre), interactable
//   texts      every drawn text: text, size (font size in pixels), rect, needed (the pixels it
//              takes laid out), clipped (cut by a mask), covered (under a panel over it)
//   ui         scaleFactor (reference width / screen width), referenceWidth, canvasScale,
//              screenClass ("portrait phone", "landscape phone", "tablet", "desktop")
//   framing    how the level's camera started: kind ("scene", "route": the whole route in view,
//              "gate": close on the first gate), cellCss and routeCellCss (a build cell's width,
//              CSS pixels, now and with the whole route in view), gates and cores (screen points
//              [x, y, depth] of the routes' ends), view (the part of the screen the HUD leaves:
//              left, right, bottom, top fractions), creepCss (the smallest creep's width at the
//              first gate, CSS pixels)
//   screens    pause, perk, gameOver (open), card (the name on the card shown, "" for none),
//              towerPanel (open), armed (the panel button a first tap armed, -1 none), timeScale,
//              marker and beacon (the build point's marker and its beacon shown)
//   game       playing, over, won
nlohmann::json SceneStateForPage();

// Opens a screen of the running level for a test (see td_test_open in WebMain.cpp); false when
// the name is unknown or the level has no such screen.
bool OpenForTest(const std::string& what);

}  // namespace td::web
