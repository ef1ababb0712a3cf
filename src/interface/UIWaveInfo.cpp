/*
 * Polls SpawnManager each frame to decide whether the panel is visible and what it says. Update
 * sets the opacity, then hands the next wave's index to Rebuild, which refills the entry row, and
 * to SetCountdown, which writes the line. While the panel is hidden neither runs, so the contents
 * catch up on the first visible frame. Start cuts the row down to a single entry, the one Rebuild
 * copies.
 */
#include "interface/UIWaveInfo.h"

#include <cmath>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/HudIcons.h"
#include "interface/UI.h"
#include "interface/UIHUDButton.h"
#include "interface/UnitIcons.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"
#include "waves/WavePreview.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(UIWaveInfo);

namespace {

// Looks at direct children only and takes the first with that name; null when the root or the
// child is missing, which ShowMark accepts.
GameObject* Child(GameObject* root, const char* name) {
    if (!root) return nullptr;
    for (Transform* child : root->transform()->children())
        if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
}

void ShowMark(GameObject* entry, const char* name, bool shown, const std::string& sprite) {
    GameObject* mark = Child(entry, name);
    if (!mark) return;
    mark->SetActive(shown);
    if (auto* img = mark->GetComponent<Image>(); img && shown) img->sprite = sprite;
}

}  // namespace

void UIWaveInfo::Fields(FieldList<UIWaveInfo>& f) {
    f.Add("countdownLabel", &UIWaveInfo::countdownLabel);
    f.Add("entries", &UIWaveInfo::entries);
}

void UIWaveInfo::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    group_ = gameObject()->GetComponent<CanvasGroup>();
    if (!group_.get()) group_ = gameObject()->AddComponent<CanvasGroup>();
    group_->interactable = false;
    group_->blocksRaycasts = false;
    group_->alpha = 0;
}

void UIWaveInfo::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void UIWaveInfo::Start() {
    HudIcons::Register();
    if (!entries.empty()) {
        entries.resize(1);
        entries[0].Init();
        entries[0].SetActive(false);
    }
}

bool UIWaveInfo::IsShowing() const {
    const CanvasGroup* group = group_.get();
    return group && group->alpha > 0;
}

void UIWaveInfo::Rebuild(int nextWave) {
    // Recorded before the early return below, so a panel without a usable first entry is not
    // rebuilt on each frame, only when the index changes.
    builtFor_ = nextWave;
    shown.clear();
    const Wave* wave = SpawnManager::GetNextWave();
    const WavePreview preview = wave ? WavePreview::Of(*wave) : WavePreview{};
    if (entries.empty() || !entries[0].rootObj.get()) return;
    // The row only grows: a wave of three creep types after one of a single type adds Entry2 and
    // Entry3, each placed right after the last. The reference to the last entry is taken anew in
    // every round because push_back may move the vector's elements.
    while (entries.size() < preview.entries.size()) {
        UIObject& last = entries.back();
        UIObject copy(UI::Clone(entries[0].rootObj.get(), "Entry" + std::to_string(entries.size() + 1)));
        copy.rootObj->transform()->SetSiblingIndex(last.rootObj->transform()->GetSiblingIndex() + 1);
        copy.Init();
        entries.push_back(copy);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        UIObject& item = entries[i];
        const bool used = i < preview.entries.size();
        // Spare entries from a longer earlier wave are hidden and kept for reuse.
        item.SetActive(used);
        if (!used) continue;
        const WavePreview::Entry& e = preview.entries[i];
        if (Image* img = item.imgMain.get()) img->sprite = UnitIcons::IconFor(*e.creep);
        if (Text* label = item.lbMain.get()) label->text = "x" + std::to_string(e.count);
        GameObject* root = item.rootObj.get();
        ShowMark(root, "Flying", e.flying, HudIcons::kFlying);
        ShowMark(root, "Armoured", e.armoured, HudIcons::kArmoured);
        ShowMark(root, "Boss", e.boss, HudIcons::kBoss);
        shown.push_back({e.creep->unitName, e.count, e.flying, e.armoured, e.boss});
    }
}

void UIWaveInfo::SetCountdown(int nextWave, int seconds) {
    if (nextWave == shownWave_ && seconds == shownSeconds_) return;
    shownWave_ = nextWave;
    shownSeconds_ = seconds;
    Text* label = countdownLabel.get();
    if (!label) return;
    // The index counts from 0 and the label from 1: nextWave 1 with 8 seconds gives "Wave 2 in 8",
    // and with -1 "Next: Wave 2".
    const std::string wave = "Wave " + std::to_string(nextWave + 1);
    label->text = seconds >= 0 ? wave + " in " + std::to_string(seconds) : "Next: " + wave;
}

void UIWaveInfo::Update() {
    CanvasGroup* group = group_.get();
    if (!group) return;
    const float autoStart = SpawnManager::GetTimeToAutoStart();
    const float countdown = SpawnManager::GetTimeToNextWave();
    const UIHUDButton* buttons = UIHUDButton::instance.get();
    const bool offered = buttons && buttons->buttonSpawn.IsActive();
    const bool show = !GameControl::IsGameOver() && SpawnManager::GetNextWave() &&
                      (autoStart >= 0 || countdown > 0 || offered);
    group->alpha = show ? 1.0f : 0.0f;
    if (!show) return;
    const int next = SpawnManager::GetCurrentWaveIndex() + 1;
    if (next != builtFor_) Rebuild(next);
    // The automatic start takes precedence over the countdown. Rounding up shows 7.2 s as 8 and
    // keeps 1 on display until the time is up; at 0 or below, -1 selects the line without a
    // number.
    const float left = autoStart >= 0 ? autoStart : countdown;
    SetCountdown(next, left > 0 ? static_cast<int>(std::ceil(left)) : -1);
}

TD_PROCESS_RESET(ResetUIWaveInfo) {
    UIWaveInfo::instance = {};
}

}  // namespace td
