/*
 * Start loads the saved run once and keeps it in saved_, and a press of the button hands that copy
 * to the current RunSession. The button stays hidden until a record has loaded. A record that
 * fails to load or to resume is cleared from the store, with the reason put in lbMessage.
 */
#include "frontend/UIResumeRun.h"

#include <cstdio>

#include "engine/data/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "interface/UIButtonPress.h"
#include "run/RunSession.h"

namespace td {

TD_REGISTER_COMPONENT(UIResumeRun);

void UIResumeRun::Fields(engine::FieldList<UIResumeRun>& f) {
    f.Add("buttonResume", &UIResumeRun::buttonResume);
    f.Add("lbMessage", &UIResumeRun::lbMessage);
}

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

}  // namespace

void UIResumeRun::Start() {
    BindPress(buttonResume, [this](engine::GameObject*) { Resume(); });
    buttonResume.SetActive(false);
    SetText(lbMessage, "");
    // With no session to play it, a saved run stays in the store untouched.
    if (!RunSession::Current() || !engine::Prefs::HasKey(RunSession::kSaveKey)) return;
    ParsedRecord saved = RunSession::LoadSaved();
    if (!saved.record) {
        SetText(lbMessage,
                "The saved run cannot be resumed: " + saved.error + ". Choose a level to start afresh.");
        RunSession::ClearSaved();
        return;
    }
    // The fraction is dropped: 125.8 becomes 125 and reads 2:05.
    const int seconds = static_cast<int>(saved.record->Seconds());
    char text[160];
    std::snprintf(text, sizeof text, "%s, %d:%02d played", saved.record->scene.c_str(), seconds / 60,
                  seconds % 60);
    SetText(lbMessage, text);
    // Moved only now, since the text above still reads the record.
    saved_ = std::move(saved.record);
    buttonResume.SetActive(true);
}

bool UIResumeRun::Resume() {
    RunSession* session = RunSession::Current();
    if (!session || !saved_) return false;
    std::string why;
    if (session->Resume(*saved_, &why)) return true;
    SetText(lbMessage, "The saved run cannot be resumed: " + why + ". Choose a level to start afresh.");
    RunSession::ClearSaved();
    buttonResume.SetActive(false);
    return false;
}

}  // namespace td
