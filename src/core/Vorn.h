#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/AttackKind.h"
#include "core/Event.h"

namespace td {

namespace engine {
class Transform;
}
class Unit;
class UnitCreep;
class UnitTower;
struct Ability;

using PopupMessageHandler = Event<const std::string&>::Callback;
using textOverlayHandler = Event<const std::string&, const glm::vec3&>::Callback;
using GameOverHandler = Event<bool>::Callback;
using RscChangedHandler = Event<const std::vector<int>&>::Callback;
using LifeChangedHandler = Event<int>::Callback;
using AbilityRscChangedHandler = Event<int>::Callback;
using PerkRscChangedHandler = Event<int>::Callback;
using EnableSpawnHandler = Event<>::Callback;
using NewWaveHandler = Event<int>::Callback;
using SpawnCountDownHandler = Event<>::Callback;
using NewUnitHandler = Event<Unit*>::Callback;
using OnTowerConstructHandler = Event<UnitTower*>::Callback;
using NewTowerHandler = Event<UnitTower*>::Callback;
using NewBuildableHandler = Event<UnitTower*>::Callback;
using ReplaceBuildableHandler = Event<int, UnitTower*>::Callback;
using NewAbilityHandler = Event<Ability*>::Callback;
using ActivateAbilityHandler = Event<Ability*>::Callback;

// The game's event hub and its fixed collision layers. Game logic raises; the interface
// subscribes while enabled and unsubscribes when disabled. Payload pointers are valid only for
// the duration of the call.
class Vorn {
  public:
    // Everything here is static, so creating an instance is ruled out.
    Vorn() = delete;

    static inline Event<const std::string&> onPopupMessageE;
    static inline Event<const std::string&, const glm::vec3&> onTextOverlayE;
    static inline Event<bool> onGameOverE;
    static inline Event<const std::vector<int>&> onRscChangedE;
    static inline Event<int> onLifeChangedE;
    static inline Event<int> onAbilityRscChangedE;
    static inline Event<int> onPerkRscChangedE;
    static inline Event<> onEnableSpawnE;
    static inline Event<int> onNewWaveE;
    static inline Event<> onSpawnCountDownE;
    static inline Event<Unit*> onNewUnitE;
    static inline Event<UnitTower*> onTowerConstructingE;
    static inline Event<UnitTower*> onNewTowerE;  // null when a tower was removed
    static inline Event<UnitTower*> onNewBuildableE;
    static inline Event<int, UnitTower*> onReplaceBuildableE;
    static inline Event<Ability*> onNewAbilityE;
    static inline Event<Ability*> onActivateAbilityE;
    // What the player sees and hears of combat; nothing in the game's rules listens.
    static inline Event<_AttackKind, const glm::vec3&> onAttackFiredE;        // at the muzzle or the tower
    static inline Event<Unit*, _AttackKind, const glm::vec3&> onAttackHitE;   // a unit in play was hit
    static inline Event<UnitCreep*, const std::vector<int>&> onCreepKilledE;  // with what it paid

    static void PopupMessage(const std::string& msg) { onPopupMessageE.Raise(msg); }
    static void TextOverlay(const std::string& msg, const glm::vec3& pos) { onTextOverlayE.Raise(msg, pos); }
    static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
    static void OnRscChanged(const std::vector<int>& rsclist) { onRscChangedE.Raise(rsclist); }
    static void OnLifeChanged(int life) { onLifeChangedE.Raise(life); }
    static void OnAbilityRscChanged(int rsc) { onAbilityRscChangedE.Raise(rsc); }
    static void OnPerkRscChanged(int rsc) { onPerkRscChangedE.Raise(rsc); }
    static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
    static void OnNewWave(int wave) { onNewWaveE.Raise(wave); }
    static void OnSpawnCountDown() { onSpawnCountDownE.Raise(); }
    static void OnNewUnit(Unit* unit) { onNewUnitE.Raise(unit); }
    static void OnTowerConstructing(UnitTower* tower) { onTowerConstructingE.Raise(tower); }
    static void OnNewTower(UnitTower* tower) { onNewTowerE.Raise(tower); }
    static void OnNewBuildable(UnitTower* tower) { onNewBuildableE.Raise(tower); }
    static void OnReplaceBuildable(int idx, UnitTower* tower) { onReplaceBuildableE.Raise(idx, tower); }
    static void OnNewAbility(Ability* ability) { onNewAbilityE.Raise(ability); }
    static void OnActivateAbility(Ability* ability) { onActivateAbilityE.Raise(ability); }
    static void OnAttackFired(_AttackKind kind, const glm::vec3& pos) { onAttackFiredE.Raise(kind, pos); }
    static void OnAttackHit(Unit* unit, _AttackKind kind, const glm::vec3& pos) {
        onAttackHitE.Raise(unit, kind, pos);
    }
    static void OnCreepKilled(UnitCreep* creep, const std::vector<int>& paid) {
        onCreepKilledE.Raise(creep, paid);
    }

    // The layer numbers run from 31 down to 25 without a repeat; a changed or added one must stay
    // distinct, or two kinds of object could no longer be told apart by layer.
    static constexpr int GetLayerTerrain() { return 31; }
    static constexpr int GetLayerPath() { return 30; }
    static constexpr int GetLayerPlatform() { return 29; }
    static constexpr int GetLayerTower() { return 28; }
    static constexpr int GetLayerCreep() { return 27; }
    static constexpr int GetLayerObstacle() { return 26; }
    static constexpr int GetLayerNoBuild() { return 25; }

    // Local scale multiplied component-wise by the local scales of every ancestor.
    static glm::vec3 GetWorldScale(const engine::Transform* transform);

    // Drops every subscriber (between test cases; the game itself never does).
    static void ClearAllEvents();
};

}  // namespace td
