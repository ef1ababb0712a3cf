/*
 * Keeps the display's figures in step with the game. Start decides which parts the scene and
 * settings call for, hides the rest, and fills the visible ones once by calling the same handlers
 * that later serve the hub's events. The handlers are subscribed only while the object is enabled
 * and write through references that may be empty. Resource items are built at start from a single
 * template, so an item's position in the list is its resource index.
 */
#include "interface/UIHUD.h"

#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/HudIcons.h"
#include "interface/PerkIcons.h"
#include "interface/RscIcons.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {

using namespace engine;

namespace {
// Space between neighbouring resource items, in the units of sizeDelta; used only where no layout
// group places them.
constexpr float kRscItemGap = 10.0f;
}  // namespace

void UIHUD::Fields(FieldList<UIHUD>& f) {
    f.Add("waveItem", &UIHUD::waveItem);
    f.Add("spaceObjWave", &UIHUD::spaceObjWave);
    f.Add("lifeItem", &UIHUD::lifeItem);
    f.Add("spaceObjLife", &UIHUD::spaceObjLife);
    f.Add("rscItemList", &UIHUD::rscItemList);
    f.Add("spaceObjRsc", &UIHUD::spaceObjRsc);
    f.Add("sliderAbilityRsc", &UIHUD::sliderAbilityRsc);
    f.Add("lbAbilityRsc", &UIHUD::lbAbilityRsc);
    f.Add("imgAbilityRsc", &UIHUD::imgAbilityRsc);
    f.Add("spaceObjAbility", &UIHUD::spaceObjAbility);
    f.Add("perkRscItem", &UIHUD::perkRscItem);
    f.Add("buttonPerk", &UIHUD::buttonPerk);
    f.Add("buttonFF", &UIHUD::buttonFF);
    f.Add("buttonPause", &UIHUD::buttonPause);
}

void UIHUD::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void UIHUD::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// The list is emptied first, so no handler is held twice. Each handler captures a bare this, which
// is why the subscriptions are kept no longer than the object is enabled.
void UIHUD::OnEnable() {
    subs.clear();
    subs.emplace_back(Vorn::onLifeChangedE,
                      Vorn::onLifeChangedE.Subscribe([this](int v) { OnLifeChanged(v); }));
    subs.emplace_back(Vorn::onNewWaveE, Vorn::onNewWaveE.Subscribe([this](int v) { OnNewWave(v); }));
    subs.emplace_back(Vorn::onRscChangedE,
                      Vorn::onRscChangedE.Subscribe([this](const std::vector<int>& l) { OnRscChanged(l); }));
    subs.emplace_back(Vorn::onPerkRscChangedE,
                      Vorn::onPerkRscChangedE.Subscribe([this](int v) { OnPerkRscChanged(v); }));
    subs.emplace_back(Vorn::onAbilityRscChangedE,
                      Vorn::onAbilityRscChangedE.Subscribe([this](int v) { OnAbilityRscChanged(v); }));
}

void UIHUD::OnDisable() {
    subs.clear();
}

namespace {
void Hide(GameObject* obj) {
    if (obj) obj->SetActive(false);
}
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
}  // namespace

