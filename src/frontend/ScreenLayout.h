#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/data/Reflection.h"
#include "frontend/LayoutPlacement.h"

namespace td {

// One alternative arrangement of a menu for a shape of screen: it applies while the screen's
// width ÷ height is at most maxAspect and its shorter side at most maxShortSide pixels (0: any
// size). The canvas then scales from referenceResolution, and the listed objects move to their
// placements; objects not listed keep the scene's own.
struct ScreenLayout {
    static void Fields(engine::FieldList<ScreenLayout>& f);

    float maxAspect = 1.0f;
    float maxShortSide = 0.0f;
    glm::vec2 referenceResolution{768.0f, 1366.0f};
    std::vector<LayoutPlacement> placements;

    bool Fits(int screenWidth, int screenHeight) const;
};

}  // namespace td
