/*
 * Turns each player action into a Command that names its targets by number, so that the same
 * command can be applied again in a replay. Issue is the gate they pass through: it refuses them
 * while locked, parks them while held or in the middle of a frame, and otherwise applies them and
 * tells the observer. Parked commands go through Issue again at the next frame begin. Pausing is
 * counted, and the speed to return to is kept beside the count.
 */
#include "run/Player.h"

#include <algorithm>

#include "abilities/AbilityManager.h"
#include "core/ProcessState.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/BuildPlatform.h"
#include "perks/PerkManager.h"
#include "units/TowerDB.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

using Kind = Command::Kind;

// The template the player picked: the one on the build bar (a level may bring its own), else the
// database's.
UnitTower* TemplateOf(int prefabID) {
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetBuildableList())
        if (UnitTower* t = ref.get(); t && t->prefabID == prefabID) return t;
    return TowerDB::GetPrefab(prefabID);
}

// Searches active towers only, so a command for a tower that has since left the list finds null
// and is answered as not done.
UnitTower* TowerOf(int instanceID) {
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList())
        if (UnitTower* t = ref.get(); t && t->instanceID == instanceID) return t;
    return nullptr;
}

// A moment a replay can repeat exactly, or none: the command must wait.
bool MomentNow(CommandMoment& moment) {
    if (!engine::Engine::InFrame()) {
        moment = CommandMoment::BeforeFrame;
        return true;
    }
    // Inside a frame, only the part of the update walk with a negative order counts as the input
    // moment.
    if (engine::World::walkingPhase() == engine::Component::kUpdate && engine::World::walkingOrder() < 0) {
        moment = CommandMoment::Input;
        return true;
    }
    return false;
}

Command TowerCommand(Kind kind, const UnitTower* tower) {
    Command c;
    c.kind = kind;
    c.tower = tower ? tower->instanceID : -1;
    return c;
}

}  // namespace

// The index is a position in the FindObjectsOfType result, so PlatformAt must run the same query
// for the number to lead back to the same platform.
int Player::PlatformIndex(const BuildPlatform* platform) {
    if (!platform) return -1;
    const std::vector<BuildPlatform*> all = engine::World::FindObjectsOfType<BuildPlatform>();
    const auto it = std::find(all.begin(), all.end(), platform);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

BuildPlatform* Player::PlatformAt(int index) {
    if (index < 0) return nullptr;
    const std::vector<BuildPlatform*> all = engine::World::FindObjectsOfType<BuildPlatform>();
    return index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)] : nullptr;
}

// Null can also mean that the command was parked and will be applied later, so callers cannot take
// it as a failed build. The same holds for the other methods that return a tower, and for false
// from those that return a bool.
UnitTower* Player::Build(UnitTower* prefab, BuildPlatform* platform, int nodeID) {
    if (!prefab) return nullptr;
    Command c;
    c.kind = Kind::Build;
    c.tower = prefab->prefabID;
    c.platform = PlatformIndex(platform);
    c.node = nodeID;
    return Issue(c).tower;
}

UnitTower* Player::BuildAt(UnitTower* prefab, const glm::vec3& point) {
    if (!prefab) return nullptr;
    Command c;
    c.kind = Kind::BuildAt;
    c.tower = prefab->prefabID;
    c.point = point;
    return Issue(c).tower;
}

UnitTower* Player::Upgrade(UnitTower* tower, int choice) {
    if (!tower) return nullptr;
    Command c = TowerCommand(Kind::Upgrade, tower);
    c.choice = choice;
    return Issue(c).tower;
}

bool Player::Sell(UnitTower* tower) {
    return tower && Issue(TowerCommand(Kind::Sell, tower)).done;
}

bool Player::SetTargetMode(UnitTower* tower, _TargetMode mode) {
    if (!tower) return false;
    Command c = TowerCommand(Kind::TargetMode, tower);
    c.choice = static_cast<int>(mode);
    return Issue(c).done;
}

bool Player::SetTargetDirection(UnitTower* tower, float degrees) {
    if (!tower) return false;
    Command c = TowerCommand(Kind::TargetDirection, tower);
    c.value = degrees;
    return Issue(c).done;
}

bool Player::ActivateAbility(int idx, const glm::vec3& pos) {
    Command c;
    c.kind = Kind::Ability;
    c.choice = idx;
    c.point = pos;
    return Issue(c).done;
}

bool Player::PurchasePerk(int idx) {
    Command c;
    c.kind = Kind::Perk;
    c.choice = idx;
    return Issue(c).done;
}

bool Player::Spawn() {
    Command c;
    c.kind = Kind::Spawn;
    return Issue(c).done;
}

void Player::Pause() {
    Command c;
    c.kind = Kind::Pause;
    Issue(c);
}

void Player::Resume() {
    Command c;
    c.kind = Kind::Resume;
    Issue(c);
}

void Player::SetSpeed(float timeScale) {
    Command c;
    c.kind = Kind::Speed;
    c.value = timeScale;
    Issue(c);
}

// While paused this answers the speed that Resume will restore, not the 0 the clock runs at.
float Player::GetSpeed() {
    return static_cast<float>(pauseDepth_ > 0 ? resumeScale_ : engine::Time::timeScalePrecise());
}

