#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace td {

// Keeps a pie menu inside `room` (screen pixels): the buttons (centres `points`, each `button`
// big) circle `centre`. When some would leave the room, the fan turns so its gap faces the side
// it would cross, then, if still too big, draws in towards the centre; when drawing in would make
// neighbours touch, the buttons stand in rows next to the point instead. At last the whole lot
// slides into the room. A fan that fits is left as it is.
std::vector<glm::vec2> FitPieInside(std::vector<glm::vec2> points, glm::vec2 centre, glm::vec2 button,
                                    const engine::ScreenRect& room);

}  // namespace td
