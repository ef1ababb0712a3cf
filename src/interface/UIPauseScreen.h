#pragma once

#include "interface/UIButton.h"
#include "interface/UIScreen.h"

namespace td {

// The pause panel: stops the game clock while shown and offers resume, restart and main menu.
// Showing and hiding are the player's pause and resume, so the game goes on at the speed it had (3
// with fast-forward).
class UIPauseScreen : public engine::ComponentT<UIPauseScreen, UIScreen> {
  public:
    static void Fields(engine::FieldList<UIPauseScreen>& f);

    UIButton buttonResume;
    UIButton buttonRestart;
    UIButton buttonMainMenu;

    static inline engine::Ref<UIPauseScreen> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Each does nothing without a pause screen in the scene.
    static void Show();
    static void Hide();
    static bool IsOn();

  private:
    void _ShowPause();
    void _HidePause();
    bool open_ = false;
};

}  // namespace td
