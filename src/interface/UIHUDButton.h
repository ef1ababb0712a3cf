#pragma once

#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIButton.h"
#include "interface/UIControl.h"

namespace td {

namespace engine {
class Slider;
}

// The HUD's buttons: spawn the next wave (with the countdown to it), fast-forward, pause and perks.
class UIHUDButton : public engine::ComponentT<UIHUDButton> {
  public:
    static void Fields(engine::FieldList<UIHUDButton>& f);

    UIButton buttonSpawn;
    engine::Ref<engine::Slider> sliderSpawnTimer;
    UIButton buttonPerk;
    UIButton buttonFF;
    UIButton buttonPause;
    // Set by OnSpawnCountDown and cleared by UpdateCountDown when no time is left; Update polls
    // the time only while it is true.
    bool coutingDown = false;  // run-time

    static inline engine::Ref<UIHUDButton> instance;

    void Awake() override;
    void Start() override;
    // Its keys give commands: it reads the input with the interaction controller.
    int ExecutionOrder() const override { return UIControl::kInputExecutionOrder; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnSpawnButton();
    void OnFFButton();
    void OnEnableSpawn();
    void OnSpawnCountDown();
    // The wave number is ignored; the event alone hides the spawn button.
    void OnNewWave(int waveID);

  private:
    void UpdateCountDown();
    std::vector<Subscription> subs;
};

}  // namespace td
