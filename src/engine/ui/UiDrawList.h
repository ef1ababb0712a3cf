#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/render/DrawTypes.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAlignment.h"

namespace td::engine {

class GameObject;

// One thing to draw on the interface layer. Coordinates are framebuffer pixels, origin at the
// bottom-left. Rectangles are axis-aligned (the box round a rotated object).
struct UiDrawCommand {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    Ref<GameObject> object;  // whose graphic this is
    int canvasSortingOrder = 0;

    ScreenRect rect;        // the graphic's whole rectangle
    glm::vec4 color{1.0f};  // the graphic's colour times its widget's tint
    float alpha = 1.0f;     // combined alpha of the canvas groups above
    bool clipped = false;   // draw only inside `clip`
    ScreenRect clip;

    // Rect. drawRect/uvRect are the part of the rectangle and of the sprite to show: the whole
    // for Simple images and the filled part for Horizontal and Vertical fills. Radial fills keep
    // the whole rectangle here; FillPolygon gives their shape.
    std::string sprite;  // empty: plain colour
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    ScreenRect drawRect;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1

    // Text. Lay out with Font::Layout(text, {fontSize, horizontalAlignment, richText, wrapWidth,
    // color}) and draw at `anchor` with tint (1, 1, 1, alpha): the anchor is where the top of the
    // first line meets the left edge, the centre or the right edge of the block.
    std::string text;  // as written, tags included
    bool richText = true;
    float fontSize = 0.0f;   // pixels
    float wrapWidth = 0.0f;  // pixels; 0 = no wrapping
    UiAlignment alignment = UiAlignment::UpperLeft;
    TextAlignment horizontalAlignment = TextAlignment::Left;
    glm::vec2 anchor{0.0f};
    bool outline = false;  // one of the copies an Outline draws behind the text

    // Colour to draw a rectangle with (the colour with the group alpha applied).
    glm::vec4 FinalColor() const { return {color.x, color.y, color.z, color.w * alpha}; }
    // The visible shape of a rectangle as a convex fan (first point, then the outline in order):
    // the drawRect's four corners, or for a radial fill the centre followed by the swept edge.
    // Empty when nothing shows.
    std::vector<glm::vec2> FillPolygon() const;
};

// The interface as it should appear this frame: every visible graphic of every active root
// canvas, canvases in sorting order, each canvas back to front. Building reads the scene and
// changes nothing; lay out first (the canvases do at the end of each frame). Graphics that would
// not show — fully transparent, empty fill, zero size, outside their clip, text with nothing to
// draw — are left out.
struct UiDrawList {
    std::vector<UiDrawCommand> commands;

    static UiDrawList Build();

    // The first command drawn for an object's graphic (outline copies aside), or null.
    const UiDrawCommand* Find(const GameObject* object) const;
    std::size_t size() const { return commands.size(); }
};

}  // namespace td::engine
