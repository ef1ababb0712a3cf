#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace td::engine {

class RectTransform;

// Sizes its own object to what its content asks for (its text, or its layout group's row): a
// label that grows with its text, a panel that grows with its row of buttons. Width is fitted
// first, so a wrapped text's height is measured at the fitted width.
class ContentSizeFitter final : public ComponentT<ContentSizeFitter> {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    static void Fields(FieldList<ContentSizeFitter>& f);

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Resizes the object now; the layout pass calls it before placing the object.
    void SetLayout();
    // The same where the caller knows the parent's rect and the object's RectTransform.
    void SetLayout(RectTransform& own, const UiRect& parentRect);
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");
