/*
 * Runs one creep's life, from Init through its walk to being destroyed or arriving, after which it
 * is handed back to the object pool. Init sets the route, sideways offset and stats. Each
 * FixedUpdate then calls Move, which follows subPath point by point and loads the next section or
 * path, and after it the turret halt and CreepFunction. The indices wpIdx and subWpIdx are only
 * meaningful together with path and subPath, so code that changes one has to keep the others in
 * step. The flag inPlay_ gates all of this and goes false on either way out.
 */
#include "units/UnitCreep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "audio/AudioManager.h"
#include "combat/AttackInfo.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/memory/ScratchList.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "navigation/AStar.h"
#include "navigation/Path.h"
#include "navigation/WPSection.h"
#include "waves/SpawnManager.h"

namespace td {

TD_REGISTER_COMPONENT(UnitCreep);

// Only the configurable values are listed. State of a running life, such as the path, the indices,
// the support lists and the cached template values, is left out.
void UnitCreep::Fields(engine::FieldList<UnitCreep>& f) {
    f.Add("creepType", &UnitCreep::creepType);
    f.Add("flying", &UnitCreep::flying);
    f.Add("faceTravelingDir", &UnitCreep::faceTravelingDir);
    f.Add("snapToDir", &UnitCreep::snapToDir);
    f.Add("rotateSpeed", &UnitCreep::rotateSpeed);
    f.Add("pathOffsetMode", &UnitCreep::pathOffsetMode);
    f.Add("stopToAttack", &UnitCreep::stopToAttack);
    f.Add("attackLimitPerStop", &UnitCreep::attackLimitPerStop);
    f.Add("stopToAttackCooldown", &UnitCreep::stopToAttackCooldown);
    f.Add("lifeGainedOnDestroyedChance", &UnitCreep::lifeGainedOnDestroyedChance);
    f.Add("lifeGainedOnDestroyed", &UnitCreep::lifeGainedOnDestroyed);
    f.Add("expGainOnDestroyed", &UnitCreep::expGainOnDestroyed);
    f.Add("rscGainOnDestroyed", &UnitCreep::rscGainOnDestroyed);
    f.Add("lifeLostOnDestination", &UnitCreep::lifeLostOnDestination);
    f.Add("effectSpawn", &UnitCreep::effectSpawn);
    f.Add("effectDestroyed", &UnitCreep::effectDestroyed);
    f.Add("effectDestination", &UnitCreep::effectDestination);
    f.Add("soundSpawn", &UnitCreep::soundSpawn);
    f.Add("soundDestroyed", &UnitCreep::soundDestroyed);
    f.Add("soundDestination", &UnitCreep::soundDestination);
    f.Add("spawnerPrefab", &UnitCreep::spawnerPrefab);
    f.Add("spawnerCount", &UnitCreep::spawnerCount);
    f.Add("spawnerOverride", &UnitCreep::spawnerOverride);
    f.Add("spawnOnDestroyed", &UnitCreep::spawnOnDestroyed);
    f.Add("sodCount", &UnitCreep::sodCount);
    f.Add("sodOverride", &UnitCreep::sodOverride);
}

namespace {

constexpr float kReachDistance = 0.05f;  // closer than this, a point counts as reached

void Warn(const std::string& text) {
    engine::Log::Warning("UNITS: " + text);
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0;
    return v;
}
// Vectors of length 1e-6 or less give zero instead of a division by almost nothing.
// UpdateAlignedOffset relies on this when two neighbouring points coincide.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

}  // namespace

void UnitCreep::Awake() {
    Unit::Awake();
    RscManager::MatchRscList(rscGainOnDestroyed, 0);
    // Room for the buffs of a crowd, made with the creep rather than in the step that first
    // needs it.
    supportSrcList.reserve(16);
    if (IsSupport()) supportTgtList.reserve(16);
}

// Starts a life on a new or reused creep. The order matters: the route comes before the offset,
// which is computed from it, and the offset before PlaceAtStart, which adds it to the position.
// Stat overrides have to be stored before this call, because hp and sh are filled from the full
// values near the end.
void UnitCreep::Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
                     const std::vector<engine::Ref<Path>>* prevP, const std::vector<glm::vec3>* sPath) {
    // A pooled creep that reached its destination last time still holds that life's effects.
    ClearAllEffect();
    waveIdx = waveIndex;
    // A creep with spawnOnDestroyed counts here as well, because SpawnSubCreep passes its own
    // rotation on to each new creep.
    facingCounts_ = IsTurret() || IsSpawner() || spawnOnDestroyed.IsAssigned() ||
                    (targetPoint.IsAssigned() && targetPoint.get() != transform());
    wpIdx = std::max(wpIndex, 0);
    subWpIdx = std::max(subWpIndex, 0);
    reverse = rr;
    // Assigned in place: a pooled creep keeps the list's storage.
    if (prevP)
        prevPathList = *prevP;
    else
        prevPathList.clear();
    path = p;
    // Without a path the creep stays out of play, so FixedUpdate goes no further than the base
    // class and Destroyed returns at once.
    inPlay_ = p != nullptr;
    if (!p) {
        Warn("a creep was started without a path");
        return;
    }
    p->OnCreepEnter(this);

    // A sub-creep receives its parent's point list, so the subWpIndex handed over with it refers
    // to the same points. Otherwise the list is fetched from the path for the given section.
    if (sPath)
        subPath = *sPath;
    else
        p->GetWP(wpIdx, EnableBypass(), subPath);

    const float d = p->dynamicOffset;
    switch (pathOffsetMode) {
        case _PathOffsetMode::AlignToPath:
            pathOffset = engine::Random::Range(-d, d);
            if (subWpIdx < static_cast<int>(subPath.size())) {
                // Treating the first target as the last point reached makes the arrival direction
                // zero, so the first offset is square to the outgoing direction alone. The real
                // position replaces this value further down.
                lastTargetPos = subPath[subWpIdx];
                UpdateAlignedOffset();
            }
            break;
        case _PathOffsetMode::Simple: {
            const float x = engine::Random::Range(-d, d);
            const float z = engine::Random::Range(-d, d);
            pathOffsetV = glm::vec3(x, 0, z);
            break;
        }
        case _PathOffsetMode::None:
            pathOffsetV = glm::vec3(0.0f);
            pathOffset = 0;
            break;
    }

    if (resetPos) PlaceAtStart();

    // Set after the optional move to the start, so that the first leg is measured from where the
    // creep really stands.
    lastTargetPos = GetPos();
    hp = GetFullHP();
    sh = GetFullSH();
    cooldown = GetCooldown();

    effectSpawn.Spawn(GetPos());
    AudioManager::PlaySound(soundSpawn, GetPos());
    AnimReset();
    AnimPlaySpawn();
    Vorn::OnNewUnit(this);
}

