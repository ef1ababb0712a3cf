#pragma once

#include <string>
#include <vector>

#include "combat/Effect.h"
#include "economy/TDItem.h"
#include "engine/data/Reflection.h"

namespace td {

// What buying a perk does (stored as int in data).
enum class _PerkType {
    NewTower = 0,
    NewAbility = 1,
    ModifyTower = 2,
    ModifyAbility = 3,
    ModifyEffect = 4,
    ModifyPerkCost = 5,
    GainLife = 6,
    LifeCap = 7,
    LifeRegen = 8,
    LifeGainWaveCleared = 9,
    GainRsc = 10,
    RscRegen = 11,
    RscGain = 12,
    RscGainCreepDestroyed = 13,
    RscGainWaveCleared = 14,
    RscGainResourceTower = 15,
    AbilityRscCap = 16,
    AbilityRscRegen = 17,
    AbilityRscGainWaveCleared = 18,
};

// Availability of a perk; the later tests of UpdateStatus win, so a perk with several reasons
// reports the one of highest priority (PrereqNoMet first).
enum class _Status {
    Ready = 0,
    Purchased = 1,
    PrereqNoMet = 2,
    InsufficientPP = 3,  // too few perks bought
    InsufficientWave = 4,
    InsufficientLvl = 5,
};

struct Perk;

// The per-item contributions of a perk to the stat queries. Each slot is a plain function of the
// perk and an item's prefabID, so a copied perk answers from its own fields and no slot holds
// state. A new perk holds the neutral function in every slot; buying a perk of the Modify kinds
// replaces the slots of its mode (SetupCallback).
struct PerkCallbacks {
    using Value = float (*)(const Perk&, int prefabID);
    // A perk's own list, or null for none; receivers must not change it.
    using List = const std::vector<float>* (*)(const Perk&, int prefabID);
    using IDList = const std::vector<int>* (*)(const Perk&, int prefabID);
    using NewList = std::vector<float> (*)(const Perk&, int prefabID);

    static float NeutralMod(const Perk&, int) { return 0.0f; }
    static float NeutralMul(const Perk&, int) { return 1.0f; }
    static const std::vector<float>* NeutralList(const Perk&, int) { return nullptr; }
    static const std::vector<int>* NeutralIDList(const Perk&, int) { return nullptr; }
    static std::vector<float> NeutralNewList(const Perk&, int) { return {}; }

    Value GetModUseLimit = NeutralMod;
    Value GetModCost = NeutralMod;
    List GetModCostRsc = NeutralList;
    Value GetModBuildDur = NeutralMod;
    Value GetModSellDur = NeutralMod;
    Value GetModHP = NeutralMod;
    Value GetModSH = NeutralMod;
    Value GetModSHRegen = NeutralMod;
    Value GetModSHStagger = NeutralMod;
    Value GetModDmgMin = NeutralMod;
    Value GetModDmgMax = NeutralMod;
    Value GetModRange = NeutralMod;
    Value GetModAOE = NeutralMod;
    Value GetModCD = NeutralMod;
    Value GetModHit = NeutralMod;
    Value GetModDodge = NeutralMod;
    Value GetModCrit = NeutralMod;
    Value GetModCritMul = NeutralMod;
    Value GetModDmgReduc = NeutralMod;
    Value GetModCritReduc = NeutralMod;
    Value GetModEffOnHitChance = NeutralMod;
    List GetModRscGain = NeutralList;

    Value GetMulCost = NeutralMul;
    List GetMulCostRsc = NeutralList;
    Value GetMulBuildDur = NeutralMul;
    Value GetMulSellDur = NeutralMul;
    Value GetMulHP = NeutralMul;
    Value GetMulSH = NeutralMul;
    Value GetMulSHRegen = NeutralMul;
    Value GetMulSHStagger = NeutralMul;
    Value GetMulDmgMin = NeutralMul;
    Value GetMulDmgMax = NeutralMul;
    Value GetMulRange = NeutralMul;
    Value GetMulAOE = NeutralMul;
    Value GetMulCD = NeutralMul;
    Value GetMulHit = NeutralMul;
    Value GetMulDodge = NeutralMul;
    Value GetMulCrit = NeutralMul;
    Value GetMulCritMul = NeutralMul;
    Value GetMulDmgReduc = NeutralMul;
    Value GetMulCritReduc = NeutralMul;
    Value GetMulEffOnHitChance = NeutralMul;
    List GetMulRscGain = NeutralList;

