/*
 * Finds the interface components of an object and keeps the result in that object's cache slot, so
 * a repeated query costs one version comparison. UiParts::Of decides whether the stored answer
 * still holds, and Find does the walk over the components when it does not. A refresh overwrites
 * the same entry in place, so a reference obtained earlier then shows the new contents.
 */
#include "engine/ui/UiParts.h"

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace td::engine {
namespace {

struct Entry final : GameObject::Cache {
    std::uint32_t version = 0;
    UiParts parts;
};

UiParts Find(const GameObject& object) {
    UiParts p;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (!c) continue;  // an object being destroyed lets go of its components one by one
        const void* key = c->TypeKey();
        // Each key comparison matches one exact type, and the null test keeps the first component
        // of a kind when an object has several.
        if (key == &kComponentTypeKey<RectTransform>) {
            if (!p.rect) p.rect = static_cast<RectTransform*>(c);
        } else if (key == &kComponentTypeKey<Canvas>) {
            if (!p.canvas) p.canvas = static_cast<Canvas*>(c);
        } else if (key == &kComponentTypeKey<Slider>) {
            if (!p.slider) p.slider = static_cast<Slider*>(c);
        } else if (key == &kComponentTypeKey<HorizontalLayoutGroup>) {
            if (!p.group) p.group = static_cast<HorizontalLayoutGroup*>(c);
        } else if (key == &kComponentTypeKey<ContentSizeFitter>) {
            if (!p.fitter) p.fitter = static_cast<ContentSizeFitter*>(c);
        } else if (key == &kComponentTypeKey<RectMask>) {
            if (!p.mask) p.mask = static_cast<RectMask*>(c);
        } else if (key == &kComponentTypeKey<LayoutElement>) {
            if (!p.element) p.element = static_cast<LayoutElement*>(c);
        } else if (key == &kComponentTypeKey<Text>) {
            if (!p.text) p.text = static_cast<Text*>(c);
        } else if (key == &kComponentTypeKey<CanvasGroup>) {
            // With kKept at 4, a fifth group is not stored: the count stays at 4 and `complete`
            // turns false.
            if (p.canvasGroupCount < UiParts::kKept)
                p.canvasGroups[p.canvasGroupCount++] = static_cast<CanvasGroup*>(c);
            else
                p.complete = false;
        }
        // Tested outside the chain above, so a component already matched by its key can be
        // recorded as a graphic too.
        if (Graphic* graphic = ComponentCast<Graphic>(c)) {
            if (p.graphicCount < UiParts::kKept)
                p.graphics[p.graphicCount++] = graphic;
            else
                p.complete = false;
        }
    }
    return p;
}

}  // namespace

const UiParts& UiParts::Of(const GameObject& object) {
    // The interface is the only keeper of an object's cache.
    auto* e = static_cast<Entry*>(object.cache());
    if (e && e->version == object.componentsVersion()) return e->parts;
    if (!e) {
        auto made = std::make_unique<Entry>();
        // The raw pointer is taken before the move, which leaves `made` null. A new entry goes
        // straight on to be filled, so its initial version of 0 is never compared here.
        e = made.get();
        object.SetCache(std::move(made));
    }
    e->version = object.componentsVersion();
    e->parts = Find(object);
    return e->parts;
}

}  // namespace td::engine
