// Targeting, aiming and firing of the common unit: choosing a target by mode inside the field of
// view, turning turret and barrel, starting attacks and the timed firing from the muzzle points.

#include <algorithm>
#include <vector>

#include "combat/AttackInfo.h"
#include "combat/ShootObject.h"
#include "economy/ObjectPoolManager.h"
#include "economy/TowerManager.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "units/Unit.h"
#include "waves/SpawnManager.h"

namespace td {

namespace {

// Candidates of the running scan; reused so that a warm step allocates nothing.
std::vector<Unit*>& ScanScratch() {
    static std::vector<Unit*> candidates;
    return candidates;
}

// A tower takes the creeps of its target group in range from the spawn manager, a creep the
// towers in range from the tower manager, each in its provider's own order.
void GetTargetCandidates(const Unit& unit, float range, std::vector<Unit*>& out) {
    if (unit.IsCreep()) {
        TowerManager::GetUnitsWithinRange(unit.GetPos(), range, out);
        return;
    }
    SpawnManager::GetUnitsWithinRange(unit.GetPos(), range, static_cast<int>(unit.GetTargetGroup()), out);
}

float HPAndShield(const Unit* unit) {
    return unit->hp + unit->sh;
}

// Further along the route: later path first, then the waypoint and sub-waypoint reached, then
// nearer the point being walked to. Equal on every count is not better.
bool NearerToDestination(const Unit* a, const Unit* b) {
    if (a->GetPathDist() != b->GetPathDist()) return a->GetPathDist() < b->GetPathDist();
    if (a->GetWPIdx() != b->GetWPIdx()) return a->GetWPIdx() > b->GetWPIdx();
    if (a->GetSubWPIdx() != b->GetSubWPIdx()) return a->GetSubWPIdx() > b->GetSubWPIdx();
    return a->GetDistToTargetPos() < b->GetDistToTargetPos();
}

}  // namespace

bool Unit::UseDirectionalTargeting() const {
    return targetingFov > 0 && targetingFov < 360;
}

float Unit::GetDetectionRange(const Unit* tgtUnit) const {
    return GetAttackRange() + (tgtUnit ? tgtUnit->unitRadius : 0.0f);
}

void Unit::CycleTargetMode() {
    targetMode = static_cast<_TargetMode>((static_cast<int>(targetMode) + 1) % 5);
}

void Unit::SetAim(bool flag) {
    aimed = snapAiming || flag || !turretPivot;
}

void Unit::ScanForTarget() {
    if (Unit* target = attackTarget.get()) {
        // A target already held keeps its place whatever the field of view says.
        if (!target->IsDestroyed() && glm::distance(GetPos(), target->GetPos()) <= GetDetectionRange(target))
            return;
    }
    attackTarget.reset();

    if (CreepIsOnAttackCD()) return;

    std::vector<Unit*>& candidates = ScanScratch();
    GetTargetCandidates(*this, GetAttackRange(), candidates);

    if (UseDirectionalTargeting()) {
        const glm::vec3 position = GetPos();
        const glm::quat facing = transform()->rotation() * engine::Euler(0, targetingDir, 0);
        const float halfFov = targetingFov * 0.5f;
        std::erase_if(candidates, [&](const Unit* candidate) {
            const glm::quat towards = engine::LookRotation(candidate->GetPos() - position);
            return engine::Angle(facing, towards) > halfFov;
        });
    }
    if (candidates.empty()) return;

    // Distance to a path end means nothing for towers as targets.
    if (IsCreep() && targetMode == _TargetMode::NearestToDestination) targetMode = _TargetMode::Random;

    // Strict comparisons everywhere: on a tie the earlier candidate wins.
    Unit* chosen = candidates.front();
    if (candidates.size() > 1) {
        switch (targetMode) {
            case _TargetMode::NearestToDestination:
                for (Unit* candidate : candidates)
                    if (NearerToDestination(candidate, chosen)) chosen = candidate;
                break;
            case _TargetMode::NearestToSelf: {
                const glm::vec3 position = GetPos();
                float nearest = glm::distance(position, chosen->GetPos());
                for (Unit* candidate : candidates) {
                    const float distance = glm::distance(position, candidate->GetPos());
                    if (distance < nearest) {
                        nearest = distance;
                        chosen = candidate;
                    }
                }
                break;
            }
            case _TargetMode::MostHP: {
                // Only candidates with something left count; none of them may be chosen at all.
                chosen = nullptr;
                float most = 0;
                for (Unit* candidate : candidates) {
                    if (HPAndShield(candidate) > most) {
                        most = HPAndShield(candidate);
                        chosen = candidate;
                    }
                }
                break;
            }
            case _TargetMode::LeastHP: {
                float least = HPAndShield(chosen);
                for (Unit* candidate : candidates) {
                    if (HPAndShield(candidate) < least) {
                        least = HPAndShield(candidate);
                        chosen = candidate;
                    }
                }
                break;
            }
            case _TargetMode::Random:
                chosen = candidates[engine::Random::RangeInt(0, static_cast<int>(candidates.size()))];
                break;
        }
    }
    candidates.clear();

    if (!chosen) return;
    attackTarget = chosen;
    if (snapAiming) Aim();
}

void Unit::Attack() {
    if (cooldown > 0) return;

    if (resetTargetOnAttack && !targetReset) {
        // Once per shot the unit chooses again by its mode.
        targetReset = true;
        attackTarget.reset();
        ScanForTarget();
    }

    Unit* target = attackTarget.get();
    // Waiting keeps the cooldown expired, so the attack goes in the first step it can.
    if (!aimed || !target) return;

    targetReset = false;
    cooldown = GetCooldown();
    StartRoutine(Shoot(AttackInfo(this, target, true)));
    CreepAttackCount();
}

engine::Routine Unit::Shoot(AttackInfo aInfo) {
    const float delay = AnimPlayAttack();
    if (delay > 0) co_await engine::WaitSeconds(delay);

    for (std::size_t i = 0; i < shootPoint.size(); ++i) {
        const bool last = i + 1 == shootPoint.size();
        engine::Transform* muzzle = shootPoint[i].get();
        ShootObject* prefab = shootObject.get();
        if (muzzle && prefab) {
            engine::GameObject* copy =
                ObjectPoolManager::Spawn(prefab->gameObject(), muzzle->position(), glm::quat(1, 0, 0, 0));
            if (ShootObject* shot = copy ? copy->GetComponent<ShootObject>() : nullptr) {
                aimCD = shot->aimCooldown;
                // Only the last muzzle's shot carries the attack; the others are for show.
                if (last)
                    shot->InitShoot(aInfo, muzzle);
                else
                    shot->InitShoot(aInfo.tgtUnit.get(), muzzle);
            }
        } else if (last && !prefab) {
            // A unit without a shoot object strikes directly when its last muzzle fires.
            if (Unit* target = aInfo.tgtUnit.get(); target && target->gameObject()->activeInHierarchy())
                target->ApplyAttack(aInfo);
        }
        co_await engine::WaitSeconds(shootPointSpacing);
    }
}

void Unit::Aim() {
    Unit* target = attackTarget.get();
    if (!target) {
        SetAim(false);
        return;
    }
    engine::Transform* turret = turretPivot.get();
    if (!turret) {
        SetAim(true);
        return;
    }

    turretShifted = true;
    const glm::vec3 aimPoint = target->GetTargetPoint();
    const ShootObject* shot = shootObject.get();
    const engine::Transform* firstMuzzle = shootPoint.empty() ? nullptr : shootPoint.front().get();
    const float elevation =
        shot && firstMuzzle ? shot->GetElevationAngle(firstMuzzle->position(), aimPoint) : 0.0f;

    engine::Transform* barrel = barrelPivot.get();
    // Without a barrel a pitching turret does the pitching itself; otherwise it only turns.
    const bool turretPitches = aimInXAxis && !barrel;
    glm::vec3 turretAim = aimPoint;
    if (!turretPitches) turretAim.y = turret->position().y;
    glm::quat wanted = engine::LookRotation(turretAim - turret->position());
    if (elevation != 0 && turretPitches) wanted = wanted * engine::Euler(elevation, 0, 0);

    const float frameTime = engine::Time::deltaTime();
    if (snapAiming) {
        turret->SetRotation(wanted);
    } else {
        const glm::quat turned = engine::Lerp(turret->rotation(), wanted, aimSpeed * frameTime);
        turret->SetRotation(turned);
        SetAim(engine::Angle(turned, wanted) < 5);
    }

    if (aimInXAxis && barrel) {
        glm::quat barrelWanted = engine::LookRotation(aimPoint - barrel->position());
        if (elevation != 0) barrelWanted = barrelWanted * engine::Euler(elevation, 0, 0);
        if (snapAiming)
            barrel->SetRotation(barrelWanted);
        else
            barrel->SetRotation(engine::Lerp(barrel->rotation(), barrelWanted, aimSpeed * frameTime * 2));
    }
}

engine::Routine Unit::ResetAim() {
    if (!turretShifted || !turretPivot) co_return;
    turretShifted = false;
    resetingAim = true;

    while (!attackTarget) {
        const float frameTime = engine::Time::deltaTime();
        bool turretAtRest = true;
        engine::Transform* turret = turretPivot.get();
        // A turret pivot that is the unit itself counts as at rest.
        if (turret && turret != transform()) {
            turret->localRotation =
                engine::Lerp(turret->localRotation, turretDefaultRot, aimSpeed * frameTime * 0.5f);
            turretAtRest = engine::Angle(turret->localRotation, turretDefaultRot) < 1;
        }
        bool barrelAtRest = true;
        if (engine::Transform* barrel = barrelPivot.get()) {
            barrel->localRotation =
                engine::Lerp(barrel->localRotation, barrelDefaultRot, aimSpeed * frameTime * 0.25f);
            barrelAtRest = engine::Angle(barrel->localRotation, barrelDefaultRot) < 1;
        }
        if (turretAtRest && barrelAtRest) break;
        co_await engine::NextFrame();
    }
    resetingAim = false;
}

}  // namespace td
