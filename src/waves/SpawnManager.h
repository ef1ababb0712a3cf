#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "core/UnitGrid.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "waves/SpawnGenerator.h"
#include "waves/Wave.h"

namespace td {

class Path;
class Unit;
class UnitCreep;

// When the countdown to the next wave runs.
enum class _SpawnCDType {
    Spawned = 0,  // once the current wave has finished spawning
    Cleared = 1,  // once a wave is cleared
    None = 2,     // never: the player calls every wave
};

// The level's wave spawner. Releases the creeps of each wave from the object pool, keeps the list
// of every creep in play (which range queries search), counts each wave's creeps to know when it
// is cleared, runs the countdown to the next wave and ends the level after the last one.
class SpawnManager : public engine::ComponentT<SpawnManager> {
  public:
    static inline engine::Ref<SpawnManager> instance;

    bool endlessMode = false;
    _SpawnCDType spawnCDType = _SpawnCDType::Spawned;
    bool skippable = true;  // the player may call the next wave before the countdown ends
    bool genWaveOnStart = false;
    bool autoStart = false;
    float startTimer = 5;  // seconds before the automatic first wave

    std::vector<engine::Ref<Path>> pathList;  // start paths, one entry per route
    std::vector<Wave> waveList;

    int currentWaveIdx = -1;       // last wave started; -1 before the first
    float timeToNextWaveFull = 0;  // -1 when no countdown runs
    float timeToNextWave = 0;      // -1 when no countdown runs

    SpawnGenerator generator;

    int totalCreepCount = 0;   // creeps spawned in the level, also their serial numbers
    bool readyToSpawn = true;  // the player may call the next wave now
    bool spawning = false;     // a wave is being spawned
    int subSpawning = 0;       // sub-wave routines of that wave still running

    static void Fields(engine::FieldList<SpawnManager>& f);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Game control calls this on creation, after the paths are initialised.
    static void Init();
    // The player asks for the next wave (the HUD's spawn button).
    static void Spawn();

    // Every creep in play, in spawn order (a creep whose object was destroyed keeps its entry,
    // null). Valid until the list next changes.
    static const std::vector<engine::Ref<Unit>>& GetActiveUnitList();
    static std::size_t GetActiveUnitCount();
    void AddActiveUnit(Unit* unit);
    void RemoveActiveUnit(Unit* unit);

    // Creeps in play whose distance from the point is below range + their radius, in list order.
    // tgtGroup 0 takes all, 1 ground only, 2 air only. The pointers are valid within the caller's
    // step; the out-parameter forms reuse the caller's list so a warm step allocates nothing.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* srcUnit, float range, int tgtGroup = 0);
    static std::vector<Unit*> GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup = 0);
    static void GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup, std::vector<Unit*>& out);
    // False while range queries walk the list because the grid cannot hold every listed creep.
    static bool RangeQueriesUseGrid();

    static void CreepDestroyed(UnitCreep* creep, bool reachDest);
    static void SubUnitSpawned(UnitCreep* creep);
    static void ClearCleanWaveFlag(int waveIdx);

    static bool IsEndlessMode();
    static int GetTotalWaveCount();
    static int GetCurrentWaveIndex();
    static float GetTimeToNextWave();
    static float GetTimeToNextWaveRatio();
    // Seconds of game time before the automatic first wave; -1 when none is pending.
    static float GetTimeToAutoStart();
    // The wave that starts next (endless mode has it generated ahead), or null after the last.
    static const Wave* GetNextWave();
    bool OnFinalWave() const;

    void SpawnNextWave();
    int GetListIndexFromWaveIndex(int waveIdx) const;
    void StartSpawnCountDown(float duration);
    void ReadyToSpawn();

    UnitCreep* SpawnUnit(UnitCreep* prefab, int waveIdx, Path* path, const SubWave* subWave);

  private:
    engine::Routine AutoStartRoutine();
    engine::Routine SpawnWaveRoutine(int listIdx);
    engine::Routine SpawnSubWaveRoutine(int listIdx, int subIdx);
    Wave* WaveOf(int waveIdx);
    // Pays the wave's rewards and moves the level on (next wave allowed, countdown, or the end).
    void ClearWave(Wave& w);

    // The list with the places of removed creeps still in it, squeezed out when it is read or
    // when they are half of it, so that a removal is a lookup rather than a search.
    const std::vector<engine::Ref<Unit>>& CompactActiveUnits();
    void GetUnitsWithinRangeScan(const glm::vec3& pos, float range, int tgtGroup,
                                 std::vector<Unit*>& out) const;

    bool registered_ = false;  // this component is the level's instance
    float autoStartAt_ = -1;   // game time of the automatic first wave; -1 without one
    int releasedByWave_ = 0;   // creeps released by the sub-waves of the wave being spawned

    std::vector<engine::Ref<Unit>> activeUnitList_;
    std::size_t activeHoles_ = 0;
    // Where the listed creeps stand, for range queries; a creep is in it while listed. When a
    // creep cannot be (listed twice, or its transform reports elsewhere), range queries walk the
    // list instead until it is empty again.
    UnitGrid grid_{2.0f};
    struct GridTrust {
        GridTrust() = default;
        GridTrust(const GridTrust&) : trusted(false) {}  // a copy's list has no grid behind it
        GridTrust& operator=(const GridTrust&) {
            trusted = false;
            return *this;
        }
        bool trusted = true;
    };
    GridTrust gridTrust_;
};

}  // namespace td

TD_ENUM_NAMES(td::_SpawnCDType, "Spawned", "Cleared", "None");
