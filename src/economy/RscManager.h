#pragma once

#include <string>
#include <vector>

#include "economy/GainType.h"
#include "economy/RscItem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The level's resources. Every price, reward and modifier is a resource list with one entry per
// type of the resource database; holdings are whole numbers, fractional amounts are rounded half
// to even when gained or spent. Every change of the holdings is raised as Vorn::OnRscChanged with
// the held amounts.
//
// The static operations act on the active manager; without one, tests and spending are refused
// and gains are dropped.
class RscManager : public engine::ComponentT<RscManager> {
  public:
    static void Fields(engine::FieldList<RscManager>& f);

    // Level data.
    bool carryOver = false;
    float sellValueMultiplier = 1.0f;
    bool regenerateRsc = false;
    std::vector<float> regenModList;  // units per second, per type
    std::vector<float> regenMulList;
    std::vector<float> regenCachedList;  // regeneration earned but not yet paid out
    std::vector<int> rscList{100};

    // Amounts kept from the last won level with carry-over; -1 for a type that is not carried.
    // Survives scene changes.
    static inline std::vector<int> cachedList;
    static inline std::vector<RscItem> rscItemList;
    static inline engine::Ref<RscManager> instance;
    // The whole amounts the last gain added, perks applied (empty when it was refused).
    static inline std::vector<int> lastGain;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // True when a manager is active; finds one in the scene if none is registered yet.
    static bool Init();
    static int GetResourceCount();
    // The live holdings (an empty list without a manager).
    static const std::vector<int>& GetResourceList();
    static std::vector<int>& GetCachedList();
    static float GetSellMultiplier();
    static std::string GetRscName(int idx);
    static std::string GetRscIcon(int idx);
    float GetRegenRate(int idx) const;

    // Costs are compared unrounded: holding 10 does not cover 10.4.
    static bool HasSufficientRsc(const std::vector<int>& list);
    static bool HasSufficientRsc(const std::vector<float>& list);
    // Takes nothing unless the whole list is covered.
    static bool SpendRsc(const std::vector<int>& list);
    static bool SpendRsc(const std::vector<float>& list);
    // The float form passes `list` through the perk gain modifiers in place, so the caller sees
    // the modified amounts; the int form works on a converted copy.
    static void GainRsc(const std::vector<int>& list, _GainType type = _GainType::Generic);
    static void GainRsc(std::vector<float>& list, _GainType type = _GainType::Generic);
    static void GainRsc(std::vector<float>&& list, _GainType type = _GainType::Generic);

    static bool VerifyRscList(int count);

    // Pads with fillValue or trims from the end to the database's type count.
    static std::vector<int>& MatchRscList(std::vector<int>& list, int fillValue);
    static std::vector<float>& MatchRscList(std::vector<float>& list, float fillValue);
    static std::vector<float> IntToFloatList(const std::vector<int>& list);

    // Entry-wise, in place, only when the lengths agree; the int form truncates each modifier
    // toward zero.
    static std::vector<int>& ApplyModifier(std::vector<int>& list, const std::vector<float>& mod);
    static std::vector<float>& ApplyModifier(std::vector<float>& list, const std::vector<float>& mod);
    // The int form rounds each product half to even.
    static std::vector<int>& ApplyMultiplier(std::vector<int>& list, float mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, const std::vector<float>& mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, float mul);

    // Add to the base regeneration rates / multipliers; `list` needs an entry per type.
    static void ModifyRegenModRate(const std::vector<float>& list);
    static void ModifyRegenMulRate(const std::vector<float>& list);

    // Stores the holdings of the carried types for the next level (after a win has been paid).
    static void CachedRsc();

  private:
    void SetUp();

    bool setUp_ = false;
    bool refused_ = false;  // a second manager in the scene: never set up, never regenerates
};

}  // namespace td
