/*
 * Declares a component, reached through a static instance, that takes a message and a world
 * position through Show and holds its text items in a list.
 */
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UITextOverlayItem.h"

namespace td {

// Floating texts (damage numbers, rewards) that rise and fade over the world point they name.
class UIOverlayText : public engine::ComponentT<UIOverlayText> {
  public:
    static void Fields(engine::FieldList<UIOverlayText>& f);

    engine::Ref<engine::GameObject> rootOverlayItem;
    std::vector<UITextOverlayItem> overlayItemList;  // run-time

    // Can be empty, so test it before calling Show through it.
    static inline engine::Ref<UIOverlayText> instance;
    static constexpr int kStartCount = 30;
    // One value shared by all texts; Show takes no duration of its own.
    static float GetDuration() { return 0.5f; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show(const std::string& msg, const glm::vec3& pos);

  private:
    Subscription textSub;
    bool poolBuilt = false;
};

}  // namespace td