Player::Result Player::Issue(const Command& command) {
    if (locked_) {
        engine::Log::Info("RUN: a replay is playing; '" + std::string(Command::KindName(command.kind)) +
                          "' is not the player's to give");
        return {};
    }
    CommandMoment moment = CommandMoment::BeforeFrame;
    if (held_ || !MomentNow(moment)) {
        // One hook serves all parked commands, which keep the order they were given in.
        deferred_.push_back(command);
        if (!deferredHook_) deferredHook_ = engine::Engine::AddFrameBeginHook([] { ApplyDeferred(); });
        return {};
    }
    const Result result = Apply(command);
    // The observer hears of a command only once it is applied, with the moment it was applied at,
    // even when the result is not done. Refused and parked commands are not reported.
    if (observer_) observer_->OnCommand(command, moment, result);
    return result;
}

// The hook is dropped and the list emptied before the loop, because Issue may park a command
// again, for instance while held. That then fills a fresh list and registers a new hook instead of
// changing the list being walked.
void Player::ApplyDeferred() {
    if (deferredHook_) engine::Engine::RemoveHook(deferredHook_);
    deferredHook_ = 0;
    const std::vector<Command> waiting = std::move(deferred_);
    deferred_.clear();
    for (const Command& command : waiting) Issue(command);
}

// Looks up each target afresh from its number and carries the command out at once. It does not
// test lock, hold or moment; Issue has done so.
Player::Result Player::Apply(const Command& c) {
    Result result;
    switch (c.kind) {
        case Kind::Build:
            if (UnitTower* prefab = TemplateOf(c.tower))
                result.tower = TowerManager::BuildTower(prefab, PlatformAt(c.platform), c.node, true);
            result.done = result.tower != nullptr;
            break;
        case Kind::BuildAt:
            if (UnitTower* prefab = TemplateOf(c.tower))
                result.tower = TowerManager::BuildTowerAt(prefab, c.point, true);
            result.done = result.tower != nullptr;
            break;
        case Kind::Upgrade:
            if (UnitTower* tower = TowerOf(c.tower)) result.tower = tower->Upgrade(c.choice);
            result.done = result.tower != nullptr;
            break;
        case Kind::Sell:
            if (UnitTower* tower = TowerOf(c.tower); tower && !tower->disableSelling) {
                tower->Sell();
                result.done = true;
            }
            break;
        case Kind::TargetMode:
            // The number may come from a stored command, so it is checked against 0 to 4 before it
            // becomes an enum value.
            if (UnitTower* tower = TowerOf(c.tower); tower && c.choice >= 0 && c.choice < 5) {
                tower->targetMode = static_cast<_TargetMode>(c.choice);
                result.done = true;
            }
            break;
        case Kind::TargetDirection:
            if (UnitTower* tower = TowerOf(c.tower)) {
                tower->targetingDir = c.value;
                result.done = true;
            }
            break;
        case Kind::Ability:
            // Done says that the index names an ability, not what the activation achieved.
            if (AbilityManager::GetAbility(c.choice)) {
                AbilityManager::ActivateAbility(c.choice, c.point);
                result.done = true;
            }
            break;
        case Kind::Perk:
            result.done = PerkManager::PurchasePerk(c.choice);
            break;
        case Kind::Spawn:
            result.done = SpawnManager::instance.get() != nullptr;
            SpawnManager::Spawn();
            break;
        case Kind::Pause:
            // Only the outermost pause saves the speed and stops the clock; a nested one would
            // otherwise save 0. At speed 2, two pauses need two resumes before the clock runs at 2
            // again.
            if (pauseDepth_++ == 0) {
                resumeScale_ = engine::Time::timeScalePrecise();
                engine::Time::SetTimeScale(0.0f);
            }
            result.done = true;
            break;
        case Kind::Resume:
            // A resume without a pause changes nothing, yet counts as done.
            if (pauseDepth_ > 0 && --pauseDepth_ == 0) engine::Time::SetTimeScale(resumeScale_);
            result.done = true;
            break;
        case Kind::Speed:
            // Written as a negation so that NaN is refused along with negative values.
            if (!(c.value >= 0)) break;
            // Setting speed 3 during a pause leaves the clock at 0 and takes effect at the last
            // resume.
            if (pauseDepth_ > 0)
                resumeScale_ = c.value;
            else
                engine::Time::SetTimeScale(c.value);
            result.done = true;
            break;
    }
    return result;
}

// Forgets the pause without touching the engine's time scale. Observer, lock and hold stay as they
// are; ResetPlayer clears those as well.
void Player::ResetState() {
    pauseDepth_ = 0;
    resumeScale_ = 1.0;
    // Commands still waiting were meant for a level that is gone.
    deferred_.clear();
    if (deferredHook_) engine::Engine::RemoveHook(deferredHook_);
    deferredHook_ = 0;
}

TD_PROCESS_RESET(ResetPlayer) {
    Player::ResetState();
    Player::SetObserver(nullptr);
    Player::SetLocked(false);
    Player::SetHeld(false);
}

}  // namespace td
