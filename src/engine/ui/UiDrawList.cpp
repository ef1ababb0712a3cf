/*
 * Turns the active canvases into a flat list of draw commands whose order is the painting order.
 * Build first gathers the tints that widgets put on their target graphics, then walks the root
 * canvases, drops graphics that would not show and fills in a command for each image or text left.
 * Linear fills are cut to size during the build by ApplyLinearFill, while a radial fill keeps its
 * whole rectangle until FillPolygon is asked for its shape. Text is measured at its size on screen
 * to find its anchor.
 */
#include "engine/ui/UiDrawList.h"

#include <cmath>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace td::engine {
namespace {

bool HasArea(const ScreenRect& r) {
    return r.max.x > r.min.x && r.max.y > r.min.y;
}

void ApplyLinearFill(UiDrawCommand& command) {
    const float a = command.fillAmount;
    const ScreenRect& r = command.rect;
    command.drawRect = r;
    command.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
    if (command.imageType != Image::Type::Filled || command.fillMethod == Image::FillMethod::Radial360)
        return;
    const int axis = command.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
    // With x from 100 to 300 and a fill of 0.25 the length is 50: origin 0 shows x 100 to 150 with
    // u 0 to 0.25, another origin shows x 250 to 300 with u 0.75 to 1. Cutting rectangle and
    // sprite by the same share keeps the sprite from being squeezed.
    const float length = r.Size()[axis] * a;
    if (command.fillOrigin == 0) {
        command.drawRect.max[axis] = r.min[axis] + length;
        command.uvRect[axis + 2] = a;
    } else {
        command.drawRect.min[axis] = r.max[axis] - length;
        command.uvRect[axis] = 1.0f - a;
    }
}

TextAlignment HorizontalOf(UiAlignment alignment) {
    // The enum lists rows of three, so the remainder is the column: MiddleRight is 5, and 5 % 3 =
    // 2 gives Right.
    switch (static_cast<int>(alignment) % 3) {
        case 0:
            return TextAlignment::Left;
        case 1:
            return TextAlignment::Center;
        default:
            return TextAlignment::Right;
    }
}

// Scale of the object's own units on screen, per axis.
glm::vec2 ScreenScale(const RectTransform& rt) {
    // The first two columns are where the unit x and y axes land on screen, so their lengths give
    // the scale even when the object is rotated.
    const glm::mat4 m = rt.localToScreenMatrix();
    return {glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1]))};
}

bool FillText(UiDrawCommand& command, const Text& text, const RectTransform& rt) {
    // The parsed text is tested because a string of nothing but tags is not empty yet shows
    // nothing.
    if (text.fontSize <= 0 || text.GetParsedText().empty()) return false;
    const glm::vec2 scale = ScreenScale(rt);
    command.kind = UiDrawCommand::Kind::Text;
    command.text = text.text;
    command.richText = text.richText;
    command.fontSize = static_cast<float>(text.fontSize) * scale.y;
    command.wrapWidth = text.WrapWidth() * scale.x;
    command.alignment = text.alignment;
    command.horizontalAlignment = HorizontalOf(text.alignment);
    // Measured with the same pixel size and wrap width the command carries, so the height belongs
    // to the block being placed.
    const float blockHeight =
        TextMetrics::Current().Measure(text.text, command.fontSize, text.richText, command.wrapWidth).y;
    const ScreenRect& r = command.rect;
    command.anchor.x = r.min.x + r.Size().x * HorizontalFraction(text.alignment);
    // Screen y grows upwards, so the offset is taken down from the top edge. With y from 100 to
    // 200, a block 40 high and a middle alignment, the anchor is 200 - 60 * 0.5 = 170 and the
    // block spans 130 to 170. A block taller than the rectangle makes the free space negative, and
    // a lower alignment then lets it stick out at the top.
    command.anchor.y = r.max.y - (r.Size().y - blockHeight) * VerticalFractionFromTop(text.alignment);
    return true;
}

// The outline copies go before the text itself, so the text is drawn over them.
void AddOutline(std::vector<UiDrawCommand>& out, const UiDrawCommand& text, const Outline& outline,
                const Text& label, const RectTransform& rt) {
    const glm::vec2 d = outline.effectDistance * ScreenScale(rt);
    UiDrawCommand copy = text;
    // Tags are stripped and rich text is turned off so that a colour tag cannot override the
    // effect colour in the copies.
    copy.text = label.GetParsedText();
    copy.richText = false;
    copy.color = outline.effectColor;
    copy.outline = true;
    // The copy keeps the group alpha, so the outline fades with its canvas group, but the widget's
    // tint is gone with the replaced colour.
    if (!(copy.FinalColor().w > 0.0f)) return;
    for (const glm::vec2 direction :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        copy.anchor = text.anchor + direction * d;
        out.push_back(copy);
    }
}

}  // namespace

