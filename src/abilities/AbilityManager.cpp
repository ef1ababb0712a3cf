/*
 * Keeps a level's abilities playable: it copies the database templates, regenerates the energy,
 * runs target selection and turns an activation into attacks on units. Awake claims the single
 * instance and fills the list; a routine one frame later initialises the entries with their
 * positions. Selection lives in two statics, the pending index and its start time, which
 * SelectAbility sets and ActivateAbility reads when it is given a negative index. StartHits
 * carries an activation on as a routine that waits out the delay, gathers the targets and attacks
 * them.
 */
#include "abilities/AbilityManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "abilities/AbilityDB.h"
#include "combat/AttackInfo.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "units/Unit.h"
#include "waves/SpawnManager.h"

namespace td {

TD_REGISTER_COMPONENT(AbilityManager);

void AbilityManager::Fields(engine::FieldList<AbilityManager>& f) {
    f.Add("useRscManagerForCost", &AbilityManager::useRscManagerForCost);
    f.Add("startWithFullRsc", &AbilityManager::startWithFullRsc);
    f.Add("rsc", &AbilityManager::rsc);
    f.Add("rscCap", &AbilityManager::rscCap);
    f.Add("rscRegenRate", &AbilityManager::rscRegenRate);
    f.Add("rscRegenMultiplier", &AbilityManager::rscRegenMultiplier);
    f.Add("rscRegenCache", &AbilityManager::rscRegenCache);
    f.Add("unavailablePrefabIDList", &AbilityManager::unavailablePrefabIDList);
    f.Add("abilityList", &AbilityManager::abilityList);
    f.Add("tgtSelectIndicator", &AbilityManager::tgtSelectIndicator);
    f.Add("activeTgtSelectIndicator", &AbilityManager::activeTgtSelectIndicator);
}

namespace {

void Warn(const std::string& text) {
    engine::Log::Warning("ABILITIES: " + text);
}

// A hidden copy of a marker, child of `parent`; null without a marker.
engine::Transform* HiddenCopy(engine::Transform* marker, engine::Transform* parent) {
    if (!marker) return nullptr;
    // The copy is made at the marker's own position and rotation; MoveTargetMarker moves it later.
    engine::GameObject* copy =
        engine::World::Instantiate(marker->gameObject(), marker->position(), marker->rotation(), parent);
    if (!copy) return nullptr;
    copy->SetActive(false);
    return copy->transform();
}

// Accepts null, so an ability can be selected even when neither it nor the manager has a marker.
void SetShown(engine::Transform* marker, bool shown) {
    if (marker) marker->gameObject()->SetActive(shown);
}

// The unit a collider belongs to: on the hit object or one of its parents.
Unit* UnitOf(engine::Transform* hitT) {
    // The collider may sit on a child object of the unit, so the search climbs from the hit object
    // to the root and stops at the first Unit.
    for (engine::Transform* t = hitT; t; t = t->parent())
        if (Unit* unit = t->gameObject()->GetComponent<Unit>()) return unit;
    return nullptr;
}

}  // namespace

void AbilityManager::Awake() {
    // A second manager in the scene fails the claim and returns with registered_ still false,
    // which also keeps its Start and FixedUpdate idle.
    if (!engine::ClaimSingleton(instance, *this, "ABILITIES")) return;
    registered_ = true;

    for (const Ability& item : AbilityDB::GetList()) {
        if (item.hideInInspector) continue;
        if (std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(), item.prefabID) !=
            unavailablePrefabIDList.end())
            continue;
        // The copies go behind the entries the level data already put into the list, so those keep
        // the first positions.
        abilityList.push_back(item.Clone());
    }
    tgtSelectIndicator = HiddenCopy(tgtSelectIndicator.get(), transform());
    pendingTgtAbilityIdx = -1;
}

void AbilityManager::Start() {
    if (registered_) StartRoutine(StartAbilities());
}

engine::Routine AbilityManager::StartAbilities() {
    // Energy and abilities are set up only on the next frame. Until then the list is filled, but
    // Init has not yet run on its entries.
    co_await engine::NextFrame();
    if (startWithFullRsc) rsc = rscCap;
    Vorn::OnAbilityRscChanged(rsc);
    // The index passed to Init is the button position, so the list order must be final for these
    // entries here; AddAbility later replaces in place or appends and never shifts one.
    for (std::size_t i = 0; i < abilityList.size(); ++i)
        abilityList[i].Init(static_cast<int>(i), transform());
}

void AbilityManager::OnDestroy() {
    // A manager that failed the claim must not clear the instance that belongs to another.
    if (instance.get() != this) return;
    instance.reset();
    pendingTgtAbilityIdx = -1;
}

