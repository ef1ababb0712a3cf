#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "interface/UIButton.h"
#include "interface/UIScreen.h"

namespace td {

// The end-of-level panel: "Level Completed" with continue and main menu after a win, "Game Over"
// with restart and main menu after a loss.
class UIGameOverScreen : public engine::ComponentT<UIGameOverScreen, UIScreen> {
  public:
    static constexpr const char* kWonText = "Level Completed";
    static constexpr const char* kLostText = "Game Over";

    static void Fields(engine::FieldList<UIGameOverScreen>& f);

    engine::Ref<engine::Text> lbGameOverMsg;
    UIButton buttonContinue;
    UIButton buttonRestart;
    UIButton buttonMainMenu;

    static inline engine::Ref<UIGameOverScreen> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Each does nothing without a game-over screen in the scene.
    static void Show(bool playerWon);
    static void Hide();

  private:
    void _ShowGameOver(bool playerWon);
    bool shown_ = false;
};

}  // namespace td
