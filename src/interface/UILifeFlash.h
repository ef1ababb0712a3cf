#pragma once

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class CanvasGroup;
}

// A red frame round the screen that flashes when life is lost and fades out over fadeSeconds
// of real time (a lost level stops the game clock in the same frame). The frame is the
// object's children; its CanvasGroup never catches the pointer.
class UILifeFlash : public engine::ComponentT<UILifeFlash> {
  public:
    static void Fields(engine::FieldList<UILifeFlash>& f);

    float flashAlpha = 0.8f;
    float fadeSeconds = 0.6f;
    int flashCount = 0;  // run-time: flashes so far

    static inline engine::Ref<UILifeFlash> instance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void OnLifeChanged(int life);
    float Alpha() const;

  private:
    engine::Ref<engine::CanvasGroup> group_;
    int lastLife_ = -1;
    Subscription lifeSub_;
};

}  // namespace td
