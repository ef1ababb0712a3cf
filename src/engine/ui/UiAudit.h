#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawTypes.h"
#include "engine/scene/Ref.h"

namespace td::engine {

class GameObject;

// What the player sees of the interface this frame, for checking a layout: the controls a
// finger could tap and the texts to read, in screen pixels. Built from the draw list, so it
// holds only what is drawn (shown, not faded out, not clipped away) and at least partly on the
// screen, after the last layout.
struct UiAudit {
    struct Control {
        Ref<GameObject> object;
        std::string name;
        ScreenRect rect;  // the part inside its masks
        bool interactable = true;
        bool covered = false;   // something else catches a tap at its centre (a modal panel)
        bool tappable = false;  // not covered, and the centre is on the screen
    };
    struct Label {
        Ref<GameObject> object;
        std::string text;        // as the player reads it, without tags
        float fontSize = 0.0f;   // pixels (the em size, as a browser's font-size)
        ScreenRect rect;         // the label's own rectangle
        glm::vec2 needed{0.0f};  // pixels the text takes when laid out in the rectangle
        bool clipped = false;    // a mask cuts into it
        bool covered = false;    // something nearly opaque is drawn over its centre (a panel, a card)
    };

    std::vector<Control> controls;  // every drawn Button, in drawing order
    std::vector<Label> labels;      // every drawn Text, in drawing order

    static UiAudit Take();

    // Whether a tap at the screen point lands on the object or on something inside it.
    static bool TapReaches(const GameObject& object, glm::vec2 point);
    // The same wherever the point is, on the screen or off it.
    static bool HitReaches(const GameObject& object, glm::vec2 point);
};

}  // namespace td::engine
