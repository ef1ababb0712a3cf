#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/ScreenClass.h"

namespace td {

namespace engine {
class Canvas;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

// Base of the components that lay a part of the interface out for the screen it is shown on.
// On a Canvas's object it also gives the canvas the interface's reference width every frame (so
// one interface unit is one CSS pixel on a touch screen, see ScreenClass.h). When the screen
// class or the room it has changes, it puts back the scene's own placement and lets the
// subclass arrange the layout of the screen class. The desktop keeps the scene's placement: a
// subclass arranges only what a touch screen needs.
class ClassLayout : public engine::ComponentT<ClassLayout> {
  public:
    ScreenClass arranged = ScreenClass::Desktop;  // run-time: the class of the last arrangement

    void OnEnable() override;
    void Update() override;
    // Before the other scripts read rectangles, after the event system's pass.
    int ExecutionOrder() const override { return -100; }

    // Lays out for the present screen now (tests, and after a resize).
    void Refresh();

  protected:
    // Called with the scene's placement restored (for the desktop, that is its whole layout);
    // `room` is what Room answered.
    virtual void Arrange(ScreenClass, glm::vec2) {}
    // The size the layout depends on: the canvas's, in its units, unless a subclass says.
    virtual glm::vec2 Room() const;

    // Arranges again at the next frame (the parts to arrange have changed).
    void Invalidate() { first_ = true; }

    // An object below this one by its path of names ("TowerPanel/Name"); null with a warning
    // naming the path when it is missing.
    engine::GameObject* FindPath(std::string_view path) const;
    // The same without the warning, for a part that may be missing.
    engine::GameObject* FindPathQuiet(std::string_view path) const;
    engine::RectTransform* RectAt(std::string_view path) const;
    engine::RectTransform* RectAtQuiet(std::string_view path) const;

    // Moves a rectangle, first remembering where the scene put it.
    void Place(engine::RectTransform* rect, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
               glm::vec2 size);
    void Place(std::string_view path, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
    // The same for a part the scene may not have (one another part of the game adds).
    void PlaceIfThere(std::string_view path, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                      glm::vec2 size);
    // The same with the rectangle stretched between two anchors.
    void Stretch(engine::RectTransform* rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                 glm::vec2 position, glm::vec2 sizeDelta);
    // Only the position, or only the size, keeping the rest.
    void Move(engine::RectTransform* rect, glm::vec2 position);
    void Resize(engine::RectTransform* rect, glm::vec2 size);
    // Switches a component (a layout group) on or off, first remembering its setting.
    void Enable(engine::Component* component, bool on);
    // Gives an image full opacity (a sheet over other controls), first remembering its colour.
    void MakeOpaque(engine::Image* image);

  private:
    struct Saved {
        engine::Ref<engine::RectTransform> rect;
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, position{0.0f}, size{0.0f};
    };
    struct SavedSwitch {
        engine::Ref<engine::Component> component;
        bool enabled = true;
    };
    struct SavedColour {
        engine::Ref<engine::Image> image;
        glm::vec4 colour{1.0f};
    };
    void FollowReferenceWidth();
    void Remember(engine::RectTransform* rect);
    void Restore();

    std::vector<Saved> saved_;
    float sceneWidth_ = 0.0f;  // the canvas's own reference width
    std::vector<SavedSwitch> switches_;
    std::vector<SavedColour> colours_;
    glm::vec2 arrangedRoom_{-1.0f};
    bool first_ = true;
};

}  // namespace td
