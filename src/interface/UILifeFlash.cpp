/*
 * Flashes a frame when the player's life drops and fades it out again. Each life event is compared
 * with the last known value; a drop sets the group's alpha to full flash strength, and Update
 * lowers it frame by frame.
 */
#include "interface/UILifeFlash.h"

#include <algorithm>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UILifeFlash);

void UILifeFlash::Fields(FieldList<UILifeFlash>& f) {
    f.Add("flashAlpha", &UILifeFlash::flashAlpha);
    f.Add("fadeSeconds", &UILifeFlash::fadeSeconds);
}

void UILifeFlash::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    group_ = CanvasGroup::Of(gameObject());
    group_->LetThrough(0);
}

void UILifeFlash::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// Takes the starting life as the baseline, so that the first loss already counts as a drop.
void UILifeFlash::Start() {
    lastLife_ = GameControl::GetLife();
}

void UILifeFlash::OnEnable() {
    lifeSub_ = Subscription(Vorn::onLifeChangedE,
                            Vorn::onLifeChangedE.Subscribe([this](int life) { OnLifeChanged(life); }));
}

void UILifeFlash::OnDisable() {
    lifeSub_.Release();
}

// From 20 to 18 flashes; from 18 to 19 only moves the baseline, so a later fall back to 18 flashes
// too. A negative lastLife_ means there is no baseline yet. A loss during a fade starts it again
// from full strength.
void UILifeFlash::OnLifeChanged(int life) {
    const bool lost = lastLife_ >= 0 && life < lastLife_;
    lastLife_ = life;
    if (!lost) return;
    flashCount += 1;
    if (CanvasGroup* group = group_.get()) group->alpha = flashAlpha;
}

float UILifeFlash::Alpha() const {
    const CanvasGroup* group = group_.get();
    return group ? group->alpha : 0.0f;
}

void UILifeFlash::Update() {
    CanvasGroup* group = group_.get();
    if (!group || group->alpha <= 0) return;
    // With the defaults 0.8 and 0.6, a frame of 0.03 seconds takes off 0.04, so the fade lasts 20
    // such frames. A fade time of zero or less clears the flash in one step and avoids the
    // division.
    const float step = fadeSeconds > 0 ? flashAlpha * Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
    group->alpha = std::max(0.0f, group->alpha - step);
}

TD_PROCESS_RESET(ResetUILifeFlash) {
    UILifeFlash::instance = {};
}

}  // namespace td
