/*
 * Turns the new-wave event into a timed banner run by one clock, shownFor_: the event writes the
 * text and sets the clock to 0, Update advances it and derives the opacity from it, and -1 stops
 * the work until the next wave. A wave that starts while the banner is up restarts the clock with
 * the new text.
 */
#include "interface/UIWaveBanner.h"

#include <algorithm>
#include <string>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "waves/SpawnManager.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UIWaveBanner);

namespace {
constexpr float kFadeIn = 0.15f;
constexpr float kFadeOut = 0.4f;
}  // namespace

void UIWaveBanner::Fields(FieldList<UIWaveBanner>& f) {
    f.Add("label", &UIWaveBanner::label);
    f.Add("showSeconds", &UIWaveBanner::showSeconds);
}

void UIWaveBanner::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    group_ = CanvasGroup::Of(gameObject());
    group_->LetThrough(0);
}

void UIWaveBanner::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIWaveBanner::OnEnable() {
    waveSub_ =
        Subscription(Vorn::onNewWaveE, Vorn::onNewWaveE.Subscribe([this](int wave) { OnNewWave(wave); }));
}

void UIWaveBanner::OnDisable() {
    waveSub_.Release();
}

void UIWaveBanner::OnNewWave(int waveNumber) {
    // Endless mode has no last wave, and a level of a single wave reads "Wave 1", not "Final
    // Wave".
    const bool final =
        !SpawnManager::IsEndlessMode() && waveNumber == SpawnManager::GetTotalWaveCount() && waveNumber > 1;
    if (Text* text = label.get()) text->text = final ? "Final Wave" : "Wave " + std::to_string(waveNumber);
    shownFor_ = 0;
}

bool UIWaveBanner::IsShowing() const {
    const CanvasGroup* group = group_.get();
    return group && group->alpha > 0;
}

void UIWaveBanner::Update() {
    if (shownFor_ < 0) return;
    shownFor_ += Time::unscaledDeltaTime();
    // With showSeconds at 1.6, alpha is 0.5 at 0.075 s, 1 from 0.15 to 1.2 s, and 0.5 again at 1.4
    // s.
    float alpha = 1;
    if (shownFor_ < kFadeIn)
        alpha = shownFor_ / kFadeIn;
    else if (shownFor_ > showSeconds - kFadeOut)
        alpha = std::max(0.0f, (showSeconds - shownFor_) / kFadeOut);
    if (CanvasGroup* group = group_.get()) group->alpha = alpha;
    // The clock stops after alpha was written, so the closing frame leaves it at 0.
    if (shownFor_ >= showSeconds) shownFor_ = -1;
}

TD_PROCESS_RESET(ResetUIWaveBanner) {
    UIWaveBanner::instance = {};
}

}  // namespace td
