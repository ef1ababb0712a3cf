#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "economy/GainType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "perks/Perk.h"

namespace td {

struct Effect;

// The level's perk component: the working copies of the perks offered in the level, the perk
// currency, the bought list and the purchase flow, automatic grants on cleared waves and the
// carry-over cache; and the process-wide modifiers that bought perks put on towers, abilities,
// effects and resource gains. The modifier state is static so that any part can ask "how do the
// bought perks change this number" without a reference to the manager.
//
// Stat queries take the item's prefabID and a starting value (0 for a Mod query, 1 for a Mul
// query); list-valued ones start from a copy of defaultRsclistMod / defaultRsclistMul. In a level
// without a perk manager every query answers its starting value (list queries an empty list) and
// gains are left alone: such a level plays by its own rules, and the carried perks wait in the
// cache for the next level that has a manager.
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

    std::vector<Perk> perkList;  // working copies, in database order; made at creation

    static inline engine::Ref<PerkManager> instance;

    // Carry-over between levels of one run of the program. Only CachedProgress on a won level
    // with carryOver writes cachedRsc; once the cache exists, every carryOver manager shares the
    // bought list with it, so what such a level buys or grants is carried at once.
    static inline bool cached = false;
    static inline std::vector<int> cachedPurchasedIDList;
    static inline int cachedRsc = 0;

    // One entry per resource type once a manager has started.
    static inline std::vector<float> defaultRsclistMod;  // all 0
    static inline std::vector<float> defaultRsclistMul;  // all 1

    // What bought perks do to the resource gains of one reason: flat bonuses on every entry and
    // per resource type, then factors likewise. The Generic row applies to gains of every reason
    // (rscGainMod, rscGainModList, rscGainMul, rscGainMulList); the others to their own reason
    // only (rscGainModCreepKilled, rscGainMulWaveClearedList, ...).
    struct GainModifier {
        int mod = 0;
        std::vector<int> modList;
        float mul = 1;
        std::vector<float> mulList;
    };
    static std::array<GainModifier, kGainTypeCount> gainModifiers;  // by _GainType
    static GainModifier& GainModifierOf(_GainType type) {
        return gainModifiers[static_cast<std::size_t>(type)];
    }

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

    // The bought list in use (shared with the cache in a carryOver level once a cache exists).
    static const std::vector<int>& GetPurchasedPrefabIDList();
    static int GetPurchasedPerkCount();
    // The spawner's current wave index (-1 before the first wave), which wave-gated perks wait
    // for. Perks sit below the waves: the spawn manager that registers hands in its reader. A
    // scene without one counts as wave index 0.
    static inline int (*waveIndexReader)() = nullptr;
    static int GetCurrentWaveIndex() { return waveIndexReader ? waveIndexReader() : 0; }
    // The level's working copies, empty without a manager: the perks may change, the list may not.
    static std::span<Perk> GetPerkList();
    // Null when idx is outside perkList, or the prefabID has no working copy in this level.
    static Perk* GetPerkFromList(int idx);
    static Perk* GetPerk(int prefabID);
    static const std::vector<int>& GetCachedPurchasedIDList() { return cachedPurchasedIDList; }
    static int GetCachedRsc() { return cachedRsc; }

    // The perk screen's purchase: charges, buys, plays the purchase sound. A refusal is reported
    // to the player through GameControl::InvalidAction and answers false.
    static bool PurchasePerk(int idx);
    // useRsc false buys without charging or sound (perks carried over, pre-set or granted).
    bool _PurchasePerk(int idx, bool useRsc);
    // waveIdx waves have been cleared (0 at start): grants, free and silently, every perk not yet
    // bought whose autoUnlockOnWave is positive and at most waveIdx.
    static void WaveCleared(int waveIdx);
    // After a won level has been paid: stores the currency and bought perks for the next level.
    static void CachedProgress();

    // Drops from prereq, in place, every perk already bought; returns the same list.
    static std::vector<int>& VerifyPerkPrereq(std::vector<int>& prereq);
    std::vector<int>& _VerifyPerkPrereq(std::vector<int>& prereq) const;

    static void AddUnitPerkID(int id);
    static void AddAbilityPerkID(int id);
    static void AddEffectPerkID(int id);
    static void AddPerkPerkID(int id);

    static void AddGainMod(_GainType type, int val) { GainModifierOf(type).mod += val; }
    // Entries are truncated toward zero; a list of another length than the modifier list is ignored.
    static void AddGainModList(_GainType type, const std::vector<float>& list);
    static void AddGainMul(_GainType type, float val) { GainModifierOf(type).mul *= val; }
    static void AddGainMulList(_GainType type, const std::vector<float>& list);
    // Changes a gain of this reason in place and returns it: every flat bonus (the Generic row's
    // and the reason's) is added to every entry, also to entries of 0, before any factor applies.
    // Without a manager the list is left as it is.
    static std::vector<float>& ApplyGain(std::vector<float>& list, _GainType type);

