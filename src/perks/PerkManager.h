#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The level's perk component and the process-wide modifiers that bought perks put on towers,
// abilities, effects and resource gains. The modifier state is static so that any part can ask
// "how do the bought perks change this number" without a reference to the manager.
//
// Stat queries take the item's prefabID and a starting value (0 for a Mod query, 1 for a Mul
// query); list-valued ones start from a copy of defaultRsclistMod / defaultRsclistMul.
class PerkManager : public engine::ComponentT<PerkManager> {
  public:
    static void Fields(engine::FieldList<PerkManager>& f);

    // Level data.
    bool inGameScene = true;
    bool carryOver = false;
    bool useRscManagerForCost = false;
    int rsc = 0;  // perk currency held
    std::vector<int> unavailablePrefabIDList;
    std::vector<int> purchasedPrefabIDList;

    static inline engine::Ref<PerkManager> instance;

    // One entry per resource type once a manager has started.
    static inline std::vector<float> defaultRsclistMod;  // all 0
    static inline std::vector<float> defaultRsclistMul;  // all 1

    // Flat bonuses on resource gains: for every gain, and for one reason each.
    static inline int rscGainMod = 0;
    static inline int rscGainModCreepKilled = 0;
    static inline int rscGainModWaveCleared = 0;
    static inline int rscGainModRscTower = 0;
    static inline std::vector<int> rscGainModList;
    static inline std::vector<int> rscGainModCreepKilledList;
    static inline std::vector<int> rscGainModWaveClearedList;
    static inline std::vector<int> rscGainModRscTowerList;

    // Factors on resource gains.
    static inline float rscGainMul = 1;
    static inline float rscGainMulCreepKilled = 1;
    static inline float rscGainMulWaveCleared = 1;
    static inline float rscGainMulRscTower = 1;
    static inline std::vector<float> rscGainMulList;
    static inline std::vector<float> rscGainMulCreepKilledList;
    static inline std::vector<float> rscGainMulWaveClearedList;
    static inline std::vector<float> rscGainMulRscTowerList;

    static inline int lifeGainOnWaveClearedMod = 0;
    static inline float lifeGainOnWaveClearedMul = 1;
    static inline int abRscGainOnWaveClearedMod = 0;
    static inline float abRscGainOnWaveClearedMul = 1;

    // prefabIDs of bought perks by kind, in order of purchase.
    static inline std::vector<int> uPIDList;  // ModifyTower
    static inline std::vector<int> aPIDList;  // ModifyAbility
    static inline std::vector<int> ePIDList;  // ModifyEffect
    static inline std::vector<int> pPIDList;  // ModifyPerkCost

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static bool IsEnabled();
    static bool InGameScene();
    static bool UseRscManagerForCost();

    static int GetRsc();
    static void GainRsc(int value);
    static void SpendRsc(int value);  // no test: callers check HasSufficientRsc first
    static bool HasSufficientRsc(float value);

    static void AddUnitPerkID(int id);
    static void AddAbilityPerkID(int id);
    static void AddEffectPerkID(int id);
    static void AddPerkPerkID(int id);

    static void AddRscGainMod(int val);
    static void AddRscGainModCreepKilled(int val);
    static void AddRscGainModWaveCleared(int val);
    static void AddRscGainModRscTower(int val);
    // Entries are truncated toward zero; a list of another length than the modifier list is ignored.
    static void AddRscGainModList(const std::vector<float>& list);
    static void AddRscGainModCreepKilledList(const std::vector<float>& list);
    static void AddRscGainModWaveClearedList(const std::vector<float>& list);
    static void AddRscGainModRscTowerList(const std::vector<float>& list);
    static void AddRscGainMul(float val);
    static void AddRscGainMulCreepKilled(float val);
    static void AddRscGainMulWaveCleared(float val);
    static void AddRscGainMulRscTower(float val);
    static void AddRscGainMulList(const std::vector<float>& list);
    static void AddRscGainMulCreepKilledList(const std::vector<float>& list);
    static void AddRscGainMulWaveClearedList(const std::vector<float>& list);
    static void AddRscGainMulRscTowerList(const std::vector<float>& list);

    static float GetGlobalRscGainMod(int idx);
    static float GetGlobalRscGainMul(int idx);

