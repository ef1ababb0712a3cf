/*
 * Registers the image's data fields and turns raw fill settings into usable ones. Out-of-range
 * values stay stored as they are; EffectiveFill and EffectiveFillOrigin correct them on each call,
 * while Awake only logs a bad origin.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void Image::Fields(FieldList<Image>& f) {
    f.Add("sprite", &Image::sprite);
    f.Add("imageType", &Image::imageType);
    f.Add("fillMethod", &Image::fillMethod);
    f.Add("fillAmount", &Image::fillAmount);
    f.Add("fillOrigin", &Image::fillOrigin);
    f.Add("fillClockwise", &Image::fillClockwise);
}
TD_REGISTER_COMPONENT(Image);

namespace {
// A radial fill can start from four sides, a linear one from two ends.
int OriginCount(Image::FillMethod method) {
    return method == Image::FillMethod::Radial360 ? 4 : 2;
}
}  // namespace

float Image::EffectiveFill() const {
    if (imageType != Type::Filled) return 1.0f;
    return fillAmount >= 0.0f ? std::min(fillAmount, 1.0f) : 0.0f;  // NaN counts as empty
}

int Image::EffectiveFillOrigin() const {
    // Falls back to 0 instead of the nearest valid value: origin 3 becomes 0, not 1, for a
    // Horizontal fill.
    return fillOrigin >= 0 && fillOrigin < OriginCount(fillMethod) ? fillOrigin : 0;
}

void Image::Awake() {
    Graphic::Awake();
    if (imageType == Type::Filled && (fillOrigin < 0 || fillOrigin >= OriginCount(fillMethod)))
        Log::Warning("UI: Image on '" + gameObject()->name + "' has fillOrigin " +
                     std::to_string(fillOrigin) + ", outside 0.." +
                     std::to_string(OriginCount(fillMethod) - 1) + "; using 0");
}

}  // namespace td::engine
