#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The "+N" that rises where a creep that paid died, one line per resource it paid, in that
// resource's colour. Labels are copies of `itemTemplate` kept in a list and reused; they rise
// `riseUnits` interface units over `duration` seconds of real time and fade out over the second
// half. With no label up, a frame costs one comparison.
class UIRewardText : public engine::ComponentT<UIRewardText> {
  public:
    static void Fields(engine::FieldList<UIRewardText>& f);

    engine::Ref<engine::GameObject> itemTemplate;  // a Text (with an Outline) under this object
    float duration = 0.9f;
    float riseUnits = 40;
    float lineSpacing = 20;  // between the lines of one reward

    struct Item {
        engine::Ref<engine::GameObject> obj;
        engine::Ref<engine::RectTransform> rectT;
        engine::Ref<engine::Text> label;
        engine::Ref<engine::CanvasGroup> group;
        glm::vec3 world{0.0f};
        float lift = 0;  // interface units above the world point at the start
        float age = 0;
    };
    std::vector<Item> items;  // run-time

    static inline engine::Ref<UIRewardText> instance;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // One label per resource with a non-zero amount, stacked over the world point.
    static void ShowReward(const std::vector<int>& paid, const glm::vec3& world);
    // Labels up now.
    int ActiveCount() const { return active_; }

  private:
    Item* FreeItem();
    Item* AddItem();
    void Place(Item& item);
    int active_ = 0;
};

}  // namespace td
