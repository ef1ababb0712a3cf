/*
 * Asks before wiping the stored preferences, with the dialog object's active flag as the only
 * record of whether the question is open. Delete toggles that flag, No clears it, and Yes wipes
 * only while it is set.
 */
#include "frontend/ProgressEraseDialog.h"

#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "interface/UIButtonPress.h"

namespace td {

TD_REGISTER_COMPONENT(ProgressEraseDialog);

void ProgressEraseDialog::Fields(engine::FieldList<ProgressEraseDialog>& f) {
    f.Add("dialog", &ProgressEraseDialog::dialog);
    f.Add("buttonYes", &ProgressEraseDialog::buttonYes);
    f.Add("buttonNo", &ProgressEraseDialog::buttonNo);
}

void ProgressEraseDialog::Start() {
    BindPress(buttonYes, [this](engine::GameObject*) { Confirm(); });
    BindPress(buttonNo, [this](engine::GameObject*) { Cancel(); });
    // Hides a dialog the scene left active, so the first Delete asks instead of cancelling.
    if (engine::GameObject* d = dialog.get()) d->SetActive(false);
}

void ProgressEraseDialog::Update() {
    if (!engine::Input::GetKeyUp(engine::KeyCode::Delete)) return;
    if (IsAsking())
        Cancel();
    else
        Ask();
}

bool ProgressEraseDialog::IsAsking() const {
    const engine::GameObject* d = dialog.get();
    return d && d->activeSelf();
}

void ProgressEraseDialog::Ask() {
    if (engine::GameObject* d = dialog.get()) d->SetActive(true);
}

void ProgressEraseDialog::Cancel() {
    if (engine::GameObject* d = dialog.get()) d->SetActive(false);
}

void ProgressEraseDialog::Confirm() {
    // IsAsking is false without a dialog object, so nothing is erased unless the question is
    // showing.
    if (!IsAsking()) return;
    Cancel();
    engine::Prefs::DeleteAll();
    // Reloading after the wipe lets the scene's components start from the emptied store.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

}  // namespace td
