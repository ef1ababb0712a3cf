/*
 * Runs a fixed sequence of hints, at most one on screen at a time, by polling the game state in
 * Update. firstUndone_ is the place in the sequence and shownStep_ the hint on screen, with
 * Step::Done standing for none. Update first retires the shown hint once Completed says so, then
 * passes over steps that are already complete and shows the next one when Triggered allows it. The
 * two buttons move the same fields from their press handlers. Skipping, or running out of steps,
 * ends in Finish, which stores the done flag and disables the component.
 */
#include "interface/UICoach.h"

#include "abilities/Ability.h"
#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "interface/UIBuildButton.h"
#include "interface/UIButtonPress.h"
#include "interface/UIControl.h"
#include "interface/UIHUDButton.h"
#include "waves/SpawnManager.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UICoach);

void UICoach::Fields(FieldList<UICoach>& f) {
    f.Add("lbHint", &UICoach::lbHint);
    f.Add("buttonSkip", &UICoach::buttonSkip);
    f.Add("buttonNext", &UICoach::buttonNext);
}

// When the claim fails group_ stays empty, so the methods that use it test for that first.
void UICoach::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    group_ = CanvasGroup::Of(gameObject());
    group_->LetThrough(0);
}

void UICoach::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// Using an ability is an event that polling could miss, so it is latched in abilityUsed_. The flag
// is not cleared again: an ability used early makes the AbilityReady step count as complete before
// its turn.
void UICoach::OnEnable() {
    abilitySub_ = Subscription(Vorn::onActivateAbilityE,
                               Vorn::onActivateAbilityE.Subscribe([this](Ability*) { abilityUsed_ = true; }));
}

void UICoach::OnDisable() {
    abilitySub_.Release();
}

void UICoach::Start() {
    BindPress(buttonSkip, [this](GameObject*) { Skip(); });
    BindPress(buttonNext, [this](GameObject*) { Next(); });
    if (Prefs::GetInt(kDoneKey, 0) == 1) {
        // With the position at the end, Update has no step left to show even if the component is
        // enabled again.
        firstUndone_ = static_cast<int>(Step::Done);
        Finish();
    }
}

std::string UICoach::HintText(Step step) {
    switch (step) {
        case Step::TapBuildPoint:
            return UIControl::UseDragNDropMode()
                       ? "Drag a tower from the bar below onto the ground beside the road."
                       : "Tap a build point beside the road to build a tower there.";
        case Step::ChooseTower:
            return "Choose a tower. Its price is on the button; a dimmed button costs more than you have.";
        case Step::CreepsWalk:
            return "Creeps walk the road to your core. Each one that gets through costs a life.";
        case Step::SpawnEarly:
            return "Spawn calls the next wave now, without waiting for the countdown.";
        case Step::AbilityReady:
            return "An ability is ready: tap its button, then tap where it should strike.";
        case Step::Done:
            break;
    }
    return "";
}

// Tells whether a step's hint would make sense now, not whether it is still needed; Completed
// answers that, and Update asks it first.
bool UICoach::Triggered(Step step) const {
    const UIBuildButton* bar = UIBuildButton::instance.get();
    switch (step) {
        case Step::TapBuildPoint:
            return true;
        case Step::ChooseTower:
            // A visible bar is not enough: it must also hold the selection that a tower would be
            // built on.
            return bar && bar->IsShown() && bar->sInfo;
        case Step::CreepsWalk:
            return SpawnManager::GetCurrentWaveIndex() >= 0;
        case Step::SpawnEarly: {
            const UIHUDButton* buttons = UIHUDButton::instance.get();
            return SpawnManager::GetCurrentWaveIndex() >= 0 && buttons && buttons->buttonSpawn.IsActive();
        }
        case Step::AbilityReady: {
            if (!AbilityManager::IsEnabled() || SpawnManager::GetCurrentWaveIndex() < 0) return false;
            const int count = static_cast<int>(AbilityManager::GetAbilityList().size());
            for (int i = 0; i < count; ++i)
                if (AbilityManager::IsReady(i) == Ability::_Status::Ready) return true;
            return false;
        }
        case Step::Done:
            break;
    }
    return false;
}