void AbilityManager::FixedUpdate() {
    if (!registered_) return;
    const float dt = engine::Time::fixedDeltaTime();
    // The cache keeps what it holds while the energy is full.
    if (rsc < rscCap) {
        // Energy is a whole number, so fractions collect here. With 2 energy per second and steps
        // of 0.25 s each step earns 0.5: after two steps the cache is 1.0, which is not above 1,
        // and after the third it is 1.5, so 1 is paid and 0.5 stays.
        rscRegenCache += rscRegenRate * rscRegenMultiplier * dt;
        if (rscRegenCache > 1) {
            const float whole = std::floor(rscRegenCache);
            rscRegenCache -= whole;
            // What would exceed the cap is lost: at 99 of 100, a payout of 3 gives 100, and the
            // cache has already been reduced by 3.
            rsc = std::min(rsc + static_cast<int>(whole), rscCap);
            Vorn::OnAbilityRscChanged(rsc);
        }
    }
    // Cooldowns run on every fixed step, whether or not the energy is full.
    for (Ability& ability : abilityList) ability.IterateCooldown();
}

void AbilityManager::MoveTargetMarker(const glm::vec3& screenPoint) {
    AbilityManager* manager = instance.get();
    if (!manager || pendingTgtAbilityIdx < 0) return;
    engine::Transform* marker = manager->activeTgtSelectIndicator.get();
    if (!marker) return;
    // The index -1 asks for the pending ability, so the marker obeys the same layer rules as the
    // tap that will fire it.
    const TargetingInfo target = OnCursorDown(screenPoint, -1);
    Unit* unit = target.tgtUnit.get();
    // An ability that needs a unit gets an invalid result over bare terrain, yet that result
    // carries the point hit, so the marker still follows the pointer there.
    marker->SetPosition(target.valid && unit ? unit->GetPos() : target.pos);
}

bool AbilityManager::PendingAbilityMayFire() {
    // With a selection made at 10.0 s, a tap at 10.1 s is refused and one at 10.25 s may fire.
    return pendingTgtAbilityIdx >= 0 && engine::Time::time() - tgtSelectCooldown >= kSelectTapGuard;
}

const std::vector<Ability>& AbilityManager::GetAbilityList() {
    // A static empty list gives the returned reference something to refer to when there is no
    // manager.
    static const std::vector<Ability> none;
    AbilityManager* manager = instance.get();
    return manager ? manager->abilityList : none;
}

Ability* AbilityManager::GetAbility(int idx) {
    AbilityManager* manager = instance.get();
    if (!manager || idx < 0 || idx >= static_cast<int>(manager->abilityList.size())) return nullptr;
    // The pointer leads into the vector, so it must not be kept across AddAbility, which may move
    // the entries when the list grows.
    return &manager->abilityList[idx];
}

bool AbilityManager::UseRscManagerForCost() {
    return instance && instance->useRscManagerForCost;
}
int AbilityManager::GetRsc() {
    return instance ? instance->rsc : 0;
}
int AbilityManager::GetRscCap() {
    return instance ? instance->rscCap : 0;
}

float AbilityManager::GetRscRatio() {
    AbilityManager* manager = instance.get();
    // A cap of 0 or less answers 0 and avoids the division. The ratio passes 1 while the energy is
    // above the cap: 150 of 100 gives 1.5.
    if (!manager || manager->rscCap <= 0) return 0;
    return static_cast<float>(manager->rsc) / static_cast<float>(manager->rscCap);
}

bool AbilityManager::HasSufficientRsc(float value) {
    return instance && static_cast<float>(instance->rsc) >= value;
}