// The events report changes only, so each visible part is given its current value here.
void UIHUD::Start() {
    HudIcons::Register();
    const bool inLevel = UIControl::IsGameScene();
    if (inLevel) {
        lifeItem.Init();
        waveItem.Init();
        OnLifeChanged(GameControl::GetLife());
        // Shows wave 1 from the start, ahead of the first onNewWaveE.
        OnNewWave(1);
    } else {
        Hide(waveItem.rootObj.get());
        Hide(spaceObjWave.get());
        Hide(lifeItem.rootObj.get());
        Hide(spaceObjLife.get());
    }

    // Outside a level the resources matter only when perks are paid for with them. Without a
    // template in the first slot there is nothing to copy, and the row is hidden instead.
    if ((inLevel || PerkManager::UseRscManagerForCost()) && !rscItemList.empty() &&
        rscItemList[0].rootObj.get()) {
        // Drops whatever the scene listed after the template, so the copies added below land at
        // the index of their resource.
        rscItemList.resize(1);
        rscItemList[0].Init();
        const int count = RscManager::GetResourceCount();
        for (int i = 1; i < count; i++) {
            GameObject* prev = rscItemList.back().rootObj.get();
            // Without a layout group to line the copies up, each goes one item's width further right.
            GameObject* first = rscItemList[0].rootObj.get();
            // The offset is measured from the first item, not the previous one: with a width of
            // 100, copy 1 goes 110 to the right and copy 2 goes 220. Under a layout group it stays
            // zero.
            glm::vec3 offset(0.0f);
            if (!first->transform()->parent() ||
                !first->transform()->parent()->gameObject()->GetComponent<HorizontalLayoutGroup>())
                if (auto* rect = first->GetComponent<RectTransform>())
                    offset.x = static_cast<float>(i) * (rect->sizeDelta.x + kRscItemGap);
            UIObject item(UI::Clone(first, first->name + std::to_string(i), offset));
            // Placing each copy directly after the one before it makes a layout group show them in
            // resource order, ahead of any siblings that follow the template.
            item.rootObj->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex() + 1);
            item.Init();
            rscItemList.push_back(item);
        }
        // The second bound matters when there are no resources at all: the template is still in
        // the list, but index 0 names no resource.
        for (int i = 0; i < static_cast<int>(rscItemList.size()) && i < count; i++)
            if (Image* img = rscItemList[static_cast<std::size_t>(i)].imgMain.get())
                img->sprite = RscIcons::For(i);
        OnRscChanged(RscManager::GetResourceList());
    } else {
        if (!rscItemList.empty()) Hide(rscItemList[0].rootObj.get());
        Hide(spaceObjRsc.get());
    }

    // The energy bar is for abilities with a currency of their own; when they are paid for with
    // the common resources, the resource row already shows what can be spent.
    if (inLevel && AbilityManager::IsEnabled() && !AbilityManager::UseRscManagerForCost()) {
        // The prefab's picture stays when the database names none.
        const std::string icon = RscIcons::AbilityRsc();
        if (Image* img = imgAbilityRsc.get(); img && !icon.empty()) img->sprite = icon;
        OnAbilityRscChanged(AbilityManager::GetRsc());
    } else {
        if (Slider* slider = sliderAbilityRsc.get()) Hide(slider->gameObject());
        Hide(spaceObjAbility.get());
    }

    // Unlike the energy bar this does not ask for a level, so the perk currency shows in other
    // scenes too.
    if (PerkManager::IsEnabled() && !PerkManager::UseRscManagerForCost()) {
        perkRscItem.Init();
        // The prefab's picture stays when the database names none.
        const std::string icon = PerkIcons::RscIcon();
        if (Image* img = perkRscItem.imgMain.get(); img && !icon.empty()) img->sprite = icon;
        OnPerkRscChanged(PerkManager::GetRsc());
    } else {
        Hide(perkRscItem.rootObj.get());
    }
}

// With a life cap the text reads like 15/20, without one just 15.
void UIHUD::OnLifeChanged(int life) {
    std::string text = std::to_string(life);
    if (GameControl::CapLife()) text += "/" + std::to_string(GameControl::GetLifeCap());
    SetText(lifeItem.lbMain, text);
}

// In a level of 30 waves the third reads 3/30; endless mode has no total to show.
void UIHUD::OnNewWave(int waveID) {
    std::string text = std::to_string(waveID);
    if (!SpawnManager::IsEndlessMode()) text += "/" + std::to_string(SpawnManager::GetTotalWaveCount());
    SetText(waveItem.lbMain, text);
}

// Stops at the shorter of the two lists, so a call before the items are built, or with a list of
// another length, stays in range.
void UIHUD::OnRscChanged(const std::vector<int>& rscList) {
    for (std::size_t i = 0; i < rscItemList.size() && i < rscList.size(); i++)
        SetText(rscItemList[i].lbMain, std::to_string(rscList[i]));
}

// The text uses the amount passed in, while the bar asks the manager for its ratio, so the manager
// must hold the new amount by the time this is called.
void UIHUD::OnAbilityRscChanged(int rsc) {
    SetText(lbAbilityRsc, AbilityRscText(rsc, AbilityManager::GetRscCap()));
    if (Slider* slider = sliderAbilityRsc.get()) slider->SetValue(AbilityManager::GetRscRatio());
}

// With a cap of 100, 80 gives 80/100 and 130 gives 100+30/100, the +30 coloured. Exactly 100
// counts as within the cap, and a negative cap takes the plain form.
std::string UIHUD::AbilityRscText(int rsc, int cap) {
    const std::string capText = std::to_string(cap);
    // Over the cap (a perk or a wave reward can take it there) the surplus stands out, so the
    // figure reads as a bonus rather than as a broken bar.
    if (rsc > cap && cap >= 0)
        return capText + "<color=#66e0ffff>+" + std::to_string(rsc - cap) + "</color>/" + capText;
    return std::to_string(rsc) + "/" + capText;
}

void UIHUD::OnPerkRscChanged(int rsc) {
    SetText(perkRscItem.lbMain, std::to_string(rsc));
}

TD_REGISTER_COMPONENT(UIHUD);

TD_PROCESS_RESET(ResetUIHUD) {
    UIHUD::instance = {};
}

}  // namespace td
