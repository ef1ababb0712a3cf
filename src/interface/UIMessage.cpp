/*
 * Shows short popup messages from a pool of text objects, several at a time if need be. A message
 * arrives through the hub's event or the static call, takes the first item whose object is
 * inactive, and runs a routine that fades it in, pulses its size, holds it and fades it out. An
 * item's active state is the only mark of whether it is in use. All timing is in real time, so
 * messages also play while the game clock is stopped.
 */
#include "interface/UIMessage.h"

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UI.h"

namespace td {

using namespace engine;

void UIMessage::Fields(FieldList<UIMessage>& f) {
    f.Add("scale", &UIMessage::scale);
    f.Add("scaleZoomed", &UIMessage::scaleZoomed);
    f.Add("messageObj", &UIMessage::messageObj);
}

void UIMessage::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIMessage::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIMessage::OnEnable() {
    popupSub =
        Subscription(Vorn::onPopupMessageE,
                     Vorn::onPopupMessageE.Subscribe([this](const std::string& msg) { ShowMessage(msg); }));
}

void UIMessage::OnDisable() {
    popupSub.Release();
}

void UIMessage::Start() {
    // Messages never take clicks meant for the map or the buttons below them.
    CanvasGroup::Of(gameObject())->LetThrough(1);
    if (!messageObj.get()) {
        Log::Warning("INTERFACE: UIMessage has no messageObj; messages are not shown");
        return;
    }
    // The scene's own object becomes the first item and four copies follow, five in all.
    if (msgList.empty()) {
        Item item;
        item.rootObj = messageObj;
        msgList.push_back(item);
        for (int i = 0; i < 4; i++) AddItem();
    }
    // AddItem has set up the copies already, but the first item gets its references only here.
    // Switching each object off marks it as free.
    for (Item& item : msgList) {
        GameObject* obj = item.rootObj.get();
        item.rectT = obj->GetComponent<RectTransform>();
        item.canvasG = obj->GetComponent<CanvasGroup>();
        if (!item.canvasG.get()) item.canvasG = obj->AddComponent<CanvasGroup>();
        item.label = obj->GetComponent<Text>();
        if (!item.label.get()) item.label = obj->GetComponentInChildren<Text>(true);
        obj->SetActive(false);
    }
}

// Appends one free item, looking for the label on the object itself before its children. The
// second item is named TextMessage2. The returned reference holds only until the list grows again.
UIMessage::Item& UIMessage::AddItem() {
    const std::string name = "TextMessage" + std::to_string(msgList.size() + 1);
    GameObject* copy = UI::Clone(messageObj.get(), name);
    Item item;
    item.rootObj = copy;
    item.rectT = copy->GetComponent<RectTransform>();
    item.canvasG = copy->GetComponent<CanvasGroup>();
    if (!item.canvasG.get()) item.canvasG = copy->AddComponent<CanvasGroup>();
    item.label = copy->GetComponent<Text>();
    if (!item.label.get()) item.label = copy->GetComponentInChildren<Text>(true);
    copy->SetActive(false);
    msgList.push_back(item);
    return msgList.back();
}

void UIMessage::DisplayMessage(const std::string& msg) {
    if (UIMessage* m = instance.get()) m->ShowMessage(msg);
}

// Without a message object, or before Start has filled the pool, the message is dropped.
void UIMessage::ShowMessage(const std::string& msg) {
    if (!messageObj.get() || msgList.empty()) return;
    std::size_t idx = msgList.size();
    for (std::size_t i = 0; i < msgList.size(); i++) {
        GameObject* obj = msgList[i].rootObj.get();
        if (obj && !obj->activeSelf()) {
            idx = i;
            break;
        }
    }
    // With all items busy, idx equals the old size, which is exactly where AddItem puts the new
    // one. The reference below must be taken afterwards, as growing the list can move its items.
    if (idx == msgList.size()) AddItem();
    Item& item = msgList[idx];
    if (Text* label = item.label.get()) label->text = msg;
    // Active at once so the next message in the same frame takes another item.
    item.rootObj->SetActive(true);
    // Starts invisible, so the text does not show at full strength before the fade-in takes hold.
    if (CanvasGroup* cg = item.canvasG.get()) cg->alpha = 0;
    StartRoutine(MessageRoutine(idx));
}

// Moves the scale from one value to the other over duration seconds. The object is checked again
// after each wait because it may be gone by then. The last frame rarely lands on t = 1, so the end
// value is set outright after the loop.
Routine UIMessage::ScaleRoutine(Ref<GameObject> obj, float from, float to, float duration) {
    float t = 0;
    while (t < 1) {
        if (!obj.get()) co_return;
        obj->transform()->localScale = glm::vec3(Lerp(from, to, Clamp01(t)));
        co_await NextFrame();
        t += Time::unscaledDeltaTime() / duration;
    }
    if (obj.get()) obj->transform()->localScale = glm::vec3(to);
}

Routine UIMessage::MessageRoutine(std::size_t idx) {
    // A copy, not a reference: other messages may grow the list while this routine waits.
    const Item item = msgList[idx];
    if (!item.rootObj.get()) co_return;
    // The last sibling is drawn over the others, so the newest message lies on top.
    item.rootObj->transform()->SetAsLastSibling();
    UI::FadeIn(item.canvasG.get(), 0.1f, item.rootObj.get());
    StartRoutine(ScaleRoutine(item.rootObj, scale, scale * scaleZoomed, 0.1f));
    co_await UI::WaitForRealSeconds(0.1f);
    // The shrink runs alongside the wait below it: 0.1 seconds growing, then 2.25 that include the
    // 0.25 of shrinking, then a fade of 1, about 3.35 in all.
    StartRoutine(ScaleRoutine(item.rootObj, scale * scaleZoomed, scale, 0.25f));
    co_await UI::WaitForRealSeconds(2.25f);
    UI::FadeOut(item.canvasG.get(), 1.0f, item.rootObj.get());
}

TD_REGISTER_COMPONENT(UIMessage);

// instance is static and so not tied to a scene's lifetime; the reset empties it.
TD_PROCESS_RESET(ResetUIMessage) {
    UIMessage::instance = {};
}

}  // namespace td
