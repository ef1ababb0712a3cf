#pragma once

#include <glm/vec2.hpp>

#include "engine/data/Reflection.h"

namespace td {

// The kinds of screen the interface is laid out for. Touch screens are told apart by their size
// in CSS pixels (96 to the inch, what browsers lay pages out in), so a phone counts the same at
// any pixel density: a short side under 600 is a phone, held upright or on its side; larger is a
// tablet. A screen without touch is the desktop, laid out as it always was.
enum class ScreenClass { PortraitPhone, LandscapePhone, Tablet, Desktop };

const char* ScreenClassName(ScreenClass screenClass);

// The screen as the layout rules see it.
struct ScreenShape {
    glm::vec2 pixels{1280.0f, 720.0f};
    float dpi = 96.0f;
    bool touch = false;

    // The present screen: its size and density, and whether the device has touch.
    static ScreenShape Current();
    glm::vec2 CssPixels() const;
};

ScreenClass ClassifyScreen(const ScreenShape& shape);

// Interface units across the screen, the reference width the interface scales from. Touch
// screens get one unit per CSS pixel, so a control of 44 units is 44 CSS pixels whatever the
// density; screens smaller than a layout is drawn for (a phone under 360 CSS pixels, a tablet
// side under 768) get more units, so the layout still fits and shrinks a little. The desktop
// keeps `desktopWidth`, the level's own setting.
float ReferenceWidthFor(const ScreenShape& shape, float desktopWidth);

}  // namespace td

TD_ENUM_NAMES(td::ScreenClass, "PortraitPhone", "LandscapePhone", "Tablet", "Desktop");
