/*
 * Runs a level's waves from the call for the next one to the end of the level. SpawnNextWave
 * starts one wave routine, which starts a routine for each sub-wave with a prefab; released creeps
 * enter activeUnitList_ and their wave's activeUnitCount. CreepDestroyed takes them out of both,
 * and the last one leads to ClearWave, which pays the wave and opens the way to the next. The
 * game-facing static calls go through instance and fall back to a default or do nothing without
 * one. The grid mirrors the active list for range queries, with a walk over the list as the
 * fallback.
 */
#include "waves/SpawnManager.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/Path.h"
#include "perks/PerkManager.h"
#include "units/UnitCreep.h"

namespace td {

TD_REGISTER_COMPONENT(SpawnManager);

// Only level settings are listed. Init rebuilds pathList, and counters and timers start from their
// member defaults.
void SpawnManager::Fields(engine::FieldList<SpawnManager>& f) {
    f.Add("endlessMode", &SpawnManager::endlessMode);
    f.Add("spawnCDType", &SpawnManager::spawnCDType);
    f.Add("skippable", &SpawnManager::skippable);
    f.Add("genWaveOnStart", &SpawnManager::genWaveOnStart);
    f.Add("autoStart", &SpawnManager::autoStart);
    f.Add("startTimer", &SpawnManager::startTimer);
    f.Add("waveList", &SpawnManager::waveList);
    f.Add("generator", &SpawnManager::generator);
}

namespace {

void Warn(const std::string& text) {
    engine::Log::Warning("WAVES: " + text);
}

// Reward lists come from level data; one of another length than the resource types would be
// refused at payment, so it is fitted once here and reported.
void FitRscList(std::vector<float>& list, const std::string& what) {
    // An empty list means that no reward was set, so it is filled without a warning.
    if (list.empty()) {
        RscManager::MatchRscList(list, 0.0f);
        return;
    }
    const std::size_t before = list.size();
    RscManager::MatchRscList(list, 0.0f);
    if (list.size() != before)
        Warn(what + " has " + std::to_string(before) + " entries for " + std::to_string(list.size()) +
             " resource types; fitted with 0");
}
// A list of 2 for 3 resource types is fitted and reported; an empty one is fitted silently.
void FitRscList(std::vector<int>& list, const std::string& what) {
    const std::size_t before = list.size();
    RscManager::MatchRscList(list, 0);
    if (before != 0 && list.size() != before)
        Warn(what + " has " + std::to_string(before) + " entries for " + std::to_string(list.size()) +
             " resource types; fitted with 0");
}

}  // namespace

void SpawnManager::Awake() {
    // A second manager leaves here with registered_ still false, which keeps its Start and
    // FixedUpdate idle.
    if (!engine::ClaimSingleton(instance, *this, "WAVES",
                                "Error, there are multiple instance of SpawnManager in the scene"))
        return;
    registered_ = true;
    // List, hole count and grid describe the same creeps, so they are reset together. Trust has to
    // be restored by hand, because copying a component sets it to false.
    activeUnitList_.clear();
    activeHoles_ = 0;
    grid_.Clear();
    gridTrust_.trusted = true;
    PerkManager::waveIndexReader = &SpawnManager::GetCurrentWaveIndex;
}

void SpawnManager::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void SpawnManager::Init() {
    if (!instance) {
        // Game control runs first, so the scene's manager may not have woken yet; it recognises
        // itself as instance when it does.
        for (SpawnManager* found : engine::World::FindObjectsOfType<SpawnManager>()) {
            if (found->enabled()) {
                instance = found;
                break;
            }
        }
    }
    SpawnManager* manager = instance.get();
    if (!manager) return;
    // Emptied first so that a repeated call does not list the paths twice.
    manager->pathList.clear();
    for (Path* p : Path::GetAllStartingPath()) manager->pathList.emplace_back(p);
    for (std::size_t i = 0; i < manager->waveList.size(); ++i) {
        Wave& wave = manager->waveList[i];
        // Creeps carry this index and find their wave by it, so outside endless mode it has to
        // equal the list position.
        wave.waveIdx = static_cast<int>(i);
        const std::string name = "wave " + std::to_string(i + 1);
        FitRscList(wave.rscGainOnCleared, name + " rscGainOnCleared");
        for (std::size_t k = 0; k < wave.subWaveList.size(); ++k)
            if (wave.subWaveList[k].overrideRscGain)
                FitRscList(wave.subWaveList[k].rscGain,
                           name + " sub-wave " + std::to_string(k + 1) + " rscGain");
    }
}

void SpawnManager::Start() {
    if (!registered_) return;
    // Endless mode drops the authored waves and stays ahead of play: indices 0 and 1 exist before
    // the first start, and SpawnNextWave adds one more each time.
    if (endlessMode) {
        waveList.clear();
        waveList.push_back(generator.Generate(0));
        waveList.push_back(generator.Generate(1));
    } else if (genWaveOnStart) {
        // The authored list only sets the number of waves here: 10 entries become generated waves
        // 0 to 9.
        std::vector<Wave> generated;
        generated.reserve(waveList.size());
        for (std::size_t i = 0; i < waveList.size(); ++i)
            generated.push_back(generator.Generate(static_cast<int>(i)));
        waveList = std::move(generated);
    }
    if (autoStart) {
        autoStartAt_ = engine::Time::time() + startTimer;
        StartRoutine(AutoStartRoutine());
    }
}

engine::Routine SpawnManager::AutoStartRoutine() {
    co_await engine::WaitSeconds(startTimer);
    // The player may have started the game during the wait; a call now would then ask for the
    // second wave.
    if (!GameControl::HasGameStarted()) Spawn();
}

void SpawnManager::Spawn() {
    // Three cases pass once readyToSpawn is set: the first wave, a level without countdowns when
    // no creep is left in play, and a skippable countdown. Without countdowns, skippable is not
    // consulted.
    SpawnManager* manager = instance.get();
    if (!manager || GameControl::IsGameOver() || !manager->readyToSpawn) return;
    if (!GameControl::HasGameStarted()) {
        manager->SpawnNextWave();
    } else if (manager->spawnCDType == _SpawnCDType::None) {
        if (GetActiveUnitCount() == 0) manager->SpawnNextWave();
    } else if (manager->skippable) {
        manager->SpawnNextWave();
    }
}

void SpawnManager::SpawnNextWave() {
    if (!GameControl::HasGameStarted()) GameControl::StartGame();
    // One wave spawns at a time, because subSpawning and releasedByWave_ hold the counts of a
    // single wave.
    if (spawning) return;

    const int next = currentWaveIdx + 1;
    int listIdx = next;
    if (endlessMode) {
        // Starting wave 0 appends wave 2, starting wave 1 appends wave 3, so GetNextWave has an
        // entry to show. The append may move the whole list, which ends earlier pointers into it.
        waveList.push_back(generator.Generate(next + 2));
        listIdx = -1;
        for (std::size_t i = 0; i < waveList.size(); ++i)
            if (waveList[i].waveIdx == next) listIdx = static_cast<int>(i);
    }
    if (listIdx < 0 || listIdx >= static_cast<int>(waveList.size())) {
        Warn("there is no wave " + std::to_string(next + 1) + " to start");
        return;
    }

    readyToSpawn = false;
    // A value of -1 stops a countdown still running when the player calls the wave early, since
    // FixedUpdate ignores values of 0 or less.
    timeToNextWaveFull = timeToNextWave = -1;
    // Set before the routine starts, because the routine asks OnFinalWave, which compares this
    // index.
    currentWaveIdx = next;
    StartRoutine(SpawnWaveRoutine(listIdx));
    // Listeners get a number counted from 1: index 0 is announced as wave 1.
    Vorn::OnNewWave(currentWaveIdx + 1);
    AudioManager::OnNewWave();
}

// Outside endless mode the index comes back unchecked, so callers test the range. In endless mode
// an unknown index gives 0.
int SpawnManager::GetListIndexFromWaveIndex(int waveIdx) const {
    if (!endlessMode) return waveIdx;
    for (std::size_t i = 0; i < waveList.size(); ++i)
        if (waveList[i].waveIdx == waveIdx) return static_cast<int>(i);
    return 0;
}

// The pointer leads into waveList and holds only until the list changes. An index outside the list
// gives null.
Wave* SpawnManager::WaveOf(int waveIdx) {
    const int listIdx = GetListIndexFromWaveIndex(waveIdx);
    if (listIdx < 0 || listIdx >= static_cast<int>(waveList.size())) return nullptr;
    return &waveList[listIdx];
}

// Waves are addressed by list position, never by reference: endless mode appends to waveList
// while routines wait.
engine::Routine SpawnManager::SpawnWaveRoutine(int listIdx) {
    spawning = true;
    // Tells a wave whose creeps have all left play from one that never released any;
    // activeUnitCount is 0 in both cases.
    releasedByWave_ = 0;
    const int subCount = static_cast<int>(waveList[listIdx].subWaveList.size());
    // The full count is set before any sub-wave starts, so one that ends early cannot bring it to
    // 0 while others are still to come. With 3 sub-waves, one lacking a prefab, it drops to 2 and
    // the wait below ends when those two finish.
    subSpawning = subCount;
    for (int k = 0; k < subCount; ++k) {
        if (!waveList[listIdx].subWaveList[k].prefab) {
            subSpawning -= 1;
            Warn("Prefab for sub-wave is unassigned");
            continue;
        }
        StartRoutine(SpawnSubWaveRoutine(listIdx, k));
    }
    while (subSpawning > 0) co_await engine::NextFrame();

    // From here on CreepDestroyed may clear the wave; before this it only lowers the count, so a
    // gap between two releases does not pass for a cleared wave.
    waveList[listIdx].spawned = true;
    // Every creep of the wave may have left play before the wave counted as spawned (a creep
    // killed in the frame it was released); clearing is tested when a creep leaves, so test it
    // here too. A wave that released nothing stays uncleared.
    if (releasedByWave_ > 0 && waveList[listIdx].activeUnitCount < 1 && !waveList[listIdx].cleared)
        ClearWave(waveList[listIdx]);
    // The final wave has nothing to count down to, so it starts no countdown.
    if (spawnCDType == _SpawnCDType::Spawned && !OnFinalWave()) {
        StartSpawnCountDown(waveList[listIdx].timeToNextWave);
        if (skippable) ReadyToSpawn();
    }
    spawning = false;
}

engine::Routine SpawnManager::SpawnSubWaveRoutine(int listIdx, int subIdx) {
    co_await engine::WaitSeconds(waveList[listIdx].subWaveList[subIdx].delay);
    {
        // This reference ends with the block and is taken afresh after each wait, since waveList
        // may have grown in between.
        SubWave& s = waveList[listIdx].subWaveList[subIdx];
        if (!s.path) {
            if (pathList.empty()) {
                Warn("no start path to spawn the sub-wave on");
                subSpawning -= 1;
                co_return;
            }
            // Stored in the sub-wave, so all its creeps follow the same path.
            s.path = pathList[engine::Random::RangeInt(0, static_cast<int>(pathList.size()))];
        }
    }
    const int count = waveList[listIdx].subWaveList[subIdx].spawnCount;
    for (int i = 0; i < count; ++i) {
        Wave& wave = waveList[listIdx];
        SubWave& s = wave.subWaveList[subIdx];
        // The creep gets the wave's own index rather than the list position, as WaveOf searches by
        // that index later.
        if (UnitCreep* creep = SpawnUnit(s.prefab.get(), wave.waveIdx, s.path.get(), &s)) {
            // Only a creep that really appeared is counted; otherwise the wave would wait for one
            // that can never leave play.
            AddActiveUnit(creep);
            wave.activeUnitCount += 1;
            releasedByWave_ += 1;
        }
        // No wait follows the last creep: 5 creeps with a spacing of 1 take 4 seconds, not 5.
        if (i < count - 1) co_await engine::WaitSeconds(waveList[listIdx].subWaveList[subIdx].spacing);
    }
    // Each way out of this routine has to lower the count once, or the wave routine would wait
    // forever.
    subSpawning -= 1;
}

// Takes a creep from the pool and sets it up, but does not list it or count it in its wave; the
// caller does both. Returns null without a prefab, a path or a creep component on the object.
UnitCreep* SpawnManager::SpawnUnit(UnitCreep* prefab, int waveIdx, Path* path, const SubWave* subWave) {
    if (!prefab || !path) return nullptr;
    engine::GameObject* object =
        ObjectPoolManager::Spawn(prefab->gameObject(), path->GetSpawnPoint(), glm::quat(1, 0, 0, 0), -1);
    UnitCreep* creep = object ? object->GetComponent<UnitCreep>() : nullptr;
    if (!creep) return nullptr;

    // A pooled object may have served before, so its values are reset before this sub-wave's
    // overrides are applied.
    creep->ResetHP();
    creep->ResetSH();
    creep->ResetSpeed();
    creep->ResetRscGainOnDestroy();
    if (subWave) {
        // Any value of 0 or less is passed on as -1, meaning no override: HP 0 and HP -5 both keep
        // the template's hit points.
        creep->SetHP(subWave->HP > 0 ? subWave->HP : -1);
        creep->SetSH(subWave->SH > 0 ? subWave->SH : -1);
        creep->SetSpeed(subWave->speed > 0 ? subWave->speed : -1);
        creep->SetRscGainOnDestroy(subWave->overrideRscGain ? &subWave->rscGain : nullptr);
    } else {
        creep->SetHP(-1);
        creep->SetSH(-1);
        creep->SetSpeed(-1);
        creep->SetRscGainOnDestroy(nullptr);
    }
    // Comes after the overrides, so they are already in place when the creep is initialised.
    creep->Init(waveIdx, path, -1, -1, true, false, nullptr, nullptr);
    totalCreepCount += 1;
    // Serial numbers start at 1, because the counter is raised first.
    creep->instanceID = totalCreepCount;
    return creep;
}

// Enters a creep that did not come through SpawnUnit into the list, the serial count and its wave;
// its waveIdx must be set already. Call it before the parent leaves play: with one creep left, two
// additions give 3 and the parent's exit 2, while the reverse order would reach 0 and clear the
// wave.
void SpawnManager::SubUnitSpawned(UnitCreep* creep) {
    SpawnManager* manager = instance.get();
    if (!manager || !creep) return;
    manager->AddActiveUnit(creep);
    manager->totalCreepCount += 1;
    creep->instanceID = manager->totalCreepCount;
    Wave* wave = manager->WaveOf(creep->waveIdx);
    if (!wave) {
        Warn("a sub-creep belongs to no wave (" + std::to_string(creep->waveIdx) + ")");
        return;
    }
    wave->activeUnitCount += 1;
    if (wave->cleared) Warn("Spawning subwave for cleared wave?");
}

void SpawnManager::CreepDestroyed(UnitCreep* creep, bool reachDest) {
    SpawnManager* manager = instance.get();
    if (!manager || !creep) return;
    // Done before the wave lookup, so the creep leaves the list even if its wave is not found.
    manager->RemoveActiveUnit(creep);
    Wave* found = manager->WaveOf(creep->waveIdx);
    if (!found) {
        Warn("a creep left play from no wave (" + std::to_string(creep->waveIdx) + ")");
        return;
    }
    Wave& w = *found;
    if (reachDest) w.clean = false;
    w.activeUnitCount -= 1;
    // While the wave is still spawning, an empty field proves nothing; SpawnWaveRoutine repeats
    // the test once all sub-waves are done.
    if (!w.spawned || w.activeUnitCount >= 1) return;
    if (w.cleared) {
        Warn("Error? Wave already cleared?");
        return;
    }
    manager->ClearWave(w);
}

void SpawnManager::ClearWave(Wave& w) {
    SpawnManager* manager = this;
    AudioManager::OnWaveCleared();
    w.Cleared();
    // Paying the rewards may have ended the level or removed the manager.
    manager = instance.get();
    if (!manager) return;

    // OnFinalWave looks at the last wave started, not at the one being cleared, since several
    // waves can be in play at once.
    if (manager->endlessMode || !manager->OnFinalWave()) {
        // The Spawned type needs nothing here, as SpawnWaveRoutine has already started its
        // countdown.
        if (manager->spawnCDType == _SpawnCDType::None) {
            manager->ReadyToSpawn();
        } else if (manager->spawnCDType == _SpawnCDType::Cleared) {
            if (manager->skippable) manager->ReadyToSpawn();
            manager->StartSpawnCountDown(w.timeToNextWave);
        }
        return;
    }
    // The last wave may be cleared before an earlier one. If wave 10 falls while wave 9 still has
    // creeps, the level goes on until wave 9 is cleared too.
    const bool allCleared = std::all_of(manager->waveList.begin(), manager->waveList.end(),
                                        [](const Wave& wave) { return wave.cleared; });
    if (allCleared) GameControl::EndGame();
}

void SpawnManager::ClearCleanWaveFlag(int waveIdx) {
    SpawnManager* manager = instance.get();
    if (!manager) return;
    if (Wave* wave = manager->WaveOf(waveIdx)) wave->clean = false;
}

void SpawnManager::FixedUpdate() {
    if (!registered_) return;
    // Zero and below mean that no countdown runs, which covers both the initial 0 and the -1 set
    // by SpawnNextWave.
    if (spawnCDType == _SpawnCDType::None || GameControl::IsGameOver() || timeToNextWave <= 0) return;
    timeToNextWave -= engine::Time::fixedDeltaTime();
    // A countdown starts the next wave even while the player may not call it.
    if (timeToNextWave <= 0) SpawnNextWave();
}

void SpawnManager::StartSpawnCountDown(float duration) {
    // The full length is kept beside the running value so that GetTimeToNextWaveRatio can divide
    // by it.
    timeToNextWaveFull = timeToNextWave = duration;
    Vorn::OnSpawnCountDown();
}

void SpawnManager::ReadyToSpawn() {
    readyToSpawn = true;
    Vorn::OnEnableSpawn();
}

const std::vector<engine::Ref<Unit>>& SpawnManager::GetActiveUnitList() {
    // Gives callers a valid reference to an empty list when there is no manager.
    static const std::vector<engine::Ref<Unit>> none;
    SpawnManager* manager = instance.get();
    return manager ? manager->CompactActiveUnits() : none;
}

std::size_t SpawnManager::GetActiveUnitCount() {
    SpawnManager* manager = instance.get();
    // Counts without squeezing the list: 10 entries with 3 holes give 7. Entries of destroyed
    // objects still count, as they are not holes.
    return manager ? manager->activeUnitList_.size() - manager->activeHoles_ : 0;
}

void SpawnManager::AddActiveUnit(Unit* unit) {
    if (!unit) return;
    // The position in the list doubles as the creep's order in the grid, which lets
    // RemoveActiveUnit find the entry without a search.
    const int order = static_cast<int>(activeUnitList_.size());
    activeUnitList_.emplace_back(unit);
    // One refusal ends trust in the grid, and later creeps are not offered to it until the list
    // has emptied.
    if (gridTrust_.trusted && !grid_.Add(unit, order)) gridTrust_.trusted = false;
}

void SpawnManager::RemoveActiveUnit(Unit* unit) {
    if (!unit) return;
    const engine::Ref<Unit> key(unit);
    int at = grid_.OrderOf(unit);
    // The order is checked against the list before use, and a negative one is caught before it can
    // index anything.
    if (at < 0 || activeUnitList_[at] != key) {
        // Not in the grid: the first entry of it, as a search finds it.
        const auto it = std::find(activeUnitList_.begin(), activeUnitList_.end(), key);
        if (it == activeUnitList_.end()) return;
        at = static_cast<int>(it - activeUnitList_.begin());
    }
    grid_.Remove(unit);
    // The slot is emptied rather than erased, because erasing would shift later creeps and make
    // their grid orders wrong.
    activeUnitList_[at] = engine::Ref<Unit>();
    ++activeHoles_;
    // With nothing but holes left, list and grid are both empty and agree again, so trust can
    // return.
    if (activeHoles_ == activeUnitList_.size()) {
        activeUnitList_.clear();
        activeHoles_ = 0;
        grid_.Clear();
        gridTrust_.trusted = true;
    } else if (activeHoles_ > 32 && activeHoles_ * 2 > activeUnitList_.size()) {
        // Squeezes only when holes exceed both 32 and half the list: 33 holes in 40 entries
        // qualify, 33 in 100 do not.
        CompactActiveUnits();
    }
}

const std::vector<engine::Ref<Unit>>& SpawnManager::CompactActiveUnits() {
    if (activeHoles_ == 0) return activeUnitList_;
    std::size_t out = 0;
    for (const engine::Ref<Unit>& ref : activeUnitList_) {
        // Skips the slots of removed creeps only. A creep whose object was destroyed is still
        // assigned, so its entry stays.
        if (!ref.IsAssigned()) continue;
        // The grid has to learn the new position: in a list of creep, hole, creep, the last one
        // moves from 2 to 1.
        if (Unit* unit = ref.get()) grid_.SetOrder(unit, static_cast<int>(out));
        activeUnitList_[out++] = ref;
    }
    activeUnitList_.resize(out);
    activeHoles_ = 0;
    return activeUnitList_;
}

void SpawnManager::GetUnitsWithinRangeScan(const glm::vec3& pos, float range, int tgtGroup,
                                           std::vector<Unit*>& out) const {
    for (const engine::Ref<Unit>& ref : activeUnitList_) {
        Unit* unit = ref.get();
        if (!unit) continue;
        if (tgtGroup == 1 && unit->IsFlying()) continue;
        if (tgtGroup == 2 && !unit->IsFlying()) continue;
        const float reach = unit->GetRadius() + range;
        // Squaring would hide a negative reach: range -3 with radius 1 gives -2, whose square 4
        // would accept creeps within 2 units.
        if (reach <= 0) continue;
        const glm::vec3 d = unit->GetPos() - pos;
        // Compares squares to avoid a root. The limit itself is outside: with range 5 and radius
        // 0.5, a creep at exactly 5.5 is not taken.
        if (glm::dot(d, d) < reach * reach) out.push_back(unit);
    }
}

void SpawnManager::GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup,
                                       std::vector<Unit*>& out) {
    // Emptied before the manager is looked up, so the caller never reads results of an earlier
    // query.
    out.clear();
    SpawnManager* manager = instance.get();
    if (!manager) return;
    if (!manager->gridTrust_.trusted) {
        manager->GetUnitsWithinRangeScan(pos, range, tgtGroup, out);
        return;
    }
    // The same test as the walk over the list, on the grid's copy of each creep's placement.
    manager->grid_.Query(
        pos, range,
        [&](const UnitGrid::Item& item) {
            // These tests must stay the same as in GetUnitsWithinRangeScan, or results would
            // change when trust in the grid is lost.
            if (tgtGroup == 1 && item.flying) return false;
            if (tgtGroup == 2 && !item.flying) return false;
            const float reach = item.radius + range;
            if (reach <= 0) return false;
            const glm::vec3 d = item.pos - pos;
            return glm::dot(d, d) < reach * reach;
        },
        out);
}

