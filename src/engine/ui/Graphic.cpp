/*
 * Exposes the tint and pointer flag that drawable components share and finds the rectangle they
 * cover on the same object. A missing rectangle only logs a warning on Awake, so callers of
 * rectTransform() must handle null.
 */
#include "engine/ui/Graphic.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace td::engine {

void Graphic::Fields(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color);
    f.Add("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    if (!rectTransform())
        Log::Warning(std::string("UI: ") + TypeName() + " on '" + gameObject()->name +
                     "' has no RectTransform; it is neither drawn nor hit");
}

}  // namespace td::engine