    IDList GetOverrideOnHitEff = NeutralIDList;
    IDList GetAppendOnHitEff = NeutralIDList;
    NewList GetCost = NeutralNewList;
    Value GetCostMul = NeutralMul;
};

// A permanent upgrade bought with perk currency (or resources). Templates live in the perk
// database and are never changed; the perk manager works on Clone()s, whose status, prereq and
// callbacks change during play.
struct Perk : TDItem {
    _PerkType type = _PerkType::NewTower;
    int groupID = 0;               // stored only
    bool hideInInspector = false;  // stored only
    int autoUnlockOnLevel = -1;    // stored only
    int autoUnlockOnWave = -1;     // > 0: granted free once this many waves are cleared
    int cost = 0;                  // perk currency
    std::vector<float> costRsc;    // resources, when the perk manager prices in resources
    int minLevel = 0;              // > 0: needs this highest level reached
    int minWave = 0;               // > 0: needs this wave number (index + 1)
    int minPerkCount = 0;          // >= 0: needs this many perks bought
    std::vector<int> prereq;       // prefabIDs still to buy; met ones are removed
    bool repeatable = false;       // stored only: a perk is bought once
    _EffType effType = _EffType::Multiplier;
    int newTowerPID = -1;
    int newAbilityPID = -1;
    int replaceTowerPID = -1;
    int replaceAbilityPID = -1;
    bool applyToAll = false;
    std::vector<int> towerPIDList;
    std::vector<int> abilityPIDList;
    std::vector<int> perkPIDList;
    std::vector<int> effectPIDList;
    Effect effect;                // the per-stat amounts of the Modify kinds
    float costMul = 1;            // ability price change; factor of the perk-cost kind
    float gain = 0;               // the single number of the life, ability-resource and gain kinds
    std::vector<float> gainList;  // per resource type
    _Status status = _Status::Ready;
    int purchasedCount = 0;  // stored only

    PerkCallbacks callbacks;

    static void Fields(engine::FieldList<Perk>& f);

    // Every field copied except status and purchasedCount; the copy's callbacks are neutral.
    Perk Clone() const;

    bool IsPurchased() const { return status == _Status::Purchased; }
    bool IsAvailable() { return UpdateStatus() == _Status::Ready; }
    _Status UpdateStatus();
    void VerifyPrereq();
    // Why the perk cannot be bought, from the stored status (not recomputed).
    std::string GetDespUnavailable() const;

    bool IsMultiplier() const { return effType == _EffType::Multiplier; }

    // Whether the held currency (or resources) covers the price asked by GetPurchaseCost (or
    // GetPurchaseCostRsc).
    bool HasSufficientRsc() const;
    int GetPurchaseCost() const;
    std::vector<float> GetPurchaseCostRsc() const;
    // Pays when useRsc (without testing: the perk manager tests first), marks the perk bought
    // and, in a level, applies what its kind does.
    _Status Purchase(bool useRsc);
    void SetupCallback();
    bool CheckID(int prefabID) const;

    // Classification of the kinds, for editors and tools.
    bool UseStats() const;
    bool IsForPerk() const { return type == _PerkType::ModifyPerkCost; }
    bool UseGainList() const;
    bool IsRscGain() const;
    bool UseGainValue() const;
    bool SupportModNMul() const;

    // The slots, called with the prefabID of a tower type, ability, effect or perk.
    float GetModUseLimit(int id) const { return callbacks.GetModUseLimit(*this, id); }
    float GetModCost(int id) const { return callbacks.GetModCost(*this, id); }
    const std::vector<float>* GetModCostRsc(int id) const { return callbacks.GetModCostRsc(*this, id); }
    float GetModBuildDur(int id) const { return callbacks.GetModBuildDur(*this, id); }
    float GetModSellDur(int id) const { return callbacks.GetModSellDur(*this, id); }
    float GetModHP(int id) const { return callbacks.GetModHP(*this, id); }
    float GetModSH(int id) const { return callbacks.GetModSH(*this, id); }
    float GetModSHRegen(int id) const { return callbacks.GetModSHRegen(*this, id); }
    float GetModSHStagger(int id) const { return callbacks.GetModSHStagger(*this, id); }
    float GetModDmgMin(int id) const { return callbacks.GetModDmgMin(*this, id); }
    float GetModDmgMax(int id) const { return callbacks.GetModDmgMax(*this, id); }
    float GetModRange(int id) const { return callbacks.GetModRange(*this, id); }
    float GetModAOE(int id) const { return callbacks.GetModAOE(*this, id); }
    float GetModCD(int id) const { return callbacks.GetModCD(*this, id); }
    float GetModHit(int id) const { return callbacks.GetModHit(*this, id); }
    float GetModDodge(int id) const { return callbacks.GetModDodge(*this, id); }
    float GetModCrit(int id) const { return callbacks.GetModCrit(*this, id); }
    float GetModCritMul(int id) const { return callbacks.GetModCritMul(*this, id); }
    float GetModDmgReduc(int id) const { return callbacks.GetModDmgReduc(*this, id); }
    float GetModCritReduc(int id) const { return callbacks.GetModCritReduc(*this, id); }
    float GetModEffOnHitChance(int id) const { return callbacks.GetModEffOnHitChance(*this, id); }
    const std::vector<float>* GetModRscGain(int id) const { return callbacks.GetModRscGain(*this, id); }

