/*
 * Picks the first layout that matches the current screen, sets the canvas scaling to suit it, and
 * moves objects when the choice changes. Awake has to come first: it records the scene's own
 * reference resolution and the placement of the objects that layouts move, and Refresh does
 * nothing until that is done. A switch puts the recorded placements back and then applies the
 * chosen layout on top, so layouts need not list the same objects.
 */
#include "frontend/MenuLayout.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace td {

TD_REGISTER_COMPONENT(MenuLayout);

void LayoutPlacement::Fields(engine::FieldList<LayoutPlacement>& f) {
    f.Add("target", &LayoutPlacement::target);
    f.Add("anchorMin", &LayoutPlacement::anchorMin);
    f.Add("anchorMax", &LayoutPlacement::anchorMax);
    f.Add("pivot", &LayoutPlacement::pivot);
    f.Add("anchoredPosition", &LayoutPlacement::anchoredPosition);
    f.Add("sizeDelta", &LayoutPlacement::sizeDelta);
    f.Add("scale", &LayoutPlacement::scale);
}

// The scale is taken from x alone and Apply writes it to both x and y, with z set to 1. An object
// that a layout moves therefore needs equal x and y scales in the scene to come back unchanged.
LayoutPlacement LayoutPlacement::Of(engine::RectTransform& rect) {
    LayoutPlacement placement;
    placement.target = &rect;
    placement.anchorMin = rect.anchorMin;
    placement.anchorMax = rect.anchorMax;
    placement.pivot = rect.pivot;
    placement.anchoredPosition = rect.anchoredPosition();
    placement.sizeDelta = rect.sizeDelta;
    placement.scale = rect.transform()->localScale.x;
    return placement;
}

void LayoutPlacement::Apply() const {
    engine::RectTransform* rect = target.get();
    if (!rect) return;
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = sizeDelta;
    rect->SetAnchoredPosition(anchoredPosition);
    rect->transform()->localScale = {scale, scale, 1.0f};
}

void ScreenLayout::Fields(engine::FieldList<ScreenLayout>& f) {
    f.Add("screenClasses", &ScreenLayout::screenClasses);
    f.Add("minAspect", &ScreenLayout::minAspect);
    f.Add("maxAspect", &ScreenLayout::maxAspect);
    f.Add("referenceResolution", &ScreenLayout::referenceResolution);
    f.Add("placements", &ScreenLayout::placements);
}

// Screen classes, when given, decide alone and the aspect range is ignored. Otherwise width /
// height must lie within the range, both ends included; a 1080 x 1920 screen gives 0.5625.
bool ScreenLayout::Fits(const ScreenShape& shape) const {
    if (!screenClasses.empty())
        return std::find(screenClasses.begin(), screenClasses.end(), ClassifyScreen(shape)) !=
               screenClasses.end();
    // The lower bound of 1 keeps a zero height from dividing by zero.
    const float aspect = shape.pixels.x / std::max(shape.pixels.y, 1.0f);
    return aspect >= minAspect && aspect <= maxAspect;
}

void MenuLayout::Fields(engine::FieldList<MenuLayout>& f) {
    f.Add("layouts", &MenuLayout::layouts);
    f.Add("fitInside", &MenuLayout::fitInside);
}

void MenuLayout::Awake() {
    auto* canvas = gameObject()->GetComponent<engine::Canvas>();
    if (!canvas) {
        engine::Log::Warning("FRONTEND: MenuLayout on '" + gameObject()->name +
                             "' needs a Canvas on its object");
        return;
    }
    // Must be read before the first Refresh, which overwrites the canvas's value.
    wideReference_ = canvas->referenceResolution;
    for (const ScreenLayout& layout : layouts) Remember(layout);
    captured_ = true;
    Refresh();
}

// Records an object once, however many layouts move it. Awake calls this for all layouts before
// anything is applied, so the records hold the scene's own values.
void MenuLayout::Remember(const ScreenLayout& layout) {
    for (const LayoutPlacement& placement : layout.placements) {
        engine::RectTransform* rect = placement.target.get();
        if (!rect) continue;
        const bool known = std::any_of(wide_.begin(), wide_.end(),
                                       [&](const LayoutPlacement& p) { return p.target.get() == rect; });
        if (!known) wide_.push_back(LayoutPlacement::Of(*rect));
    }
}

void MenuLayout::Update() {
    Refresh();
}

void MenuLayout::Refresh() {
    auto* canvas = gameObject()->GetComponent<engine::Canvas>();
    if (!canvas || !captured_) return;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    const ScreenShape shape = ScreenShape::Current();
    int chosen = -1;
    // Stops at the first fit, so the order of layouts is their priority.
    for (std::size_t i = 0; i < layouts.size() && chosen < 0; ++i)
        if (layouts[i].Fits(shape)) chosen = static_cast<int>(i);

    const ScreenLayout* layout = chosen < 0 ? nullptr : &layouts[static_cast<std::size_t>(chosen)];
    glm::vec2 reference = layout ? layout->referenceResolution : wideReference_;
    if (layout && !layout->screenClasses.empty()) {
        // One unit a CSS pixel: the placements say how big things are on the glass.
        reference = {ReferenceWidthFor(shape, reference.x), reference.y};
        canvas->referenceResolution = reference;
        canvas->matchWidthOrHeight = 0.0f;
    } else {
        canvas->referenceResolution = reference;
    }
    // A layout chosen by screen class is left out, because it has just fixed the match to width
    // above.
    if (fitInside && !(layout && !layout->screenClasses.empty())) {
        const float screenAspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
        // 1 matches height and 0 matches width. With a 1366 x 768 reference (about 1.78), a 2400 x
        // 1080 screen (about 2.22) matches height and a 1024 x 768 one (about 1.33) matches width.
        canvas->matchWidthOrHeight = screenAspect > reference.x / reference.y ? 1.0f : 0.0f;
    }
    // The scaling above is redone on each call because a resize can change it within the same
    // layout. Placements are written only on a switch, so changes other code makes to these
    // objects last until then.
    if (chosen == activeLayout) return;
    for (const LayoutPlacement& placement : wide_) placement.Apply();
    if (chosen >= 0)
        for (const LayoutPlacement& placement : layouts[static_cast<std::size_t>(chosen)].placements)
            placement.Apply();
    activeLayout = chosen;
}

}  // namespace td