void AbilityManager::SpendRsc(int value) {
    AbilityManager* manager = instance.get();
    if (!manager) return;
    // Nothing here stops the energy from going below zero, so the caller has to ask
    // HasSufficientRsc first.
    manager->rsc -= value;
    Vorn::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::GainRsc(int value) {
    AbilityManager* manager = instance.get();
    if (!manager) return;
    manager->rsc += value;
    Vorn::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::ModifyRscCap(int value) {
    AbilityManager* manager = instance.get();
    if (!manager) return;
    manager->rscCap += value;
    if (value > 0) manager->rsc += value;
    // At 80 of 100, +20 gives 100 of 120, while -30 gives 70 of 70. The clip also takes energy
    // held above the cap: 150 of 100 with +20 becomes 170 and then 120.
    manager->rsc = std::min(manager->rsc, manager->rscCap);
    Vorn::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::MultiplyRscCap(float mul) {
    AbilityManager* manager = instance.get();
    if (!manager) return;
    // The new cap is rounded to a whole number, halves to the even neighbour: 75 times 1.5 is
    // 112.5 and becomes 112, a change of 37. The energy moves by the same 37, so its distance to
    // the cap stays as it was.
    const int change = engine::RoundHalfEven(static_cast<double>(manager->rscCap) * mul) - manager->rscCap;
    manager->rscCap += change;
    manager->rsc += change;
    Vorn::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::ModifyRscRegen(float value) {
    if (AbilityManager* manager = instance.get()) manager->rscRegenRate += value;
}

void AbilityManager::ModifyRscRegenMultiplier(float value) {
    // The value is added, not multiplied: two bonuses of 0.5 take the multiplier from 1 to 2, not
    // to 2.25.
    if (AbilityManager* manager = instance.get()) manager->rscRegenMultiplier += value;
}

void AbilityManager::AddAbility(int prefabID, int replacePrefabID) {
    AbilityManager* manager = instance.get();
    if (!manager) return;
    std::vector<Ability>& list = manager->abilityList;

    // Stays -1 when no replacement is asked for or the ability to replace is not in the list; the
    // new one is then appended.
    int position = -1;
    if (replacePrefabID >= 0) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].prefabID == replacePrefabID) {
                position = static_cast<int>(i);
                break;
            }
    }
    const Ability* item = AbilityDB::GetPrefab(prefabID);
    // Checked before the list is touched, so an unknown prefabID leaves the abilities and the
    // selection as they were.
    if (!item) {
        Warn("no ability with prefabID " + std::to_string(prefabID) + " in DB/AbilityDB to add");
        return;
    }
    Ability copy = item->Clone();
    if (position < 0) {
        list.push_back(std::move(copy));
        position = static_cast<int>(list.size()) - 1;
    } else {
        Ability& replaced = list[position];
        // A selection of the replaced ability ends first, since its marker may be the one
        // destroyed below and the pending index would otherwise silently mean the new ability.
        if (pendingTgtAbilityIdx == position) ClearSelect();
        // Only a marker the ability owns is destroyed; a shared one may still serve others.
        if (replaced.ownsIndicator_) {
            if (engine::Transform* marker = replaced.tgtSelectIndicator.get())
                engine::Destroy(marker->gameObject());
        }
        replaced = std::move(copy);
    }
    Ability& added = list[position];
    // Init comes after the move into the list, because it has to work on the entry that stays and
    // needs its final position. Listeners are then handed an initialised ability.
    added.Init(position, manager->transform());
    Vorn::OnNewAbility(&added);
}

bool AbilityManager::RequireTargetSelection(int idx) {
    const Ability* ability = GetAbility(idx);
    return ability && ability->requireTargetSelection;
}

Ability::_Status AbilityManager::IsReady(int idx) {
    const Ability* ability = GetAbility(idx);
    return ability ? ability->IsReady() : Ability::_Status::UseLimitReached;
}

bool AbilityManager::ConfirmReady(int idx) {
    const Ability* ability = GetAbility(idx);
    // A bad index is a programming matter and goes to the log; only a real ability that is not
    // ready gives the player a message.
    if (!ability) {
        Warn("there is no ability " + std::to_string(idx) + " to use");
        return false;
    }
    const Ability::_Status status = ability->IsReady();
    if (status == Ability::_Status::Ready) return true;
    GameControl::InvalidAction(std::string(Ability::GetStatusMessage(status)));
    return false;
}

void AbilityManager::SelectAbility(int idx) {
    AbilityManager* manager = instance.get();
    Ability* ability = GetAbility(idx);
    if (!manager || !ability) {
        Warn("there is no ability " + std::to_string(idx) + " to select");
        return;
    }
    // Only noted in the log: the ability still becomes pending and waits for a tap like the
    // others.
    if (!ability->requireTargetSelection)
        engine::Log::Info("ABILITIES: '" + ability->name + "' is selected but needs no target");

    engine::Transform* marker =
        ability->tgtSelectIndicator ? ability->tgtSelectIndicator.get() : manager->tgtSelectIndicator.get();
    // A different ability's selection is replaced: its marker must not stay behind.
    if (engine::Transform* previous = manager->activeTgtSelectIndicator.get(); previous && previous != marker)
        SetShown(previous, false);
    // When both selections use the same marker it was not hidden above, and it simply stays on.
    manager->activeTgtSelectIndicator = marker;
    pendingTgtAbilityIdx = idx;
    SetShown(marker, true);
    // Selecting again, even the same ability, restarts the tap guard.
    tgtSelectCooldown = engine::Time::time();
}

void AbilityManager::ClearSelect() {
    if (AbilityManager* manager = instance.get()) SetShown(manager->activeTgtSelectIndicator.get(), false);
    // Cleared even without a manager, because the index is static. The active marker reference
    // stays set but hidden, and MoveTargetMarker ignores it while nothing is pending.
    pendingTgtAbilityIdx = -1;
}

TargetingInfo AbilityManager::OnCursorDown(const glm::vec3& screenPoint, int idx) {
    const Ability* ability = GetAbility(idx < 0 ? pendingTgtAbilityIdx : idx);
    if (!ability) return {};
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};

    // Terrain is always in the mask. When a unit is required, a Hostile ability adds the creep
    // layer, a Friendly one the tower layer, and any other target type adds both.
    engine::LayerMask mask = engine::LayerMask::Layer(Vorn::GetLayerTerrain());
    if (ability->requireUnitAsTarget) {
        if (ability->targetType != _TargetType::Friendly)
            mask = mask | engine::LayerMask::Layer(Vorn::GetLayerCreep());
        if (ability->targetType != _TargetType::Hostile)
            mask = mask | engine::LayerMask::Layer(Vorn::GetLayerTower());
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), engine::Physics::kInfinity, mask,
                                  &hit))
        return {};
    // The point is returned either way, but it counts as valid only for abilities that do not need
    // a unit.
    if (hit.gameObject()->layer == Vorn::GetLayerTerrain())
        return TargetingInfo(hit.point, !ability->requireUnitAsTarget);
    Unit* unit = UnitOf(hit.transform());
    if (!unit) return {};
    return TargetingInfo(unit);
}

