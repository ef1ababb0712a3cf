#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "abilities/Ability.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "units/TargetingInfo.h"

namespace td {

namespace engine {
class Transform;
}
class Unit;

// The level's abilities: working copies of the ability database's templates, the ability energy
// with its cap and regeneration, the target-selection mode, and the delayed hits. The interface
// calls the static operations; without a manager they do nothing or answer a neutral value.
//
// The interface's flow for ability button idx (activations go through the player's commands):
//   if (!AbilityManager::ConfirmReady(idx)) return;          // refused with its message
//   if (AbilityManager::RequireTargetSelection(idx)) AbilityManager::SelectAbility(idx);
//   else Player::ActivateAbility(idx, glm::vec3(0));
// while an ability is pending, every frame: AbilityManager::MoveTargetMarker(pointer);
// and on a tap over the map while an ability is pending:
//   TargetingInfo t = AbilityManager::OnCursorDown(pointer, -1);
//   if (t.valid && AbilityManager::PendingAbilityMayFire())
//       Player::ActivateAbility(AbilityManager::GetPendingTargetAbilityIndex(), t.pos);
// The manager never reads the input itself.
class AbilityManager : public engine::ComponentT<AbilityManager> {
  public:
    static void Fields(engine::FieldList<AbilityManager>& f);

    // Level data.
    bool useRscManagerForCost = false;  // abilities cost ordinary resources (stats.cost)
    bool startWithFullRsc = true;
    int rsc = 0;
    int rscCap = 100;        // regeneration fills up to here; gains may go beyond
    float rscRegenRate = 2;  // energy per second of game time
    float rscRegenMultiplier = 1;
    float rscRegenCache = 0;  // regeneration earned but not yet paid out
    std::vector<int> unavailablePrefabIDList;
    std::vector<Ability> abilityList;  // in button order; instanceID = position
    // The default target marker: a template in the level data, replaced at creation by the
    // manager's own hidden copy.
    engine::Ref<engine::Transform> tgtSelectIndicator;
    engine::Ref<engine::Transform> activeTgtSelectIndicator;  // marker of the current selection

    static inline int pendingTgtAbilityIdx = -1;  // ability waiting for its target; -1 for none
    static inline float tgtSelectCooldown = 0;    // game time when target selection began
    static inline engine::Ref<AbilityManager> instance;

    // The tap that chooses an ability must not also fire it.
    static constexpr float kSelectTapGuard = 0.2f;  // seconds of game time

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static bool IsEnabled() { return static_cast<bool>(instance); }
    static AbilityManager* GetInstance() { return instance.get(); }
    // Empty without a manager.
    static const std::vector<Ability>& GetAbilityList();
    // Null for an index outside the list.
    static Ability* GetAbility(int idx);

    static bool UseRscManagerForCost();
    static int GetRsc();
    static int GetRscCap();
    static float GetRscRatio();
    static bool HasSufficientRsc(float value);
    static void SpendRsc(int value);
    // Not capped: wave rewards may take the energy above the cap (regeneration then waits).
    static void GainRsc(int value);
    // A raised cap also adds the same energy; a lowered one clips the energy to it.
    static void ModifyRscCap(int value);
    // Energy and cap both change by the cap's change.
    static void MultiplyRscCap(float mul);
    static void ModifyRscRegen(float value);
    static void ModifyRscRegenMultiplier(float value);

    // Adds the database ability prefabID (perks), or puts it in place of the first ability with
    // replacePrefabID when that is >= 0 and present. The level's unavailable list and
    // hideInInspector do not stop it. Raises onNewAbilityE.
    static void AddAbility(int prefabID, int replacePrefabID = -1);

    static bool RequireTargetSelection(int idx);
    // UseLimitReached for an index outside the list.
    static Ability::_Status IsReady(int idx);
    // The interface's check before using an ability: true when ready; otherwise the player is
    // told why (pop-up message and invalid-action sound) and the answer is false.
    static bool ConfirmReady(int idx);

    static void SelectAbility(int idx);
    static void ClearSelect();
    static bool InTargetSelectionMode() { return pendingTgtAbilityIdx >= 0; }
    static int GetPendingTargetAbilityIndex() { return pendingTgtAbilityIdx; }
    // What lies under a screen point for ability idx (-1: the pending one): a terrain point, or
    // a unit when the ability asks for one. Invalid when nothing suitable is hit.
    static TargetingInfo OnCursorDown(const glm::vec3& screenPoint, int idx = -1);
    // The marker of the pending ability follows the pointer: onto a unit under it when the
    // ability aims at units, else to the point under it.
    static void MoveTargetMarker(const glm::vec3& screenPoint);
    // An ability is pending and its selection is at least kSelectTapGuard old.
    static bool PendingAbilityMayFire();
    // Activates ability idx at pos, or the pending ability with idx -1 (ignored within
    // kSelectTapGuard of the selection). Leaves target selection and raises onActivateAbilityE.
    static void ActivateAbility(int idx, const glm::vec3& pos);

    // Started by Ability::Activate: after the ability's delay, hits every unit its rule selects.
    void StartHits(const Ability& ability, const glm::vec3& pos);

  private:
    engine::Routine StartAbilities();
    // `ability` is a copy: the list may change (perks add abilities) while the delay runs.
    engine::Routine HitRoutine(Ability ability, glm::vec3 pos);
    // The units to hit, taken once before the first hit.
    static std::vector<engine::Ref<Unit>> GatherTargets(const Ability& ability, const glm::vec3& pos);

    bool registered_ = false;  // this component is the level's instance
};

}  // namespace td
