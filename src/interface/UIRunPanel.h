#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/UIButton.h"

namespace td {

// A level's run, as the player sees it: the progress of a resumed run catching up (after half a
// second), "Watch replay" and "Export" with the end screen, and the viewer's bar while a replay
// is shown (x1, x3, x10, pause, leave). The interaction controller makes it when it is needed.
class UIRunPanel : public engine::ComponentT<UIRunPanel> {
  public:
    static void Fields(engine::FieldList<UIRunPanel>& f);

    engine::Ref<engine::GameObject> progressObj;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<engine::Text> progressLabel;

    engine::Ref<engine::GameObject> endObj;
    UIButton buttonWatch;
    UIButton buttonExport;
    engine::Ref<engine::Text> lbMessage;  // where an export went, or why it did not

    engine::Ref<engine::GameObject> viewerObj;
    UIButton buttonSpeed1, buttonSpeed3, buttonSpeed10;
    UIButton buttonPause;
    UIButton buttonLeave;
    engine::Ref<engine::Text> lbViewer;

    static constexpr double kProgressAfterSeconds = 0.5;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    static inline engine::Ref<UIRunPanel> instance;

    void Watch();
    void Export();
    void SetSpeed(int speed);
    void TogglePause();
    void Leave();

  private:
    void ShowEnd();
    void ShowViewer();
    // A paused replay runs no frame: the panel reads the input itself.
    void IdleInput();
    std::vector<Subscription> subs;
    std::optional<std::chrono::steady_clock::time_point> catchUpStarted_;
    bool leaveNextFrame_ = false;
};

}  // namespace td