void AbilityManager::ActivateAbility(int idx, const glm::vec3& pos) {
    if (idx < 0) {
        // The guard applies only to the pending ability; an explicit index activates at once.
        if (engine::Time::time() - tgtSelectCooldown < kSelectTapGuard) return;
        idx = pendingTgtAbilityIdx;
        if (idx < 0) return;
    }
    Ability* ability = GetAbility(idx);
    if (!ability) {
        Warn("there is no ability " + std::to_string(idx) + " to activate");
        return;
    }
    ability->Activate(pos);
    // Also ends the selection of another ability when an explicit index was used. It comes before
    // the event, so listeners find no ability pending.
    ClearSelect();
    // Activation may have added abilities (perks listening); look the ability up again.
    Vorn::OnActivateAbility(GetAbility(idx));
}

void AbilityManager::StartHits(const Ability& ability, const glm::vec3& pos) {
    StartRoutine(HitRoutine(ability, pos));
}

engine::Routine AbilityManager::HitRoutine(Ability ability, glm::vec3 pos) {
    if (ability.effectDelay > 0) co_await engine::WaitSeconds(ability.effectDelay);
    // Gathered after the delay, so units that walk into the area meanwhile are hit and those that
    // left are not.
    const std::vector<engine::Ref<Unit>> targets = GatherTargets(ability, pos);
    for (const engine::Ref<Unit>& ref : targets) {
        Unit* target = ref.get();
        // An earlier hit in this loop may have removed the unit, which is why the targets are held
        // as Refs and tested one by one.
        if (!target) continue;
        // Spawned before the attack, while the target point can still be read from the unit. The
        // quaternion is glm's identity, with w first.
        ability.effectOnTarget.Spawn(target->GetTargetPoint(), glm::quat(1, 0, 0, 0));
        AttackInfo attack(ability, target, false);
        target->ApplyAttack(attack);
    }
}

std::vector<engine::Ref<Unit>> AbilityManager::GatherTargets(const Ability& ability, const glm::vec3& pos) {
    std::vector<engine::Ref<Unit>> targets;
    // The raw area: perk changes to it reach only GetAOERange.
    const float range = ability.stats.aoeRange;
    if (ability.targetType != _TargetType::Friendly) {
        // An aimed ability reaches the units within its range of pos; one without target selection
        // ignores pos and range and takes every active unit of the side.
        if (ability.requireTargetSelection) {
            for (Unit* creep : SpawnManager::GetUnitsWithinRange(pos, range, 0)) targets.emplace_back(creep);
        } else {
            const std::vector<engine::Ref<Unit>>& active = SpawnManager::GetActiveUnitList();
            targets.insert(targets.end(), active.begin(), active.end());
        }
    }
    // Target types other than Hostile and Friendly pass both tests, so creeps come first in the
    // result and towers after them.
    if (ability.targetType != _TargetType::Hostile) {
        const std::vector<Unit*> towers = ability.requireTargetSelection
                                              ? TowerManager::GetUnitsWithinRange(pos, range)
                                              : TowerManager::GetActiveUnitList();
        for (Unit* tower : towers) targets.emplace_back(tower);
    }
    return targets;
}

// These statics outlive the manager component, so they need their own return to the starting
// values.
TD_PROCESS_RESET(ResetAbilityManager) {
    AbilityManager::instance.reset();
    AbilityManager::pendingTgtAbilityIdx = -1;
    AbilityManager::tgtSelectCooldown = 0;
}

}  // namespace td