    static void AddRscGainMod(int val) { AddGainMod(_GainType::Generic, val); }
    static void AddRscGainModCreepKilled(int val) { AddGainMod(_GainType::CreepKilled, val); }
    static void AddRscGainModWaveCleared(int val) { AddGainMod(_GainType::WaveCleared, val); }
    static void AddRscGainModRscTower(int val) { AddGainMod(_GainType::RscTower, val); }
    static void AddRscGainModList(const std::vector<float>& l) { AddGainModList(_GainType::Generic, l); }
    static void AddRscGainModCreepKilledList(const std::vector<float>& l) {
        AddGainModList(_GainType::CreepKilled, l);
    }
    static void AddRscGainModWaveClearedList(const std::vector<float>& l) {
        AddGainModList(_GainType::WaveCleared, l);
    }
    static void AddRscGainModRscTowerList(const std::vector<float>& l) {
        AddGainModList(_GainType::RscTower, l);
    }
    static void AddRscGainMul(float val) { AddGainMul(_GainType::Generic, val); }
    static void AddRscGainMulCreepKilled(float val) { AddGainMul(_GainType::CreepKilled, val); }
    static void AddRscGainMulWaveCleared(float val) { AddGainMul(_GainType::WaveCleared, val); }
    static void AddRscGainMulRscTower(float val) { AddGainMul(_GainType::RscTower, val); }
    static void AddRscGainMulList(const std::vector<float>& l) { AddGainMulList(_GainType::Generic, l); }
    static void AddRscGainMulCreepKilledList(const std::vector<float>& l) {
        AddGainMulList(_GainType::CreepKilled, l);
    }
    static void AddRscGainMulWaveClearedList(const std::vector<float>& l) {
        AddGainMulList(_GainType::WaveCleared, l);
    }
    static void AddRscGainMulRscTowerList(const std::vector<float>& l) {
        AddGainMulList(_GainType::RscTower, l);
    }

    // The Generic row's bonus and factor for resource type idx.
    static float GetGlobalRscGainMod(int idx);
    static float GetGlobalRscGainMul(int idx);

    static std::vector<float>& ApplyRscGain(std::vector<float>& l) {
        return ApplyGain(l, _GainType::Generic);
    }
    static std::vector<float>& ApplyRscGainCreepKilled(std::vector<float>& l) {
        return ApplyGain(l, _GainType::CreepKilled);
    }
    static std::vector<float>& ApplyRscGainWaveCleared(std::vector<float>& l) {
        return ApplyGain(l, _GainType::WaveCleared);
    }
    static std::vector<float>& ApplyRscGainRscTower(std::vector<float>& l) {
        return ApplyGain(l, _GainType::RscTower);
    }

    static int GetLifeGainOnWaveCleared(int gain);
    static int GetAbRscGainOnWaveCleared(int gain);

    // The price factor of a perk from the bought perk-cost perks that target it: value x their
    // costMul (currency), and a list of 1s scaled by their costMul per resource type.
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
    // The same into the caller's list (reusing its storage).
    static void GetModUnitRscGain(int prefabID, std::vector<float>& out);
    static void GetMulUnitRscGain(int prefabID, std::vector<float>& out);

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

    // Applies the bought effect perks that target eff.prefabID to eff (a copy of a template) and
    // returns it: modifiers first, then multipliers; any applying perk with stun makes it stun.
    static Effect& ModifyEffect(Effect& eff);

    // Sizes the default lists and the gain-modifier lists to `rscCount` types and makes every
    // gain modifier neutral. Run at every level start; also usable by tests.
    static void ResetModifiers(int rscCount);
    // Forgets every static value except the carry-over cache.
    static void ClearLevelState();
    // Forgets the carry-over cache too, as a new run of the program starts.
    static void ClearCache();

  private:
    using ValueSlot = float (Perk::*)(int) const;
    using ListSlot = const std::vector<float>* (Perk::*)(int) const;

    void AddToBoughtList(int prefabID);

    // A carryOver manager created after the cache exists: its bought list mirrors the cache.
    bool sharesCache_ = false;

    static float SumOver(const std::vector<int>& ids, ValueSlot slot, int prefabID, float value);
    static float ProductOver(const std::vector<int>& ids, ValueSlot slot, int prefabID, float value);

    // A unit stat query from its neutral start (0 to add to, 1 to multiply) answers the same for
    // a prefabID until the bought perks change, and every unit reads several in every step: the
    // answers are kept per prefabID for the frame, and dropped as soon as anything the walks
    // read changes (a purchase, a registration, a new level).
    static constexpr int kUnitQueries = 36;
    static float UnitQuery(int query, ValueSlot slot, bool product, int prefabID, float value);
    static void UnitQueriesChanged() { ++unitQueryGeneration_; }
    struct UnitQueryAnswers {
        std::uint64_t generation = 0;
        std::int64_t frame = -1;
        std::uint64_t known = 0;  // bit per query
        std::array<float, kUnitQueries> values{};
    };
    static inline std::vector<UnitQueryAnswers> unitQueryAnswers_;
    static inline std::uint64_t unitQueryGeneration_ = 1;
    static std::vector<float> ListSumOver(const std::vector<int>& ids, ListSlot slot, int prefabID);
    static std::vector<float> ListProductOver(const std::vector<int>& ids, ListSlot slot, int prefabID);
    static void ListSumOver(const std::vector<int>& ids, ListSlot slot, int prefabID,
                            std::vector<float>& out);
    static void ListProductOver(const std::vector<int>& ids, ListSlot slot, int prefabID,
                                std::vector<float>& out);
    static const std::vector<int>* OverrideOver(const std::vector<int>& ids, int prefabID,
                                                const std::vector<int>* list);
    static std::optional<std::vector<int>> AppendOver(const std::vector<int>& ids, int prefabID,
                                                      std::optional<std::vector<int>> list);
};

// Out of the class: the rows' defaults are complete only once the class is.
inline std::array<PerkManager::GainModifier, kGainTypeCount> PerkManager::gainModifiers;

}  // namespace td
