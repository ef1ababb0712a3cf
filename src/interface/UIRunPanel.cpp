/*
 * Drives the panel around a level's run: the bar while a resumed run catches up, the replay and
 * export buttons once the game is over, and the controls while a replay is watched. Update reads
 * the mode of the current RunSession on each frame and shows or hides the matching part, while
 * events from Vorn and RunSession bring up the end part and close the catch-up. Button presses go
 * back to the session, so the panel holds no run state beyond the start time of a catch-up and a
 * pending leave. During a paused replay IdleInput, hooked into the session by ShowViewer, stands
 * in for Update.
 */
#include "interface/UIRunPanel.h"

#include <cstdio>
#include <string>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "interface/UIButtonPress.h"
#include "interface/UIPauseScreen.h"
#include "run/RunSession.h"

namespace td {

TD_REGISTER_COMPONENT(UIRunPanel);

void UIRunPanel::Fields(engine::FieldList<UIRunPanel>& f) {
    f.Add("progressObj", &UIRunPanel::progressObj);
    f.Add("progressSlider", &UIRunPanel::progressSlider);
    f.Add("progressLabel", &UIRunPanel::progressLabel);
    f.Add("endObj", &UIRunPanel::endObj);
    f.Add("buttonWatch", &UIRunPanel::buttonWatch);
    f.Add("buttonExport", &UIRunPanel::buttonExport);
    f.Add("lbMessage", &UIRunPanel::lbMessage);
    f.Add("viewerObj", &UIRunPanel::viewerObj);
    f.Add("buttonSpeed1", &UIRunPanel::buttonSpeed1);
    f.Add("buttonSpeed3", &UIRunPanel::buttonSpeed3);
    f.Add("buttonSpeed10", &UIRunPanel::buttonSpeed10);
    f.Add("buttonPause", &UIRunPanel::buttonPause);
    f.Add("buttonLeave", &UIRunPanel::buttonLeave);
    f.Add("lbViewer", &UIRunPanel::lbViewer);
}

namespace {

// Update calls this on every frame, so SetActive is reached only when the state really changes. An
// unset reference is skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

// A raycast may return a child of the button, such as its label, so the root and everything below
// it count as the button. A null hit or an unset root is a miss.
bool Hits(engine::GameObject* hit, const UIButton& button) {
    const engine::GameObject* root = button.rootObj.get();
    if (!hit || !root) return false;
    return hit == root || hit->transform()->IsChildOf(root->transform());
}

}  // namespace

void UIRunPanel::Awake() {
    engine::ClaimSingleton(instance, *this, "INTERFACE");
}

void UIRunPanel::Start() {
    BindPress(buttonWatch, [this](engine::GameObject*) { Watch(); });
    BindPress(buttonExport, [this](engine::GameObject*) { Export(); });
    BindPress(buttonSpeed1, [this](engine::GameObject*) { SetSpeed(1); });
    BindPress(buttonSpeed3, [this](engine::GameObject*) { SetSpeed(3); });
    BindPress(buttonSpeed10, [this](engine::GameObject*) { SetSpeed(10); });
    BindPress(buttonPause, [this](engine::GameObject*) { TogglePause(); });
    BindPress(buttonLeave, [this](engine::GameObject*) { Leave(); });
    Show(progressObj, false);
    Show(endObj, false);
    Show(viewerObj, false);
    SetText(lbMessage, "");
    // The lines above have just hidden endObj. If the game was over before this ran, the game-over
    // event will not come again to show it.
    if (GameControl::IsGameOver()) ShowEnd();
}

void UIRunPanel::ShowEnd() {
    RunSession* session = RunSession::Current();
    if (!session) return;
    Show(endObj, true);
    // Without a record there is nothing to replay, so only the watch button goes; the rest of
    // endObj stays.
    buttonWatch.SetActive(session->HasRecord());
    if (engine::Text* label = buttonWatch.lbMain.get())
        label->text = session->mode() == RunSession::Mode::Watching ? "Watch again" : "Watch replay";
}

void UIRunPanel::OnEnable() {
    // Dropping the old subscriptions first keeps one of each, so that an event never runs its
    // handler twice.
    subs.clear();
    subs.emplace_back(Vorn::onGameOverE, Vorn::onGameOverE.Subscribe([this](bool) { ShowEnd(); }));
    // Handed back after a catch-up: the player finds the game paused, on the pause screen.
    subs.emplace_back(RunSession::onCaughtUp, RunSession::onCaughtUp.Subscribe([this] {
        // The bar and the start time are cleared here as well as in Update, so the pause screen
        // opens without the bar behind it.
        Show(progressObj, false);
        catchUpStarted_.reset();
        UIPauseScreen::Show();
    }));
}

void UIRunPanel::OnDisable() {
    subs.clear();
}

void UIRunPanel::OnDestroy() {
    if (instance.get() != this) return;  // a refused second leaves the holder's hook alone
    engine::ReleaseSingleton(instance, *this);
    // The session may outlive the panel, so the hook set by ShowViewer is taken out with it.
    if (RunSession* session = RunSession::Current()) session->SetIdleInput(nullptr);
}

void UIRunPanel::Update() {
    RunSession* session = RunSession::Current();
    if (!session) return;
    const RunSession::Mode mode = session->mode();

    if (mode == RunSession::Mode::CatchingUp) {
        const auto now = std::chrono::steady_clock::now();
        // The first frame of a catch-up only notes the time. The steady clock measures real time
        // and does not jump when the system clock is set.
        if (!catchUpStarted_) catchUpStarted_ = now;
        // A short catch-up is over before anyone could read a bar.
        if (std::chrono::duration<double>(now - *catchUpStarted_).count() > kProgressAfterSeconds) {
            Show(progressObj, true);
            if (engine::Slider* slider = progressSlider.get())
                slider->SetValue(static_cast<float>(session->Progress()));
            char text[64];
            // The cast cuts the fraction, so a progress of 0.429 reads 42% and 100% appears only
            // at a full 1.0.
            std::snprintf(text, sizeof text, "Restoring your run... %d%%",
                          static_cast<int>(session->Progress() * 100.0));
            SetText(progressLabel, text);
        }
    } else if (catchUpStarted_) {
        // The catch-up ended or changed mode. Forgetting the start time makes the next catch-up
        // wait its own half second before the bar shows.
        catchUpStarted_.reset();
        Show(progressObj, false);
    }

    // Carries out a leave asked for in IdleInput. The flag is cleared before leaving so that it
    // acts once, and the return keeps the session from being used after the call to the main menu.
    if (leaveNextFrame_) {
        leaveNextFrame_ = false;
        Leave();
        return;
    }
    if (mode == RunSession::Mode::Watching) {
        ShowViewer();
        if (engine::Input::GetKeyDown(engine::KeyCode::P)) TogglePause();
    } else {
        Show(viewerObj, false);
    }
}

// Called by Update only after it has found a session in Watching mode, which is why the session is
// not checked for null here.
void UIRunPanel::ShowViewer() {
    RunSession* session = RunSession::Current();
    Show(viewerObj, true);
    // Set again on each watched frame. The hook holds a Ref and not a bare pointer, so a call
    // after the panel is gone does nothing.
    session->SetIdleInput([ref = engine::Ref<UIRunPanel>(this)] {
        if (UIRunPanel* panel = ref.get()) panel->IdleInput();
    });
    std::string text;
    if (!session->NextRecordedFrame())
        text = "Replay ended";
    else if (session->WatchPaused())
        text = "Replay paused";
    else
        text = "Replay x" + std::to_string(session->WatchSpeed());
    SetText(lbViewer, text);
    if (engine::Text* label = buttonPause.lbMain.get())
        label->text = session->WatchPaused() ? "Play" : "Pause";
}

// Polls the backend and starts a new input frame itself, since key and button presses are read
// relative to the last one. It answers to the P key, the pause button and the leave button; the
// speed buttons wait until the replay runs again.
void UIRunPanel::IdleInput() {
    if (engine::InputBackend* backend = engine::Input::backend()) backend->Poll();
    engine::Input::NewFrame();
    if (engine::Input::GetKeyDown(engine::KeyCode::P)) {
        TogglePause();
        return;
    }
    glm::vec2 point(engine::Input::mousePosition());
    bool pressed = engine::Input::GetMouseButtonDown(0);
    // A touch that has just begun takes the place of the mouse, position included.
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
        point = engine::Input::GetTouch(0).position;
        pressed = true;
    }
    if (!pressed) return;
    engine::GameObject* hit = engine::EventSystem::Raycast(point);
    if (Hits(hit, buttonPause)) TogglePause();
    // Between frames a scene load would happen at once, under this very call: leave in the
    // next frame instead.
    if (Hits(hit, buttonLeave)) {
        // The flag is read in Update, which needs a running frame, so the pause has to be lifted
        // along with it.
        leaveNextFrame_ = true;
        if (RunSession* session = RunSession::Current()) session->SetWatchPaused(false);
    }
}