bool SpawnManager::RangeQueriesUseGrid() {
    return instance && instance->gridTrust_.trusted;
}

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup) {
    std::vector<Unit*> out;
    GetUnitsWithinRange(pos, range, tgtGroup, out);
    return out;
}

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(const Unit* srcUnit, float range, int tgtGroup) {
    if (!srcUnit) return {};
    // The source is not filtered out, so a listed creep that asks with a positive range can find
    // itself.
    return GetUnitsWithinRange(srcUnit->GetPos(), range, tgtGroup);
}

bool SpawnManager::IsEndlessMode() {
    return instance && instance->endlessMode;
}
int SpawnManager::GetTotalWaveCount() {
    // In endless mode this is the number of waves generated so far, not a total: 3 once the first
    // wave has started.
    return instance ? static_cast<int>(instance->waveList.size()) : 0;
}
int SpawnManager::GetCurrentWaveIndex() {
    // Before the first wave this is -1, but without a manager it is 0.
    return instance ? instance->currentWaveIdx : 0;
}
float SpawnManager::GetTimeToNextWave() {
    return instance ? instance->timeToNextWave : -1;
}

float SpawnManager::GetTimeToNextWaveRatio() {
    SpawnManager* manager = instance.get();
    // Guards the division before any countdown or wave has set the full length. After a wave
    // starts both values are -1, so the ratio reads 1.
    if (!manager || manager->timeToNextWaveFull == 0) return 0;
    return manager->timeToNextWave / manager->timeToNextWaveFull;
}

