#pragma once

#include <glm/vec2.hpp>

#include "engine/data/Reflection.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace td {

// Where one interface object goes in a layout of MenuLayout: its rectangle's anchors, pivot,
// position and size, and a uniform scale (1 = its own size).
struct LayoutPlacement {
    static void Fields(engine::FieldList<LayoutPlacement>& f);

    engine::Ref<engine::RectTransform> target;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    float scale = 1.0f;

    // The placement `rect` has now.
    static LayoutPlacement Of(engine::RectTransform& rect);
    void Apply() const;
};

}  // namespace td
