/*
 * Sorts the screen into a layout class and derives from it the width, in interface units, that the
 * interface scales from. ScreenShape::Current reads the engine once, and the functions after it
 * work on that shape alone, so they can be run on any made-up screen.
 */
#include "interface/ScreenClass.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace td {
namespace {

constexpr float kCssDpi = 96.0f;
constexpr float kPhoneShortSide = 600.0f;  // CSS pixels: below, a phone
// The smallest screens the layouts are drawn for, in interface units.
constexpr float kPhoneLayoutShortSide = 360.0f;
constexpr float kTabletLayoutShortSide = 768.0f;

}  // namespace

const char* ScreenClassName(ScreenClass screenClass) {
    switch (screenClass) {
        case ScreenClass::PortraitPhone:
            return "portrait phone";
        case ScreenClass::LandscapePhone:
            return "landscape phone";
        case ScreenClass::Tablet:
            return "tablet";
        case ScreenClass::Desktop:
            return "desktop";
    }
    return "desktop";
}

ScreenShape ScreenShape::Current() {
    ScreenShape shape;
    shape.pixels = {static_cast<float>(engine::Screen::width()),
                    static_cast<float>(engine::Screen::height())};
    shape.dpi = engine::Screen::dpi();
    shape.touch = engine::Input::touchSupported();
    return shape;
}

// A 720-pixel side at 192 dpi has density 2 and counts as 360 CSS pixels. A density of zero or
// less counts as 1, which avoids dividing by it.
glm::vec2 ScreenShape::CssPixels() const {
    const float density = dpi > 0.0f ? dpi / kCssDpi : 1.0f;
    return pixels / density;
}

// Touch is tested first, so a small window without touch is still the desktop. A square phone
// screen counts as portrait.
ScreenClass ClassifyScreen(const ScreenShape& shape) {
    if (!shape.touch) return ScreenClass::Desktop;
    const glm::vec2 css = shape.CssPixels();
    if (std::min(css.x, css.y) >= kPhoneShortSide) return ScreenClass::Tablet;
    return css.y >= css.x ? ScreenClass::PortraitPhone : ScreenClass::LandscapePhone;
}

float ReferenceWidthFor(const ScreenShape& shape, float desktopWidth) {
    const ScreenClass screenClass = ClassifyScreen(shape);
    if (screenClass == ScreenClass::Desktop) return desktopWidth;
    // At least one CSS pixel a side, so an empty screen does not divide by zero below.
    const glm::vec2 css = glm::max(shape.CssPixels(), glm::vec2(1.0f));
    const float shortSide = std::min(css.x, css.y);
    const float layoutShortSide =
        screenClass == ScreenClass::Tablet ? kTabletLayoutShortSide : kPhoneLayoutShortSide;
    // A 320 by 640 phone gets 320 * 360 / 320 = 360 units across; on its side it gets 640 * 1.125
    // = 720. The factor never drops below 1, so larger screens keep one unit per CSS pixel.
    return css.x * std::max(1.0f, layoutShortSide / shortSide);
}

}  // namespace td