    // Change the gain in place and return it: every flat bonus is added to every entry (also to
    // entries of 0) before any factor applies. Without a manager the list is left as it is.
    static std::vector<float>& ApplyRscGain(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainCreepKilled(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainWaveCleared(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainRscTower(std::vector<float>& list);

    static int GetLifeGainOnWaveCleared(int gain);
    static int GetAbRscGainOnWaveCleared(int gain);
    // A wave was cleared (1-based number). The perk items that grant on a cleared wave come with
    // the perks; until then nothing is granted.
    static void WaveCleared(int waveNumber);

    static float GetPerkCostMul(int prefabID, float value);
    static std::vector<float> GetPerkCost(int prefabID);

    static std::vector<float> GetModUnitCost(int prefabID);
    static std::vector<float> GetMulUnitCost(int prefabID);
    static float GetModUnitBuildDur(int prefabID, float value);
    static float GetMulUnitBuildDur(int prefabID, float value);
    static float GetModUnitSellDur(int prefabID, float value);
    static float GetMulUnitSellDur(int prefabID, float value);
    static float GetModUnitHP(int prefabID, float value);
    static float GetMulUnitHP(int prefabID, float value);
    static float GetModUnitSH(int prefabID, float value);
    static float GetMulUnitSH(int prefabID, float value);
    static float GetModUnitSHRegen(int prefabID, float value);
    static float GetMulUnitSHRegen(int prefabID, float value);
    static float GetModUnitSHStagger(int prefabID, float value);
    static float GetMulUnitSHStagger(int prefabID, float value);
    static float GetModUnitDmgMin(int prefabID, float value);
    static float GetMulUnitDmgMin(int prefabID, float value);
    static float GetModUnitDmgMax(int prefabID, float value);
    static float GetMulUnitDmgMax(int prefabID, float value);
    static float GetModUnitAttackRange(int prefabID, float value);
    static float GetMulUnitAttackRange(int prefabID, float value);
    static float GetModUnitAOE(int prefabID, float value);
    static float GetMulUnitAOE(int prefabID, float value);
    static float GetModUnitCD(int prefabID, float value);
    static float GetMulUnitCD(int prefabID, float value);
    static float GetModUnitHit(int prefabID, float value);
    static float GetMulUnitHit(int prefabID, float value);
    static float GetModUnitDodge(int prefabID, float value);
    static float GetMulUnitDodge(int prefabID, float value);
    static float GetModUnitCrit(int prefabID, float value);
    static float GetMulUnitCrit(int prefabID, float value);
    static float GetModUnitCritMul(int prefabID, float value);
    static float GetMulUnitCritMul(int prefabID, float value);
    static float GetModUnitDmgReduc(int prefabID, float value);
    static float GetMulUnitDmgReduc(int prefabID, float value);
    static float GetModUnitCritReduc(int prefabID, float value);
    static float GetMulUnitCritReduc(int prefabID, float value);
    static float GetModUnitEffOnHitChance(int prefabID, float value);
    static float GetMulUnitEffOnHitChance(int prefabID, float value);
    static std::vector<float> GetModUnitRscGain(int prefabID);
    static std::vector<float> GetMulUnitRscGain(int prefabID);

    static std::vector<float> GetModAbilityCostRsc(int prefabID);
    static std::vector<float> GetMulAbilityCostRsc(int prefabID);
    static float GetModAbilityCost(int prefabID, float value);
    static float GetMulAbilityCost(int prefabID, float value);
    static float GetModAbilityUseLimit(int prefabID, float value);
    static float GetModAbilityDmgMin(int prefabID, float value);
    static float GetMulAbilityDmgMin(int prefabID, float value);
    static float GetModAbilityDmgMax(int prefabID, float value);
    static float GetMulAbilityDmgMax(int prefabID, float value);
    static float GetModAbilityAOE(int prefabID, float value);
    static float GetMulAbilityAOE(int prefabID, float value);
    static float GetModAbilityCD(int prefabID, float value);
    static float GetMulAbilityCD(int prefabID, float value);
    static float GetModAbilityHit(int prefabID, float value);
    static float GetMulAbilityHit(int prefabID, float value);
    static float GetModAbilityCrit(int prefabID, float value);
    static float GetMulAbilityCrit(int prefabID, float value);
    static float GetModAbilityCritMul(int prefabID, float value);
    static float GetMulAbilityCritMul(int prefabID, float value);
    static float GetModAbilityEffOnHitChance(int prefabID, float value);
    static float GetMulAbilityEffOnHitChance(int prefabID, float value);

    // The last bought perk that overrides the item's on-hit effects wins; its list is the perk's
    // own and must not be changed. Without one the given list (usually null) comes back.
    static const std::vector<int>* GetUnitOverrideOnHitEff(int prefabID, const std::vector<int>* list);
    static const std::vector<int>* GetAbilityOverrideOnHitEff(int prefabID, const std::vector<int>* list);
    // The given list with every bought perk's appended effects added; nullopt stays nullopt when
    // no perk appends any.
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff(int prefabID,
                                                                 std::optional<std::vector<int>> list);
    static std::optional<std::vector<int>> GetAbilityAppendOnHitEff(int prefabID,
                                                                    std::optional<std::vector<int>> list);

    // Sizes the default lists and the gain-modifier lists to `rscCount` types and makes every
    // gain modifier neutral. Run at every level start; also usable by tests.
    static void ResetModifiers(int rscCount);
    // Forgets every static value except the carry-over cache.
    static void ClearLevelState();

  private:
    // The callback slot of a perk that a query reads.
    enum class Slot {
        CostRsc,
        BuildDur,
        SellDur,
        HP,
        SH,
        SHRegen,
        SHStagger,
        DmgMin,
        DmgMax,
        Range,
        AOE,
        CD,
        Hit,
        Dodge,
        Crit,
        CritMul,
        DmgReduc,
        CritReduc,
        EffOnHitChance,
        RscGain,
        Cost,
        UseLimit,
        PerkCost,
    };
    static float SumOver(const std::vector<int>& ids, Slot slot, int prefabID, float value);
    static float ProductOver(const std::vector<int>& ids, Slot slot, int prefabID, float value);
    static std::vector<float> ListSumOver(const std::vector<int>& ids, Slot slot, int prefabID);
    static std::vector<float> ListProductOver(const std::vector<int>& ids, Slot slot, int prefabID);
};

}  // namespace td