// Needs an assigned path and a finished pathOffsetV. Used by Init and again when a looping path
// warps the creep back. If section 0 has no first point nothing changes; if section 1 has none,
// only the position is set and the old rotation stays.
void UnitCreep::PlaceAtStart() {
    Path* p = path.get();
    glm::vec3 first, second;
    if (!p->GetFirstWP(0, false, first)) return;
    transform()->SetPosition(first + pathOffsetV);
    if (!faceTravelingDir) return;
    if (!p->GetFirstWP(1, false, second)) return;
    // The offset is part of both ends and cancels out, so the creep faces along the line from the
    // first point to the second. Coinciding points give no direction and leave the rotation alone.
    const glm::vec3 dir = second + pathOffsetV - GetPos();
    if (glm::dot(dir, dir) > 0) transform()->SetRotation(engine::LookRotation(dir));
}

// Adds up to two addresses after those of the base class, never going beyond max: inPlay_ and the
// spot 64 bytes later. This depends on the fields used by the walk being declared directly after
// inPlay_, so moving them in the class changes what is reported.
int UnitCreep::StepFootprint(const void** out, int max) const {
    int n = Unit::StepFootprint(out, max);
    const auto* hot = reinterpret_cast<const char*>(&inPlay_);
    if (n < max) out[n++] = hot;
    if (n < max) out[n++] = hot + 64;
    return n;
}

