/*
 * Lays out pie menus with UIBuildButton, passes them through FitPieInside and checks what comes
 * back: as many buttons as went in, each whole inside the room, no two overlapping, and a fan that
 * already fits left where it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "interface/PieFit.h"
#include "interface/UIBuildButton.h"

namespace td {
namespace {

using engine::ScreenRect;

TEST(PieFitTest, APieNearAnEdgeTurnsInwardDrawsInAndStaysWholeAndApart) {
    const glm::vec2 button(64, 64);
    const ScreenRect room{{8, 240}, {382, 754}};  // a phone's map area, pixels
    const struct {
        const char* name;
        int towers;
        glm::vec2 centre;
    } cases[] = {
        {"four in the middle fit as they are", 4, {195, 500}},
        {"four by the left edge", 4, {20, 500}},
        {"four by the top", 4, {195, 750}},
        {"four in a corner", 4, {375, 245}},
        {"nine, wider than the screen", 9, {195, 500}},
        {"nine by the right edge", 9, {380, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec2> points;
        for (const glm::vec3& offset : UIBuildButton::GetPieMenuPos(c.towers, 1.0f))
            points.push_back(c.centre + glm::vec2(offset));
        const std::vector<glm::vec2> fitted = FitPieInside(points, c.centre, button, room);
        ASSERT_EQ(fitted.size(), points.size());
        bool moved = false;
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            const glm::vec2 p = fitted[i];
            // The points are button centres and 32 is half a side, so a centre may lie from 40 to
            // 350 across and from 272 to 722 up.
            EXPECT_GE(p.x - 32, room.min.x - 0.01f);
            EXPECT_LE(p.x + 32, room.max.x + 0.01f);
            EXPECT_GE(p.y - 32, room.min.y - 0.01f);
            EXPECT_LE(p.y + 32, room.max.y + 0.01f);
            for (std::size_t j = i + 1; j < fitted.size(); ++j) {
                const glm::vec2 d = glm::abs(fitted[i] - fitted[j]);
                // A full side between centres on one axis is enough, so buttons may touch.
                EXPECT_TRUE(d.x >= 64 || d.y >= 64) << "buttons " << i << " and " << j << " overlap";
            }
            moved = moved || glm::distance(p, points[i]) > 0.01f;
        }
        // True for the first row only; a new row that fits unmoved has to be added to this
        // condition.
        const bool fits = c.centre == glm::vec2(195, 500) && c.towers == 4;
        EXPECT_EQ(moved, !fits) << "a fan that fits is left as it is";
    }
}

}  // namespace
}  // namespace td
