/*
 * Gives ClassifyScreen and ReferenceWidthFor a table of screens and checks the class and the
 * interface width that come back for each.
 */
#include <gtest/gtest.h>

#include "interface/ScreenClass.h"

namespace td {
namespace {

TEST(ScreenClassTest, TouchScreensAreToldApartByTheirSizeInCssPixelsAndGetOneUnitPerCssPixel) {
    // Dpi over 96 is the number of pixels per CSS pixel: 1170 at 288 dpi gives 1170 / 3 = 390. A
    // phone's short side counts as at least 360, so 1136 x 640 at 192 dpi, 568 x 320 in CSS
    // pixels, gets 568 * 360 / 320 = 639.
    const struct {
        const char* name;
        glm::vec2 pixels;
        float dpi;
        bool touch;
        ScreenClass screenClass;
        float referenceWidth;
    } cases[] = {
        {"a phone upright at 3x", {1170, 2532}, 288, true, ScreenClass::PortraitPhone, 390},
        {"the same phone on its side", {2532, 1170}, 288, true, ScreenClass::LandscapePhone, 844},
        {"the same phone at 1x", {390, 844}, 96, true, ScreenClass::PortraitPhone, 390},
        {"a small phone gets more units than pixels",
         {640, 1136},
         192,
         true,
         ScreenClass::PortraitPhone,
         360},
        {"a short phone on its side too",
         {1136, 640},
         192,
         true,
         ScreenClass::LandscapePhone,
         568 * 360 / 320.0f},
        {"a tablet upright at 2x", {2048, 2732}, 192, true, ScreenClass::Tablet, 1024},
        {"a tablet on its side", {2732, 2048}, 192, true, ScreenClass::Tablet, 1366},
        {"a small tablet", {1488, 2266}, 192, true, ScreenClass::Tablet, 744 * 768 / 744.0f},
        {"a mouse-only window keeps the level's width", {390, 844}, 96, false, ScreenClass::Desktop, 1366},
        {"a desktop", {1280, 720}, 96, false, ScreenClass::Desktop, 1366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenShape shape{c.pixels, c.dpi, c.touch};
        EXPECT_EQ(ClassifyScreen(shape), c.screenClass);
        // The level's own width, 1366, comes back unchanged for the desktop rows; the tablet on
        // its side gets the same number from 2732 / 2.
        EXPECT_NEAR(ReferenceWidthFor(shape, 1366), c.referenceWidth, 0.01f);
    }
}

}  // namespace
}  // namespace td