    float GetMulCost(int id) const { return callbacks.GetMulCost(*this, id); }
    const std::vector<float>* GetMulCostRsc(int id) const { return callbacks.GetMulCostRsc(*this, id); }
    float GetMulBuildDur(int id) const { return callbacks.GetMulBuildDur(*this, id); }
    float GetMulSellDur(int id) const { return callbacks.GetMulSellDur(*this, id); }
    float GetMulHP(int id) const { return callbacks.GetMulHP(*this, id); }
    float GetMulSH(int id) const { return callbacks.GetMulSH(*this, id); }
    float GetMulSHRegen(int id) const { return callbacks.GetMulSHRegen(*this, id); }
    float GetMulSHStagger(int id) const { return callbacks.GetMulSHStagger(*this, id); }
    float GetMulDmgMin(int id) const { return callbacks.GetMulDmgMin(*this, id); }
    float GetMulDmgMax(int id) const { return callbacks.GetMulDmgMax(*this, id); }
    float GetMulRange(int id) const { return callbacks.GetMulRange(*this, id); }
    float GetMulAOE(int id) const { return callbacks.GetMulAOE(*this, id); }
    float GetMulCD(int id) const { return callbacks.GetMulCD(*this, id); }
    float GetMulHit(int id) const { return callbacks.GetMulHit(*this, id); }
    float GetMulDodge(int id) const { return callbacks.GetMulDodge(*this, id); }
    float GetMulCrit(int id) const { return callbacks.GetMulCrit(*this, id); }
    float GetMulCritMul(int id) const { return callbacks.GetMulCritMul(*this, id); }
    float GetMulDmgReduc(int id) const { return callbacks.GetMulDmgReduc(*this, id); }
    float GetMulCritReduc(int id) const { return callbacks.GetMulCritReduc(*this, id); }
    float GetMulEffOnHitChance(int id) const { return callbacks.GetMulEffOnHitChance(*this, id); }
    const std::vector<float>* GetMulRscGain(int id) const { return callbacks.GetMulRscGain(*this, id); }

    const std::vector<int>* GetOverrideOnHitEff(int id) const {
        return callbacks.GetOverrideOnHitEff(*this, id);
    }
    const std::vector<int>* GetAppendOnHitEff(int id) const { return callbacks.GetAppendOnHitEff(*this, id); }
    std::vector<float> GetCost(int id) const { return callbacks.GetCost(*this, id); }
    float GetCostMul(int id) const { return callbacks.GetCostMul(*this, id); }

  private:
    void ApplyInLevel();
    void SetupPerkCostCallback();
};

}  // namespace td

TD_ENUM_NAMES(td::_PerkType, "NewTower", "NewAbility", "ModifyTower", "ModifyAbility", "ModifyEffect",
              "ModifyPerkCost", "GainLife", "LifeCap", "LifeRegen", "LifeGainWaveCleared", "GainRsc",
              "RscRegen", "RscGain", "RscGainCreepDestroyed", "RscGainWaveCleared", "RscGainResourceTower",
              "AbilityRscCap", "AbilityRscRegen", "AbilityRscGainWaveCleared");
TD_ENUM_NAMES(td::_Status, "Ready", "Purchased", "PrereqNoMet", "InsufficientPP", "InsufficientWave",
              "InsufficientLvl");

namespace td::engine {

// The perk's effect starts neutral for the perk's mode (its stats and duration add 0 or multiply
// by 1), so a file lists only the amounts the perk changes: a Modifier perk that says
// "effect": { "stats": { "attackRange": 0.5 } } adds half a unit of range and nothing else.
template <>
struct FieldTraits<Perk> {
    static void Load(Perk& value, const Json& json, LoadContext& context);
    static void Remap(Perk& value, const RefRemap& remap);
    static Json Dump(const Perk& value);
};

}  // namespace td::engine
