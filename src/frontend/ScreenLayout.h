#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/data/Reflection.h"
#include "frontend/LayoutPlacement.h"
#include "interface/ScreenClass.h"

namespace td {

// One alternative arrangement of a menu for a kind of screen. With screenClasses it applies on
// touch screens of those classes (ScreenClass.h), and the canvas scales one unit to a CSS pixel,
// so the placements are in CSS pixels. Otherwise it applies while the screen's width ÷ height
// lies between minAspect and maxAspect (a phone held upright is below 1, one on its side above
// 2; shapes, not pixel counts, so the device's pixel density does not matter), and the canvas
// scales from referenceResolution. The listed objects move to their placements; objects not
// listed keep the scene's own.
struct ScreenLayout {
    static void Fields(engine::FieldList<ScreenLayout>& f);

    std::vector<ScreenClass> screenClasses;
    float minAspect = 0.0f;
    float maxAspect = 1.0f;
    glm::vec2 referenceResolution{768.0f, 1366.0f};
    std::vector<LayoutPlacement> placements;

    bool Fits(const ScreenShape& shape) const;
};

}  // namespace td
