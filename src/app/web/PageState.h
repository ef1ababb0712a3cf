#pragma once

#include <nlohmann/json.hpp>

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
//   buildNodes free build points on screen that a tap would pick: platform, node, screen point
//   camera     zoom (target camera distance from the rig), distance (now), touchInput, rig
//              (the rig's world position, which pans move)
//   ui         scaleFactor (reference width / screen width), referenceWidth, canvasScale
//   game       playing, over, won
nlohmann::json SceneStateForPage();

}  // namespace td::web