float SpawnManager::GetTimeToAutoStart() {
    SpawnManager* manager = instance.get();
    if (!manager || manager->autoStartAt_ < 0 || GameControl::HasGameStarted()) return -1;
    // Clamped, as the clock may pass the planned moment before the routine resumes.
    return std::max(0.0f, manager->autoStartAt_ - engine::Time::time());
}

const Wave* SpawnManager::GetNextWave() {
    SpawnManager* manager = instance.get();
    if (!manager) return nullptr;
    const int next = manager->currentWaveIdx + 1;
    if (!manager->endlessMode)
        return next < static_cast<int>(manager->waveList.size()) ? &manager->waveList[next] : nullptr;
    // Searched by waveIdx, since that is how endless waves are identified. The pointer holds until
    // waveList changes.
    for (const Wave& wave : manager->waveList)
        if (wave.waveIdx == next) return &wave;
    return nullptr;
}

bool SpawnManager::OnFinalWave() const {
    // With 10 waves this is true from index 9. In endless mode the list holds two waves beyond the
    // current one, so it stays false once a wave has started.
    return currentWaveIdx >= static_cast<int>(waveList.size()) - 1;
}

TD_PROCESS_RESET(ResetSpawnManager) {
    // The static reference outlives any scene, so it has to be dropped explicitly.
    SpawnManager::instance.reset();
}

}  // namespace td