void UIRunPanel::Watch() {
    RunSession* session = RunSession::Current();
    if (!session || !session->HasRecord()) return;
    std::string why;
    if (!session->Watch(session->record(), &why)) SetText(lbMessage, "Cannot show the replay: " + why);
}

void UIRunPanel::Export() {
    RunSession* session = RunSession::Current();
    if (!session) return;
    // Export fills this with the place of the saved record or, on failure, with the reason, and
    // the message uses it either way.
    std::string where;
    const bool done = session->Export(where);
    SetText(lbMessage, done ? "Record saved: " + where : "Not saved: " + where);
}

void UIRunPanel::SetSpeed(int speed) {
    if (RunSession* session = RunSession::Current()) session->SetWatchSpeed(speed);
}

void UIRunPanel::TogglePause() {
    if (RunSession* session = RunSession::Current()) session->SetWatchPaused(!session->WatchPaused());
}

void UIRunPanel::Leave() {
    // Lifts the pause first, because a paused replay runs no frames. When IdleInput asked for the
    // leave this is already done and changes nothing.
    if (RunSession* session = RunSession::Current()) session->SetWatchPaused(false);
    GameControl::MainMenu();
}

TD_PROCESS_RESET(ResetUIRunPanel) {
    UIRunPanel::instance.reset();
}

}  // namespace td
