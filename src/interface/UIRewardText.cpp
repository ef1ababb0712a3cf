/*
 * Shows rising reward labels from a pool of cloned text objects. ShowReward takes a free label per
 * paid resource, sets its text, colour and starting height, and activates it; LateUpdate then
 * ages, moves and finally deactivates it. An object's active flag is what marks a label as in use,
 * and active_ has to match the number of active labels, because LateUpdate does no work when it is
 * 0.
 */
#include "interface/UIRewardText.h"

#include <algorithm>

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/OverlayPlacement.h"
#include "interface/RscIcons.h"
#include "interface/UI.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UIRewardText);

namespace {
constexpr int kStartCount = 8;
}

void UIRewardText::Fields(FieldList<UIRewardText>& f) {
    f.Add("itemTemplate", &UIRewardText::itemTemplate);
    f.Add("duration", &UIRewardText::duration);
    f.Add("riseUnits", &UIRewardText::riseUnits);
    f.Add("lineSpacing", &UIRewardText::lineSpacing);
}

void UIRewardText::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIRewardText::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIRewardText::Start() {
    GameObject* templ = itemTemplate.get();
    if (!templ) {
        Log::Warning("INTERFACE: UIRewardText has no itemTemplate; rewards are not shown");
        return;
    }
    // The template is only a source for copies and is never shown itself.
    templ->SetActive(false);
    items.reserve(kStartCount);
    while (static_cast<int>(items.size()) < kStartCount) AddItem();
}

// Reuses the first inactive label and grows the pool when all are up. The pointer is good only
// until the next AddItem, whose push_back may move the items.
UIRewardText::Item* UIRewardText::FreeItem() {
    for (Item& item : items)
        if (item.obj.get() && !item.obj->activeSelf()) return &item;
    return AddItem();
}

UIRewardText::Item* UIRewardText::AddItem() {
    GameObject* templ = itemTemplate.get();
    if (!templ) return nullptr;
    Item item;
    GameObject* copy = UI::Clone(templ, templ->name + std::to_string(items.size() + 1));
    item.obj = copy;
    item.rectT = copy->GetComponent<RectTransform>();
    item.label = copy->GetComponent<Text>();
    item.group = copy->GetComponent<CanvasGroup>();
    // Place fades through the group's alpha, so a template without a CanvasGroup gets one on each
    // copy.
    if (!item.group.get()) item.group = copy->AddComponent<CanvasGroup>();
    copy->SetActive(false);
    items.push_back(item);
    return &items.back();
}

void UIRewardText::ShowReward(const std::vector<int>& paid, const glm::vec3& world) {
    UIRewardText* self = instance.get();
    if (!self || !self->itemTemplate.get()) return;
    int line = 0;
    for (std::size_t i = 0; i < paid.size(); ++i) {
        if (paid[i] == 0) continue;
        Item* item = self->FreeItem();
        if (!item || !item->label.get()) return;
        Text* label = item->label.get();
        // Only positive amounts need a sign added; to_string already writes the minus of a
        // negative one.
        label->text = (paid[i] > 0 ? "+" : "") + std::to_string(paid[i]);
        label->color = RscIcons::ColorFor(static_cast<int>(i));
        item->world = world;
        // Counts shown lines, not resources: {5, 0, 3} with a spacing of 20 gives "+5" at lift 0
        // and "+3" at 20, coloured for resources 0 and 2.
        item->lift = static_cast<float>(line++) * self->lineSpacing;
        item->age = 0;
        item->obj->SetActive(true);
        self->active_ += 1;
        // Placed at once, so a reused label does not appear at its last position with its faded
        // alpha.
        self->Place(*item);
    }
}

void UIRewardText::Place(Item& item) {
    // The fraction of life passed, from 0 to 1; a duration of 0 or less counts as finished and
    // avoids the division.
    const float f = duration > 0 ? std::clamp(item.age / duration, 0.0f, 1.0f) : 1.0f;
    PlaceOverWorldPoint(item.rectT.get(), item.world, glm::vec3(0.0f, item.lift + riseUnits * f, 0.0f));
    // Full alpha for the first half, then a straight fall to 0: f = 0.75 gives 2 * 0.25 = 0.5.
    if (CanvasGroup* group = item.group.get()) group->alpha = f < 0.5f ? 1.0f : 2.0f * (1.0f - f);
}

void UIRewardText::LateUpdate() {
    if (active_ == 0) return;
    const float dt = Time::unscaledDeltaTime();
    for (Item& item : items) {
        GameObject* obj = item.obj.get();
        if (!obj || !obj->activeSelf()) continue;
        item.age += dt;
        if (item.age >= duration) {
            // Deactivating returns the label to the pool, and the count drops with it so that
            // LateUpdate can go idle again.
            obj->SetActive(false);
            active_ -= 1;
            continue;
        }
        Place(item);
    }
}

TD_PROCESS_RESET(ResetUIRewardText) {
    // Emptying the static reference makes ShowReward do nothing until a component claims it again.
    UIRewardText::instance = {};
}

}  // namespace td
