#pragma once

#include <string>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIButton.h"

namespace td {

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

// The first-time coach of the first level: one hint at a time, each when it is relevant (a
// build point to tap, a tower to choose, what creeps do, the Spawn button, a ready ability).
// The player may skip it; once skipped or finished it is remembered in the store and never
// shows again. Done, it switches itself off.
class UICoach : public engine::ComponentT<UICoach> {
  public:
    enum class Step {
        TapBuildPoint = 0,
        ChooseTower = 1,
        CreepsWalk = 2,
        SpawnEarly = 3,
        AbilityReady = 4,
        Done = 5
    };

    static constexpr const char* kDoneKey = "Vorn_CoachDone";
    static constexpr float kInfoSeconds = 7.0f;  // how long a hint with nothing to do stays up

    static void Fields(engine::FieldList<UICoach>& f);

    engine::Ref<engine::Text> lbHint;
    UIButton buttonSkip;
    UIButton buttonNext;  // dismisses a hint that needs nothing done

    static inline engine::Ref<UICoach> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Skip();
    void Next();
    bool IsShowing() const;
    Step CurrentStep() const { return shownStep_; }
    static std::string HintText(Step step);

  private:
    bool Triggered(Step step) const;
    bool Completed(Step step) const;
    void Show(Step step);
    void Finish();
    engine::Ref<engine::CanvasGroup> group_;
    Step shownStep_ = Step::Done;  // Done: no hint up
    int firstUndone_ = 0;
    float shownFor_ = 0;
    int waveWhenShown_ = -1;
    bool abilityUsed_ = false;
    Subscription abilitySub_;
};

}  // namespace td

TD_ENUM_NAMES(td::UICoach::Step, "TapBuildPoint", "ChooseTower", "CreepsWalk", "SpawnEarly", "AbilityReady",
              "Done");