void UnitCreep::Update() {
    Unit::Update();
    if (!faceTravelingDir) return;
    if (!facingCounts_ && !engine::Renderer::SceneDrawn()) return;
    const glm::vec3 dir = targetPos - GetPos();
    if (glm::dot(dir, dir) <= 0) return;
    const glm::quat look = engine::LookRotation(dir);
    if (snapToDir)
        transform()->SetRotation(look);
    else
        transform()->SetRotation(
            engine::Lerp(transform()->rotation(), look, rotateSpeed * engine::Time::deltaTime()));
}

void UnitCreep::FixedUpdate() {
    Unit::FixedUpdate();
    // A creep that has left play (destroyed, or arrived and waiting for its last animation)
    // neither walks nor uses its special behaviour.
    if (!inPlay_) return;
    // Stepped only while active: see Unit::FixedUpdate.
    if (!IsStunned() && hp > 0) Move();
    // Checked a second time because Move can end in ReachDestination, which takes the creep out of
    // play.
    if (!inPlay_) return;

    const float dt = engine::Time::fixedDeltaTime();
    lastAttackTime -= dt;
    stopToAttackCD -= dt;

    // Move has already run in this step, so a speedMultiplier chosen here can affect the walk from
    // the next step at the earliest. The aim is only reset while the turret is neither halted nor
    // holding a target.
    if (IsTurret()) {
        bool halted = false;
        if (stopToAttack) {
            if (attackTarget && !CreepIsOnAttackCD()) {
                speedMultiplier = 0;
                halted = true;
            } else if (engine::Time::time() - lastAttackTime < 0.5f) {
                speedMultiplier = 0;
                halted = true;
            } else {
                speedMultiplier = 1;
            }
        }
        if (!halted && !attackTarget && !resetingAim) StartAimReset();
    }
    CreepFunction();
}

// Counts the attacks of one halt. With a limit of 3, the third call drops the target, sets the
// counter back to 0 and starts the cooldown, during which CreepIsOnAttackCD keeps a new target
// from halting the creep. With a limit of 0 or less the target is kept and no cooldown starts.
void UnitCreep::CreepAttackCount() {
    lastAttackTime = engine::Time::time();
    attackLimitPerStopCounter += 1;
    if (attackLimitPerStop > 0 && attackLimitPerStopCounter >= attackLimitPerStop) {
        attackTarget.reset();
        attackLimitPerStopCounter = 0;
        stopToAttackCD = stopToAttackCooldown;
    }
}

// Does one of two things per step: moves towards the current point, or, once within
// kReachDistance, picks the next point without moving. Picking can cross into the next section,
// then into the next path, and finally into ReachDestination.
void UnitCreep::Move() {
    Path* p = path.get();
    if (!p) return;
    // The way ahead is open again, so the creep turns forward before a target is chosen for this
    // step.
    if (reverse && !EnableBypass() && p->hasValidDestination) ClearReverse();

    if (subPath.empty()) {
        Warn("no subpath?");
        return;
    }
    if (subWpIdx >= static_cast<int>(subPath.size())) {
        Warn("subWpIdx exceed subpath length?");
        // Falls back to the last valid point and lets the next step walk there.
        subWpIdx = static_cast<int>(subPath.size()) - 1;
        return;
    }

    targetPos = subPath[subWpIdx] + pathOffsetV;
    const glm::vec3 pos = GetPos();
    const float dist = glm::distance(pos, targetPos);
    if (dist >= kReachDistance) {
        currentSpeed = GetSpeed();
        // Capped at the remaining distance so the creep can't overshoot. At speed 2 and a step of
        // 0.02 s it moves 0.04: from 0.06 away it gets to 0.02, which the next step treats as
        // reached. The division by dist below is never by zero, since dist is at least
        // kReachDistance here.
        const float step = std::min(currentSpeed * engine::Time::fixedDeltaTime(), dist);
        transform()->SetPosition(pos + (targetPos - pos) / dist * step);
        AnimPlayMove(currentSpeed);
        return;
    }

    // Recorded before the index moves on, because UpdateAlignedOffset takes the arrival direction
    // from it.
    lastTargetPos = subPath[subWpIdx];
    if (reverse) {
        MoveReverseReachWaypoint();
    } else {
        subWpIdx += 1;
        if (subWpIdx >= static_cast<int>(subPath.size())) {
            subWpIdx = 0;
            wpIdx += 1;
            if (wpIdx < p->GetWPCount()) {
                LoadSection();
            } else if (p->IsEnd()) {
                wpIdx = 0;
                ReachDestination();
                // Leaves at once, as ReachDestination may have cleared the path and handles the
                // offset itself when the path loops.
                return;
            } else {
                Path* next = EnableBypass() ? p->GetNextShortestPathFlying() : p->GetNextShortestPath();
                if (!next) {
                    // No branch is open: wait at the end of this path until one opens.
                    wpIdx = p->GetWPCount() - 1;
                    // Both indices point at the final point again, so the next step finds it
                    // reached and asks for a branch once more. On a path of 4 sections wpIdx has
                    // just become 4 and goes back to 3.
                    subWpIdx = static_cast<int>(subPath.size()) - 1;
                    return;
                }
                wpIdx = 0;
                p->OnCreepExit(this);
                // Remembered so that a creep walking in reverse can return to this path;
                // MoveReverseReachWaypoint takes entries off the same end.
                prevPathList.emplace_back(p);
                path = next;
                next->OnCreepEnter(this);
                LoadSection();
            }
        }
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) UpdateAlignedOffset();
    AnimPlayMove(currentSpeed);
}

