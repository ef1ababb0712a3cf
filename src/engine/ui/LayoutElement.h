#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace td::engine {

class GameObject;

// How much room an object asks of the layout group that arranges it. Negative values are unset:
// the object's text (or its own layout group) decides, otherwise 0. ignoreLayout takes the
// object out of its parent's layout altogether.
class LayoutElement final : public ComponentT<LayoutElement> {
  public:
    static void Fields(FieldList<LayoutElement>& f);

    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    // The sizes an object asks for along an axis (0 = width, 1 = height), in its own units.
    // preferred is never below min.
    struct Sizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    static Sizes Measure(const GameObject* object, int axis);
    // The same where the caller knows the object's rect (a row's children are measured in it).
    static Sizes Measure(const GameObject* object, int axis, const UiRect& ownRect);
    static bool IgnoresLayout(const GameObject* object);

  private:
    static Sizes Measure(const GameObject* object, int axis, const UiRect* ownRect);
};

}  // namespace td::engine
