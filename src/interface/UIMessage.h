#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class CanvasGroup;
class Text;
}  // namespace engine

// The pop-up message list: each message pops in, stays about two seconds and fades out, on real
// time so messages still come and go while the game is paused.
class UIMessage : public engine::ComponentT<UIMessage> {
  public:
    static void Fields(engine::FieldList<UIMessage>& f);

    struct Item {
        engine::Ref<engine::GameObject> rootObj;
        engine::Ref<engine::RectTransform> rectT;
        engine::Ref<engine::CanvasGroup> canvasG;
        engine::Ref<engine::Text> label;
    };

    float scale = 1;
    float scaleZoomed = 1.25f;
    engine::Ref<engine::GameObject> messageObj;
    std::vector<Item> msgList;  // run-time

    static inline engine::Ref<UIMessage> instance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void DisplayMessage(const std::string& msg);
    void ShowMessage(const std::string& msg);

  private:
    Item& AddItem();
    engine::Routine MessageRoutine(std::size_t idx);
    engine::Routine ScaleRoutine(engine::Ref<engine::GameObject> obj, float from, float to, float duration);
    Subscription popupSub;
};

}  // namespace td