void UnitCreep::LoadSection() {
    Path* p = path.get();
    // A section without a ground route keeps the previous point list; the platform update turns
    // the creep back or re-plans it.
    glm::vec3 first;
    if (!p || !p->GetFirstWP(wpIdx, false, first)) return;
    p->GetWP(wpIdx, EnableBypass(), subPath);
}

// Computes the sideways shift for the current target point from the direction of arrival (last
// point to this one) and of departure (this one to the next). The next point may lie in a
// neighbouring section or path, and it is looked up against the path order while reversing.
void UnitCreep::UpdateAlignedOffset() {
    lastPathOffsetV = pathOffsetV;
    Path* p = path.get();
    if (!p || subWpIdx < 0 || subWpIdx >= static_cast<int>(subPath.size())) return;
    const bool bypass = EnableBypass();
    const glm::vec3 c = subPath[subWpIdx];
    const glm::vec3 l = lastTargetPos;
    // Starting from the point itself means that with no neighbour found the outgoing direction is
    // zero, and the offset follows the arrival direction alone.
    glm::vec3 n = c;
    auto firstOf = [&](const Path* q, int idx, glm::vec3& out) { return q->GetFirstWP(idx, bypass, out); };
    if (reverse) {
        if (subWpIdx - 1 >= 0) {
            n = subPath[subWpIdx - 1];
        } else if (wpIdx > 0) {
            firstOf(p, wpIdx - 1, n);
        } else if (!prevPathList.empty() && prevPathList.back()) {
            const Path* prev = prevPathList.back().get();
            engine::ScratchList<glm::vec3> points;
            prev->GetWP(prev->GetWPCount() - 1, bypass, *points);
            if (!points->empty()) n = points->back();
        }
    } else {
        if (subWpIdx + 1 < static_cast<int>(subPath.size())) {
            n = subPath[subWpIdx + 1];
        } else if (wpIdx + 1 < p->GetWPCount()) {
            firstOf(p, wpIdx + 1, n);
        } else if (!p->IsEnd()) {
            if (const Path* next = bypass ? p->GetNextShortestPathFlying() : p->GetNextShortestPath())
                firstOf(next, 1, n);
        }
    }
    const glm::vec3 a = SafeNormalize(Flat(c - l));
    const glm::vec3 b = SafeNormalize(Flat(n - c));
    // The halfway direction of the two legs. On a full about-turn they cancel out, h becomes zero
    // and the creep passes through the point without any offset.
    const glm::vec3 h = SafeNormalize(a + b);
    const float theta = engine::Angle(a, b);
    // Turns h by 90 degrees in the ground plane and lengthens it at corners, up to a factor of
    // 1.4142 at 90 degrees or more, so the distance to both legs stays the same. Example: arriving
    // along +z and leaving along +x with pathOffset 0.5, h is (0.707, 0, 0.707) and the result is
    // (-0.5, 0, 0.5), half a unit from either leg.
    pathOffsetV = glm::vec3(-h.z, 0, h.x) * pathOffset * (1 + std::min(1.0f, theta / 90.0f) * 0.4142f);
}

