/*
 * Turns presses and keys into commands for spawning, speed, pause and perks, and shows the time
 * left to the next wave on the spawn button. Start wires the buttons, and the keys call the same
 * methods, so both routes behave alike. Hub events bring the spawn button back, hide it when a
 * wave begins and start the countdown. From then on Update polls the spawn manager each frame
 * until the time has run out.
 */
#include "interface/UIHUDButton.h"

#include <cstdio>

#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/UI.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "perks/PerkManager.h"
#include "run/Player.h"
#include "waves/SpawnManager.h"

namespace td {

using namespace engine;

void UIHUDButton::Fields(FieldList<UIHUDButton>& f) {
    f.Add("buttonSpawn", &UIHUDButton::buttonSpawn);
    f.Add("sliderSpawnTimer", &UIHUDButton::sliderSpawnTimer);
    f.Add("buttonPerk", &UIHUDButton::buttonPerk);
    f.Add("buttonFF", &UIHUDButton::buttonFF);
    f.Add("buttonPause", &UIHUDButton::buttonPause);
}

void UIHUDButton::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIHUDButton::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIHUDButton::OnEnable() {
    subs.clear();
    subs.emplace_back(Vorn::onEnableSpawnE, Vorn::onEnableSpawnE.Subscribe([this] { OnEnableSpawn(); }));
    subs.emplace_back(Vorn::onSpawnCountDownE,
                      Vorn::onSpawnCountDownE.Subscribe([this] { OnSpawnCountDown(); }));
    subs.emplace_back(Vorn::onNewWaveE, Vorn::onNewWaveE.Subscribe([this](int w) { OnNewWave(w); }));
}

void UIHUDButton::OnDisable() {
    subs.clear();
}

void UIHUDButton::Start() {
    buttonSpawn.Init();
    buttonPerk.Init();
    buttonFF.Init();
    buttonPause.Init();
    // The listeners belong to the buttons, which may outlive this component, so they hold a
    // reference and check it on each press instead of capturing this.
    Ref<UIHUDButton> self(this);
    if (Button* b = buttonSpawn.button.get())
        b->onClick.AddListener([self] {
            if (self.get()) self->OnSpawnButton();
        });
    if (Button* b = buttonFF.button.get())
        b->onClick.AddListener([self] {
            if (self.get()) self->OnFFButton();
        });
    if (Button* b = buttonPause.button.get()) b->onClick.AddListener([] { UIPauseScreen::Show(); });
    if (Button* b = buttonPerk.button.get()) b->onClick.AddListener([] { UIPerkScreen::Show(); });
    buttonSpawn.SetActive(true);
    if (Slider* s = sliderSpawnTimer.get()) s->gameObject()->SetActive(false);
    // Nothing else in this class turns the perk button on again, so with perks disabled it stays
    // hidden.
    if (!PerkManager::IsEnabled()) buttonPerk.SetActive(false);
}

// Hides the button at once, so neither a second press nor the space key can spawn again until
// onEnableSpawnE brings it back.
void UIHUDButton::OnSpawnButton() {
    Player::Spawn();
    buttonSpawn.SetActive(false);
}

// Switches between speed 1 and 3. Any speed other than exactly 1 counts as fast, so a press at 2
// goes back to 1. The label names the speed now in force, not the one the next press would give.
void UIHUDButton::OnFFButton() {
    const bool normal = Player::GetSpeed() == 1.0f;
    Player::SetSpeed(normal ? 3.0f : 1.0f);
    if (Text* label = buttonFF.lbMain.get()) label->text = normal ? ">>" : ">";
}

void UIHUDButton::OnEnableSpawn() {
    buttonSpawn.SetActive(true);
}

void UIHUDButton::OnNewWave(int) {
    buttonSpawn.SetActive(false);
}

void UIHUDButton::OnSpawnCountDown() {
    coutingDown = true;
    UpdateCountDown();
    if (Slider* s = sliderSpawnTimer.get()) s->gameObject()->SetActive(true);
}

void UIHUDButton::Update() {
    // Desktop keys do what the buttons do, and only while the button could be pressed: the
    // pause and perk screens cover the HUD (fast-forward would set the stopped clock going again).
    const bool covered = UI::IsHUDCovered();
    // The key needs its own check of the button's state, because a hidden button stops clicks but
    // not keys.
    if (Input::GetKeyDown(KeyCode::Space) && buttonSpawn.IsActive() && !covered) OnSpawnButton();
    if (Input::GetKeyDown(KeyCode::F) && !covered) OnFFButton();
    // Escape is not held back by a covered HUD, since it also has to close the pause screen that
    // covers it. Without a pause screen in the scene the key does nothing.
    if (Input::GetKeyDown(KeyCode::Escape) && UIPauseScreen::instance.get()) {
        if (UIPauseScreen::IsOn())
            UIPauseScreen::Hide();
        else
            UIPauseScreen::Show();
    }
    if (coutingDown) UpdateCountDown();
}

// With 12.5 seconds left the button reads "Spawn (12.5s)" and the slider follows the manager's
// ratio. At zero or below, the plain label returns, the slider is hidden and the flag is cleared,
// which ends the polling in Update.
void UIHUDButton::UpdateCountDown() {
    const float t = SpawnManager::GetTimeToNextWave();
    Text* label = buttonSpawn.lbMain.get();
    Slider* slider = sliderSpawnTimer.get();
    if (t > 0) {
        char text[48];
        std::snprintf(text, sizeof text, "Spawn (%.1fs)", static_cast<double>(t));
        if (label) label->text = text;
        if (slider) slider->SetValue(SpawnManager::GetTimeToNextWaveRatio());
    } else {
        if (label) label->text = "Spawn";
        if (slider) slider->gameObject()->SetActive(false);
        coutingDown = false;
    }
}

TD_REGISTER_COMPONENT(UIHUDButton);

TD_PROCESS_RESET(ResetUIHUDButton) {
    UIHUDButton::instance = {};
}

}  // namespace td
