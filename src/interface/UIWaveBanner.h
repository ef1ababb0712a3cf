#pragma once

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

// "Wave 3" across the screen when a wave starts ("Final Wave" for the last of a level): it fades
// in, stays, and fades out within showSeconds of real time. It never catches the pointer.
class UIWaveBanner : public engine::ComponentT<UIWaveBanner> {
  public:
    static void Fields(engine::FieldList<UIWaveBanner>& f);

    engine::Ref<engine::Text> label;
    float showSeconds = 1.6f;

    static inline engine::Ref<UIWaveBanner> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void OnNewWave(int waveNumber);
    bool IsShowing() const;

  private:
    engine::Ref<engine::CanvasGroup> group_;
    float shownFor_ = -1;  // seconds since the banner came up; -1 when down
    Subscription waveSub_;
};

}  // namespace td
