#include "engine/ui/UiParts.h"

#include <deque>
#include <vector>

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

struct Entry {
    std::uint32_t generation = 0;  // of the object; slot generations start at 1, so 0 is empty
    std::size_t count = 0;
    const Component* last = nullptr;
    std::uint32_t lastIndex = 0, lastGeneration = 0;
    UiParts parts;
};

// Entries in the order objects were first asked for (near the order of the walks that ask), and
// where each object's entry is, by its slot index (0: none). Slots are never given back to the
// system and their generations only grow, so an entry can never pass for another object's.
struct Table {
    std::deque<Entry> entries{Entry{}};  // a deque: callers keep references while more are added
    std::vector<std::uint32_t> bySlot;
};

Table& TheTable() {
    static auto* table = new Table();
    return *table;
}

UiParts Find(const GameObject& object) {
    UiParts p;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        const void* key = c->TypeKey();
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
            if (p.canvasGroupCount < UiParts::kKept)
                p.canvasGroups[p.canvasGroupCount++] = static_cast<CanvasGroup*>(c);
            else
                p.complete = false;
        }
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
    Table& table = TheTable();
    const std::uint32_t slot = object.SlotIndex();
    if (slot >= table.bySlot.size()) table.bySlot.resize(slot + 1 + slot / 2, 0);
    std::uint32_t& at = table.bySlot[slot];
    if (at == 0) {
        at = static_cast<std::uint32_t>(table.entries.size());
        table.entries.emplace_back();
    }
    Entry& e = table.entries[at];
    const auto& components = object.components();
    const Component* last = components.empty() ? nullptr : components.back().get();
    // The last entry alive and still last, and as many entries: nothing was added (an addition
    // goes to the end) and nothing removed.
    if (e.generation == object.SlotGeneration() && e.count == components.size() && e.last == last &&
        (!last || Object::FromSlot(e.lastIndex, e.lastGeneration) == last))
        return e.parts;
    e.generation = object.SlotGeneration();
    e.count = components.size();
    e.last = last;
    e.lastIndex = last ? last->SlotIndex() : 0;
    e.lastGeneration = last ? last->SlotGeneration() : 0;
    e.parts = Find(object);
    return e.parts;
}

}  // namespace td::engine