// A step can be complete without ever having been shown. The timeout counts only for the hint on
// screen, because shownFor_ measures that one alone.
bool UICoach::Completed(Step step) const {
    const bool shown = shownStep_ == step;
    const bool timedOut = shown && shownFor_ >= kInfoSeconds;
    switch (step) {
        case Step::TapBuildPoint:
            // Choosing a point is the step in point-and-build; a tower built ends it in any mode.
            return !TowerManager::GetActiveTowerList().empty() ||
                   (UIControl::UsePointNBuildMode() && Triggered(Step::ChooseTower));
        case Step::ChooseTower:
            // Drag-and-drop has no separate choosing, so there the sequence goes from step 0
            // straight to step 2.
            return !TowerManager::GetActiveTowerList().empty() || UIControl::UseDragNDropMode();
        case Step::CreepsWalk:
            return timedOut;
        case Step::SpawnEarly:
            // Compared with the wave noted in Show: a hint shown during wave 0 ends when the index
            // reaches 1, or after 7 seconds.
            return timedOut || (shown && SpawnManager::GetCurrentWaveIndex() > waveWhenShown_);
        case Step::AbilityReady:
            return timedOut || abilityUsed_ || !AbilityManager::IsEnabled();
        case Step::Done:
            break;
    }
    return true;
}

void UICoach::Show(Step step) {
    shownStep_ = step;
    // Completed measures from these two values, so each new hint must start them afresh.
    shownFor_ = 0;
    waveWhenShown_ = SpawnManager::GetCurrentWaveIndex();
    if (Text* label = lbHint.get()) label->text = HintText(step);
    // A hint that needs nothing done can be put away by the player.
    buttonNext.SetActive(step == Step::CreepsWalk || step == Step::SpawnEarly || step == Step::AbilityReady);
    if (CanvasGroup* group = group_.get()) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

bool UICoach::IsShowing() const {
    const CanvasGroup* group = group_.get();
    return shownStep_ != Step::Done && group && group->alpha > 0;
}

void UICoach::Update() {
    if (GameControl::IsGameOver()) {
        // The level is over: no hint is relevant, but the coach is not done either.
        if (CanvasGroup* group = group_.get()) group->alpha = 0;
        // firstUndone_ and the stored flag stay untouched, so this does not count as finishing.
        shownStep_ = Step::Done;
        return;
    }
    if (shownStep_ != Step::Done) {
        // Unscaled time keeps the hint's duration independent of the game speed.
        shownFor_ += Time::unscaledDeltaTime();
        if (!Completed(shownStep_)) return;
        // Control goes on into the loop below, so the next hint can appear in the same frame.
        firstUndone_ = static_cast<int>(shownStep_) + 1;
        shownStep_ = Step::Done;
        if (CanvasGroup* group = group_.get()) group->alpha = 0;
    }
    // Steps that came true before their turn are done already; the next relevant one shows.
    while (firstUndone_ < static_cast<int>(Step::Done)) {
        const auto step = static_cast<Step>(firstUndone_);
        if (Completed(step)) {
            firstUndone_ += 1;
            continue;
        }
        if (Triggered(step)) Show(step);
        // Returns even when nothing was shown: a step that is not yet triggered holds back the
        // later ones, which keeps the order.
        return;
    }
    Finish();
}

void UICoach::Next() {
    // With no hint up, Done + 1 would put firstUndone_ at 6, and the next Update would finish the
    // coach with steps still to come.
    if (shownStep_ == Step::Done) return;
    firstUndone_ = static_cast<int>(shownStep_) + 1;
    shownStep_ = Step::Done;
    if (CanvasGroup* group = group_.get()) group->alpha = 0;
}

void UICoach::Skip() {
    firstUndone_ = static_cast<int>(Step::Done);
    Finish();
}

// Reached from Start, Update and Skip. The flag is written only when it is not yet 1, so a Start
// that found it set does not write it again.
void UICoach::Finish() {
    shownStep_ = Step::Done;
    if (CanvasGroup* group = group_.get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (Prefs::GetInt(kDoneKey, 0) != 1) Prefs::SetInt(kDoneKey, 1);
    SetEnabled(false);
}

TD_PROCESS_RESET(ResetUICoach) {
    UICoach::instance = {};
}

}  // namespace td
