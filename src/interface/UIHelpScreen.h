#pragma once

#include "interface/UIButton.h"
#include "interface/UIScreen.h"

namespace td {

// The controls, for touch, mouse and keyboard: a panel opened from the pause screen and from
// the main menu (a HelpButton on their Help buttons) and closed with its own button.
// The texts are the prefab's.
class UIHelpScreen : public engine::ComponentT<UIHelpScreen, UIScreen> {
  public:
    static void Fields(engine::FieldList<UIHelpScreen>& f);

    UIButton buttonClose;

    static inline engine::Ref<UIHelpScreen> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The screen starts inactive (so it never shows for a frame before it hides); opening
    // wakes it.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    // The scene's help screen, once it has been opened.
    static bool IsOn();

  private:
    bool open_ = false;
};

// On a button: a press opens the help screen it names.
class HelpButton : public engine::ComponentT<HelpButton> {
  public:
    static void Fields(engine::FieldList<HelpButton>& f);
    engine::Ref<UIHelpScreen> screen;
    void Start() override;
};

}  // namespace td