// Turns the creep round between points. The point it was heading for becomes the last one reached,
// and the index then steps back to the point before it. Creeps with the bypass ignore the call.
void UnitCreep::Reverse() {
    if (EnableBypass()) return;
    reverse = true;
    // Walking the other way, the opposite sign keeps the creep on the same side of the path.
    pathOffset = -pathOffset;
    if (subWpIdx >= 0 && subWpIdx < static_cast<int>(subPath.size())) lastTargetPos = subPath[subWpIdx];
    MoveReverseReachWaypoint();
}

// Steps one point back, and on running out of points moves to the end of the previous section,
// then of the previous path. Example: wpIdx 3 and subWpIdx 0 become wpIdx 2 and the last point of
// that section. Called by Reverse and by Move, which updates the aligned offset afterwards.
void UnitCreep::MoveReverseReachWaypoint() {
    Path* p = path.get();
    if (!p) return;
    const bool bypass = EnableBypass();
    subWpIdx -= 1;
    if (subWpIdx >= 0) return;
    wpIdx -= 1;
    if (wpIdx >= 0) {
        p->GetWP(wpIdx, bypass, subPath);
        subWpIdx = std::max(0, static_cast<int>(subPath.size()) - 1);
        return;
    }
    if (prevPathList.empty() || !prevPathList.back()) {
        // Back at the very start of the level's route: wait there for a way to open.
        wpIdx = 0;
        subWpIdx = 0;
        return;
    }
    // The old path is told while it is still the current one. The path and section index are then
    // switched before the previous path is told of the entry.
    p->OnCreepExit(this);
    Path* prev = prevPathList.back().get();
    prevPathList.pop_back();
    path = prev;
    wpIdx = prev->GetWPCount() - 1;
    prev->OnCreepEnter(this);
    const WPSection* sec = prev->GetWpSec(wpIdx);
    if (prev->HasBranchingPlatformEnd() && sec) {
        subPath = sec->GetPathForUnit(this, false, -1);
        // Reverse walking counts the index down from the end, so the list is flipped to be walked
        // in the order in which GetPathForUnit returned it.
        std::reverse(subPath.begin(), subPath.end());
    } else {
        prev->GetWP(wpIdx, bypass, subPath);
    }
    subWpIdx = std::max(0, static_cast<int>(subPath.size()) - 1);
}

// Resumes walking forward and undoes the sign change made by Reverse. On a platform of a branching
// path a fresh route is taken from its first point; if none is found, the present list and index
// stay and are simply counted upwards from here.
void UnitCreep::ClearReverse() {
    reverse = false;
    pathOffset = -pathOffset;
    Path* p = path.get();
    if (p && p->HasBranchingPlatformEnd()) {
        const WPSection* sec = p->GetWpSec(wpIdx);
        if (sec && sec->isPlatform) {
            std::vector<glm::vec3> route = sec->GetPathForUnit(this, true, -1);
            if (!route.empty()) {
                subPath = std::move(route);
                subWpIdx = 0;
            }
        }
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) UpdateAlignedOffset();
}

