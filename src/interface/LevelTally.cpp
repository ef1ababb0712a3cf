/*
 * Listens to game events and adds up the changes between one reported value and the next. Start
 * takes the first readings, OnEnable subscribes and OnDisable lets go; life is read afresh when
 * the first wave begins. Finish turns the tally into stars and runs its work once, whether the
 * event or another caller comes first.
 */
#include "interface/LevelTally.h"

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "perks/LevelStars.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {

TD_REGISTER_COMPONENT(LevelTally);

void LevelTally::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
}

void LevelTally::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void LevelTally::Start() {
    lifeAtStart = GameControl::GetLife();
    lastLife_ = lifeAtStart;
    lastRsc_ = RscManager::GetResourceList();
    rscEarned.assign(lastRsc_.size(), 0);
    lastPerkRsc_ = PerkManager::GetRsc();
}

void LevelTally::OnEnable() {
    // Dropping old subscriptions first keeps a repeated enable from counting each event twice.
    subs_.clear();
    subs_.emplace_back(
        Vorn::onCreepKilledE,
        Vorn::onCreepKilledE.Subscribe([this](UnitCreep*, const std::vector<int>&) { creepsKilled += 1; }));
    // Gains never offset losses: 20 to 17 adds 3, and a later rise to 19 takes nothing back. A
    // negative lastLife_ means no reading yet.
    subs_.emplace_back(Vorn::onLifeChangedE, Vorn::onLifeChangedE.Subscribe([this](int life) {
        if (lastLife_ >= 0 && life < lastLife_) lifeLost += lastLife_ - life;
        lastLife_ = life;
    }));
    subs_.emplace_back(
        Vorn::onRscChangedE,
        Vorn::onRscChangedE.Subscribe([this](const std::vector<int>& held) { OnRscChanged(held); }));
    subs_.emplace_back(Vorn::onPerkRscChangedE, Vorn::onPerkRscChangedE.Subscribe([this](int held) {
        if (lastPerkRsc_ >= 0 && held > lastPerkRsc_) perkRscEarned += held - lastPerkRsc_;
        lastPerkRsc_ = held;
    }));
    // Life is counted from the first wave on: perks bought before it may still change it.
    subs_.emplace_back(Vorn::onNewWaveE, Vorn::onNewWaveE.Subscribe([this](int wave) {
        if (wave != 1) return;
        lifeAtStart = lastLife_ = GameControl::GetLife();
        lifeLost = 0;
    }));
    subs_.emplace_back(Vorn::onGameOverE, Vorn::onGameOverE.Subscribe([this](bool won) { Finish(won); }));
}

void LevelTally::OnDisable() {
    subs_.clear();
}

void LevelTally::OnRscChanged(const std::vector<int>& held) {
    if (rscEarned.size() < held.size()) rscEarned.resize(held.size(), 0);
    // Each resource is compared on its own: from {50, 10} to {40, 25} only the second earns, 15.
    // An entry without an earlier reading counts from 0.
    for (std::size_t i = 0; i < held.size(); ++i) {
        const int before = i < lastRsc_.size() ? lastRsc_[i] : 0;
        if (held[i] > before) rscEarned[i] += held[i] - before;
    }
    lastRsc_ = held;
}

void LevelTally::Finish(bool won) {
    // The first call decides; a later one is ignored even with a different result.
    if (finished_) return;
    finished_ = true;
    stars = won ? LevelStars::ForLife(lifeAtStart, GameControl::GetLife(), lifeLost) : 0;
    // The short circuit keeps a lost level from saving anything.
    newBest = won && LevelStars::SaveBest(engine::SceneManager::GetActiveScene().name, stars);
}

int LevelTally::WavesCleared() {
    const SpawnManager* manager = SpawnManager::instance.get();
    if (!manager) return 0;
    int cleared = 0;
    for (const Wave& wave : manager->waveList) cleared += wave.cleared ? 1 : 0;
    return cleared;
}

TD_PROCESS_RESET(ResetLevelTally) {
    LevelTally::instance = {};
}

}  // namespace td
