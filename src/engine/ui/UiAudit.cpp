#include "engine/ui/UiAudit.h"

#include <unordered_map>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"

namespace td::engine {
namespace {

bool HasArea(const ScreenRect& r) {
    return r.max.x > r.min.x && r.max.y > r.min.y;
}

// Wholly off the screen: drawn, but nobody sees it (the pages of a carousel either side).
bool OffScreen(const ScreenRect& r) {
    return r.max.x <= 0 || r.max.y <= 0 || r.min.x >= static_cast<float>(Screen::width()) ||
           r.min.y >= static_cast<float>(Screen::height());
}

// The drawn part of an object: its commands and those of everything inside it.
struct Drawn {
    bool any = false;
    bool clipped = false;
    ScreenRect clip;
};

}  // namespace

bool UiAudit::TapReaches(const GameObject& object, glm::vec2 point) {
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(Screen::width()) ||
        point.y >= static_cast<float>(Screen::height()))
        return false;
    return HitReaches(object, point);
}

bool UiAudit::HitReaches(const GameObject& object, glm::vec2 point) {
    const GameObject* hit = EventSystem::Raycast(point);
    if (!hit) return false;
    const Transform* t = hit->transform();
    return t == object.transform() || t->IsChildOf(object.transform());
}

UiAudit UiAudit::Take() {
    UiAudit audit;
    const UiDrawList list = UiDrawList::Build();
    std::unordered_map<const GameObject*, Drawn> drawn;
    std::vector<std::size_t> labelCommands;  // the draw command of each label
    for (std::size_t index = 0; index < list.commands.size(); ++index) {
        const UiDrawCommand& command = list.commands[index];
        const GameObject* object = command.object.get();
        if (!object) continue;
        // A control counts as drawn when its own graphic or one inside it is; the clip that
        // matters is the one on the control's own graphic, or failing that the first found.
        for (const Transform* t = object->transform(); t; t = t->parent()) {
            Drawn& d = drawn[t->gameObject()];
            if (!d.any || t == object->transform()) d = {true, command.clipped, command.clip};
        }
        // An outline's copies are the same text again, not more to read.
        if (command.kind != UiDrawCommand::Kind::Text || command.outline || OffScreen(command.rect)) continue;
        const auto* text = object->GetComponent<Text>();
        if (!text) continue;
        Label label;
        label.object = const_cast<GameObject*>(object);
        label.text = text->GetParsedText();
        label.fontSize = command.fontSize;
        label.rect = command.rect;
        label.needed = TextMetrics::Current().Measure(command.text, command.fontSize, command.richText,
                                                      command.wrapWidth);
        if (command.clipped) {
            const ScreenRect inside = CanvasTraversal::Intersect(command.clip, command.rect);
            label.clipped = inside.min != command.rect.min || inside.max != command.rect.max;
        }
        audit.labels.push_back(std::move(label));
        labelCommands.push_back(index);
    }
    // A label is covered when something nearly opaque is drawn after it over its centre (a panel
    // or a card on top), not a part of what it lies on.
    for (std::size_t k = 0; k < audit.labels.size(); ++k) {
        const UiDrawCommand& text = list.commands[labelCommands[k]];
        const glm::vec2 centre = (text.rect.min + text.rect.max) * 0.5f;
        const Transform* own = text.object.get() ? text.object->transform() : nullptr;
        for (std::size_t j = labelCommands[k] + 1; j < list.commands.size() && own; ++j) {
            const UiDrawCommand& over = list.commands[j];
            if (over.kind != UiDrawCommand::Kind::Rect || over.FinalColor().w < 0.85f ||
                !over.rect.Contains(centre))
                continue;
            if (over.object.get() && own->IsChildOf(over.object->transform())) continue;
            audit.labels[k].covered = true;
            break;
        }
    }
    for (Button* button : World::FindObjectsOfType<Button>()) {
        GameObject* object = button->gameObject();
        const auto found = drawn.find(object);
        if (found == drawn.end() || !object->activeInHierarchy()) continue;
        const auto* rt = object->GetComponent<RectTransform>();
        if (!rt) continue;
        Control control;
        control.object = object;
        control.name = object->name;
        control.rect = rt->GetScreenRect();
        if (found->second.clipped)
            control.rect = CanvasTraversal::Intersect(found->second.clip, control.rect);
        if (!HasArea(control.rect) || OffScreen(control.rect)) continue;
        control.interactable = button->IsInteractable();
        const glm::vec2 centre = (control.rect.min + control.rect.max) * 0.5f;
        control.covered = !HitReaches(*object, centre);
        control.tappable = !control.covered && TapReaches(*object, centre);
        audit.controls.push_back(std::move(control));
    }
    return audit;
}

}  // namespace td::engine
