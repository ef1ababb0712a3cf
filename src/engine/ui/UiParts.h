#pragma once

#include <array>
#include <cstdint>

namespace td::engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class GameObject;
class Graphic;
class HorizontalLayoutGroup;
class LayoutElement;
class RectMask;
class RectTransform;
class Slider;
class Text;

// The interface components of one object. The layout pass, the hit tests and every rect query
// ask for them each frame, and looking through an object's components reads every one of them;
// what was found is kept with the object until its list of components changes.
struct UiParts {
    static constexpr int kKept = 4;

    // The first of each kind, in component order.
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Slider* slider = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    RectMask* mask = nullptr;
    LayoutElement* element = nullptr;
    Text* text = nullptr;
    // Every one, in component order; `complete` is false when there were more than kKept of
    // either, and a caller then looks through the components itself.
    std::array<CanvasGroup*, kKept> canvasGroups{};
    std::array<Graphic*, kKept> graphics{};
    int canvasGroupCount = 0;
    int graphicCount = 0;
    bool complete = true;

    // Valid until the object's components change.
    static const UiParts& Of(const GameObject& object);
};

}  // namespace td::engine