// Swaps the route across the current platform for altPath, or for one computed now if none was
// prepared. The prepared route is used up by the call. It does nothing off a platform or for
// creeps with the bypass.
void UnitCreep::ForceAltPath() {
    Path* p = path.get();
    if (EnableBypass() || !p) return;
    const WPSection* sec = p->GetWpSec(wpIdx);
    if (!sec || !sec->isPlatform) return;
    if (altPath.empty()) altPath = sec->GetPathForUnit(this, !reverse, -1);
    if (!altPath.empty()) {
        const int old = subWpIdx;
        subPath = altPath;
        // A creep already past the first points starts at point 1, so it does not step back to
        // point 0, unless point 1 is more than one grid cell away. Example: old index 3 gives 1
        // when that point is near and 0 when it is far; old index 1 gives 0.
        int idx = old > 1 ? 1 : 0;
        if (old >= 2 && subPath.size() >= 2 &&
            glm::distance(GetPos(), subPath[1]) > TowerManager::GetGridSize())
            idx = 0;
        // Next to the exit the new route is the exit alone, and point 1 does not exist.
        subWpIdx = std::min(idx, static_cast<int>(subPath.size()) - 1);
    }
    altPath.clear();
}

bool UnitCreep::EnableBypass() const {
    return flying && AStar::EnableFlyingBypass();
}

// Measured from +z towards +x: travel along +x gives 90, and along -x atan2 gives -90, which
// becomes 270. Without horizontal travel the result is 0, the same as for +z.
float UnitCreep::GetMoveAngle() const {
    const glm::vec3 dir = targetPos - lastTargetPos;
    if (dir.x == 0 && dir.z == 0) return 0;
    float heading = glm::degrees(std::atan2(dir.x, dir.z));
    if (heading < 0) heading += 360;
    return heading;
}

float UnitCreep::GetPathDist() const {
    Path* p = path.get();
    return p ? p->GetDistanceToEnd(false) : 0;
}

float UnitCreep::GetDistToTargetPos() const {
    return glm::distance(GetPos(), targetPos);
}

// Costs lives each time the end is reached. On a looping path the creep stays in play and on the
// same path, so no exit is reported and it isn't unspawned; otherwise it leaves play and goes back
// to the pool once the arrival animation's delay has passed.
void UnitCreep::ReachDestination() {
    Path* p = path.get();
    effectDestination.Spawn(GetPos());
    AudioManager::PlaySound(soundDestination, GetPos());
    GameControl::LostLife(lifeLostOnDestination);

    if (p && p->loop) {
        wpIdx = 0;
        subWpIdx = 0;
        SpawnManager::ClearCleanWaveFlag(waveIdx);
        if (pathOffsetMode == _PathOffsetMode::AlignToPath) UpdateAlignedOffset();
        if (p->warpToStart) {
            PlaceAtStart();
            glm::vec3 first;
            if (p->GetFirstWP(0, EnableBypass(), first)) p->GetWP(0, EnableBypass(), subPath);
        }
        return;
    }

    if (p) p->OnCreepExit(this);
    path.reset();
    inPlay_ = false;
    AnimPlayMove(0);
    const float d = AnimPlayDestination();
    SpawnManager::CreepDestroyed(this, true);
    ObjectPoolManager::Unspawn(gameObject(), d);
}

// The path is left assigned because SpawnSubCreep needs it to place the sub-creeps on the route.
// They are released before inPlay_ goes false and before the rewards are paid.
void UnitCreep::Destroyed(bool spawnEffDestroyed) {
    // Leaves play once: a second call in the same step would pay twice.
    if (!inPlay_) return;
    if (Path* p = path.get()) p->OnCreepExit(this);

    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(GetPos());
        AudioManager::PlaySound(soundDestroyed, GetPos());
    }
    // These buffs have no end of their own, so they have to be taken off the targets while this
    // creep still knows them.
    if (IsSupport()) SupportClearAllTarget();

    if (spawnOnDestroyed && sodCount >= 1) {
        const float subHP = sodOverride.GetHP(*this);
        const float subSH = sodOverride.GetSH(*this);
        const float subSpd = sodOverride.GetSpd(*this);
        engine::ScratchList<int> subRsc;
        sodOverride.GetRsc(*this, rscGainOnDestroyed, *subRsc);
        for (int i = 0; i < sodCount; ++i)
            SpawnSubCreep(spawnOnDestroyed.get(), subHP, subSH, subSpd, &*subRsc);
    }
    inPlay_ = false;

    ClearAllEffect();
    if (engine::Random::Value() < lifeGainedOnDestroyedChance) GameControl::GainLife(lifeGainedOnDestroyed);
    RscManager::GainRsc(rscGainOnDestroyed, _GainType::CreepKilled);
    // Reads lastGain straight after GainRsc, before another gain can replace it.
    Vorn::OnCreepKilled(this, RscManager::lastGain);

    const float d = AnimPlayDestroyed();
    SpawnManager::CreepDestroyed(this, false);
    ObjectPoolManager::Unspawn(gameObject(), d);
}