std::vector<glm::vec2> UiDrawCommand::FillPolygon() const {
    if (kind != Kind::Rect || !HasArea(drawRect)) return {};
    const ScreenRect& r = drawRect;
    if (imageType != Image::Type::Filled || fillMethod != Image::FillMethod::Radial360)
        return {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    if (fillAmount <= 0.0f) return {};
    // Angles are taken in the unit square the rectangle is stretched from, so the corners sit at
    // 45 degrees and a quarter of the fill is a quarter of the area whatever the aspect.
    const glm::vec2 centre = (r.min + r.max) * 0.5f, half = (r.max - r.min) * 0.5f;
    auto edgePoint = [&](float degrees) {
        const float rad = glm::radians(degrees);
        const glm::vec2 d(std::cos(rad), std::sin(rad));
        // Dividing by the larger component pushes the point from the unit circle out to the unit
        // square: 45 degrees becomes (1, 1), the top-right corner.
        return centre + half * (d / std::max(std::abs(d.x), std::abs(d.y)));
    };
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const float end = start + direction * 360.0f * std::min(fillAmount, 1.0f);
    std::vector<glm::vec2> points{centre, edgePoint(start)};
    // Finds the first corner past the start in the sweep's direction. A clockwise quarter from the
    // bottom starts at -90 and ends at -180; floor(-1.5) = -2 gives the corner at -135, so the
    // points are centre, bottom middle, bottom-left corner and left middle.
    float corner = 45.0f + 90.0f * (direction > 0 ? std::ceil((start - 45.0f) / 90.0f)
                                                  : std::floor((start - 45.0f) / 90.0f));
    // The comparison is strict because an end that falls exactly on a corner is added after the
    // loop and would otherwise appear twice.
    for (; direction > 0 ? corner < end : corner > end; corner += direction * 90.0f)
        points.push_back(edgePoint(corner));
    points.push_back(edgePoint(end));
    return points;
}

UiDrawList UiDrawList::Build() {
    UiDrawList list;
    std::unordered_map<const Graphic*, glm::vec4> tints;
    // Tints are collected before the walk because a widget can name a target graphic on another
    // object, which the walk may reach before the widget itself.
    for (const Selectable* widget : World::FindObjectsOfType<Selectable>()) {
        if (!widget->enabled()) continue;
        if (const Graphic* target = widget->TargetGraphic()) {
            // Widgets that share a target multiply their tints, starting from white.
            auto [it, added] = tints.try_emplace(target, glm::vec4(1.0f));
            it->second *= widget->CurrentTint();
        }
    }

    for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        CanvasTraversal::Walk(*canvas, [&](GameObject& object, const UiNodeState& state) {
            for (const auto& component : object.components()) {
                const auto* graphic = ComponentCast<const Graphic>(component.get());
                if (!graphic || !graphic->enabled()) continue;
                const RectTransform* rt = graphic->rectTransform();
                if (!rt) continue;
                UiDrawCommand command;
                command.object = &object;
                command.canvasSortingOrder = canvas->sortingOrder;
                command.rect = rt->GetScreenRect();
                if (!HasArea(command.rect)) continue;
                const auto tint = tints.find(graphic);
                command.color = graphic->color * (tint != tints.end() ? tint->second : glm::vec4(1.0f));
                command.alpha = state.alpha;
                // Written as a negated test so that a NaN alpha is dropped as well.
                if (!(command.FinalColor().w > 0.0f)) continue;
                command.clipped = state.clipped;
                command.clip = state.clip;
                if (state.clipped && !HasArea(CanvasTraversal::Intersect(state.clip, command.rect))) continue;

                if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                    command.sprite = image->sprite;
                    command.imageType = image->imageType;
                    command.fillMethod = image->fillMethod;
                    command.fillAmount = image->EffectiveFill();
                    command.fillOrigin = image->EffectiveFillOrigin();
                    command.fillClockwise = image->fillClockwise;
                    if (!(command.fillAmount > 0.0f)) continue;
                    ApplyLinearFill(command);
                } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                    if (!FillText(command, *text, *rt)) continue;
                    if (const auto* outline = object.GetComponent<Outline>(); outline && outline->enabled())
                        AddOutline(list.commands, command, *outline, *text, *rt);
                } else {
                    continue;
                }
                list.commands.push_back(std::move(command));
            }
        });
    }
    return list;
}

// Outline copies carry the same object and come before the label's own command, so without the
// check they would be found first. The result points into `commands` and is valid only until that
// vector changes.
const UiDrawCommand* UiDrawList::Find(const GameObject* object) const {
    for (const UiDrawCommand& command : commands)
        if (command.object.get() == object && !command.outline) return &command;
    return nullptr;
}

}  // namespace td::engine