// Runs the special behaviour of the creep type whenever the cooldown has run out. The branches set
// a new cooldown; an area attacker without a tower in range and a support creep use 0.1 s, so they
// look again soon instead of waiting out the full time.
void UnitCreep::CreepFunction() {
    if (!GameControl::HasGameStarted() || IsStunned() || cooldown > 0) return;

    if (IsAOE()) {
        // Attacks on towers come with attack resolution; the range query finds the towers.
        engine::ScratchList<Unit*> towers;
        TowerManager::GetUnitsWithinRange(GetPos(), GetAttackRange(), *towers);
        if (!towers->empty()) {
            cooldown = GetCooldown();
            for (Unit* tower : *towers) AttackTowerAOE(tower);
        } else {
            cooldown = 0.1f;
        }
    }

    if (IsSupport()) {
        const float range = GetAttackRange();
        // Targets that are gone or out of range are dropped first. The index only advances when
        // nothing was erased, because erasing moves the next entry into the same place.
        for (std::size_t i = 0; i < supportTgtList.size();) {
            UnitCreep* target = supportTgtList[i].get();
            if (!target || glm::distance(GetPos(), target->GetPos()) > range) {
                if (target) ClearBuffOnTarget(target);
                supportTgtList.erase(supportTgtList.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        engine::ScratchList<Unit*> around;
        SpawnManager::GetUnitsWithinRange(GetPos(), range, 0, *around);
        for (Unit* unit : *around) {
            UnitCreep* creep = unit->GetCreep();
            if (!creep || creep == this || creep->IsSupport()) continue;
            if (std::find(supportTgtList.begin(), supportTgtList.end(), engine::Ref<UnitCreep>(creep)) !=
                supportTgtList.end())
                continue;
            std::vector<Effect> effects = GetEffectOnHit();
            for (Effect& effect : effects) {
                // The buff lasts until ClearBuffOnTarget ends it, so both support lists must
                // record the link: this creep's to find the target, the target's to see who else
                // still supports it. The duration is changed in a local list, not in the creep's
                // own effects.
                effect.duration = std::numeric_limits<float>::infinity();
                creep->ApplyEffect(effect);
            }
            EffectPool::RecycleList(std::move(effects));
            creep->supportSrcList.emplace_back(this);
            supportTgtList.emplace_back(creep);
        }
        cooldown = 0.1f;
    }

    if (IsSpawner() && spawnerCount >= 1 && spawnerPrefab) {
        const float subHP = spawnerOverride.GetHP(*this);
        const float subSH = spawnerOverride.GetSH(*this);
        const float subSpd = spawnerOverride.GetSpd(*this);
        engine::ScratchList<int> subRsc;
        spawnerOverride.GetRsc(*this, rscGainOnDestroyed, *subRsc);
        for (int i = 0; i < spawnerCount; ++i)
            SpawnSubCreep(spawnerPrefab.get(), subHP, subSH, subSpd, &*subRsc);
        cooldown = GetCooldown();
    }
}

// Removes this creep from the target's sources, then ends the shared effect only if no other
// source of the same prefab remains. With two supports of one prefab, the first to leave changes
// nothing and the second sets the remaining duration to 0.
void UnitCreep::ClearBuffOnTarget(UnitCreep* target) {
    if (!target) return;
    auto& sources = target->supportSrcList;
    sources.erase(std::remove(sources.begin(), sources.end(), engine::Ref<UnitCreep>(this)), sources.end());
    for (const auto& src : sources)
        if (UnitCreep* other = src.get(); other && other->prefabID == prefabID) return;
    for (Effect& effect : target->allEffectList) {
        if (effect.FromCreep() && effect.srcPrefabID == prefabID) {
            effect.durationRemain = 0;
            break;
        }
    }
}

// An entry whose creep is gone is erased too, so the list shrinks on every pass and the loop ends.
void UnitCreep::SupportClearAllTarget() {
    while (!supportTgtList.empty()) {
        ClearBuffOnTarget(supportTgtList.front().get());
        supportTgtList.erase(supportTgtList.begin());
    }
}

// Releases one creep at this creep's place on the route, shifted by up to half a unit along the
// line of travel so that several do not stand on one spot. It inherits the wave, path, indices,
// direction and path history, and can therefore also walk back. Nothing happens without a prefab
// or path.
void UnitCreep::SpawnSubCreep(UnitCreep* prefab, float subHP, float subSH, float subSpeed,
                              const std::vector<int>* resources) {
    Path* p = path.get();
    if (!prefab || !p) return;
    glm::vec3 pos = GetPos();
    if (subWpIdx >= 0 && subWpIdx < static_cast<int>(subPath.size()))
        pos += SafeNormalize(subPath[subWpIdx] - pos) * engine::Random::Range(-0.5f, 0.5f);

    engine::GameObject* object =
        ObjectPoolManager::Spawn(prefab->gameObject(), pos, transform()->rotation(), -1);
    UnitCreep* sub = object ? object->GetComponent<UnitCreep>() : nullptr;
    if (!sub) return;
    // Overrides go in before Init, which fills hp and sh from the full values.
    sub->SetHP(subHP);
    sub->SetSH(subSH);
    sub->SetSpeed(subSpeed);
    // Through the override, so the pooled instance can be reset to its template's reward.
    if (resources) sub->SetRscGainOnDestroy(resources);
    sub->Init(waveIdx, p, wpIdx, subWpIdx, false, reverse, &prevPathList, &subPath);
    SpawnManager::SubUnitSpawned(sub);
}

// Overrides the stat of the current level and remembers the template value the first time. With a
// template of 100, SetHP(40) stores 100 and sets 40, a later SetHP(60) still keeps 100, and
// SetHP(0) or a negative value brings 100 back. Current hp is untouched until Init.
void UnitCreep::SetHP(float value) {
    Stats& stats = statsList[level];
    if (cachedHP < 0) cachedHP = stats.hp;
    stats.hp = value > 0 ? value : cachedHP;
}
// Works like SetHP. A template shield of 0 is remembered properly, since only a negative cache
// means nothing is stored.
void UnitCreep::SetSH(float value) {
    Stats& stats = statsList[level];
    if (cachedSH < 0) cachedSH = stats.sh;
    stats.sh = value > 0 ? value : cachedSH;
}
void UnitCreep::SetSpeed(float value) {
    Stats& stats = statsList[level];
    if (cachedSpd < 0) cachedSpd = stats.speed;
    stats.speed = value > 0 ? value : cachedSpd;
}
void UnitCreep::ResetHP() {
    if (cachedHP >= 0) statsList[level].hp = cachedHP;
}
void UnitCreep::ResetSH() {
    if (cachedSH >= 0) statsList[level].sh = cachedSH;
}
void UnitCreep::ResetSpeed() {
    if (cachedSpd >= 0) statsList[level].speed = cachedSpd;
}
void UnitCreep::SetRscGainOnDestroy(const std::vector<int>* list) {
    if (cachedRscOnDestroy.empty()) cachedRscOnDestroy = rscGainOnDestroyed;
    rscGainOnDestroyed = list ? *list : cachedRscOnDestroy;
}
// The remembered list is kept after the reset, so the next override does not need to store it
// again.
void UnitCreep::ResetRscGainOnDestroy() {
    if (!cachedRscOnDestroy.empty()) rscGainOnDestroyed = cachedRscOnDestroy;
}

// Only starts the routine when the turret has been turned away and there is a pivot to turn back.
void UnitCreep::StartAimReset() {
    if (!turretShifted || !turretPivot) return;
    StartRoutine(ResetAim());
}

void UnitCreep::AttackTowerAOE(Unit* tower) {
    tower->ApplyAttack(AttackInfo(this, tower, true));
}

}  // namespace td
