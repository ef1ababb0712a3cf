/*
 * Carries a shot from a muzzle to its target and delivers the attack. InitShoot stores or clears
 * the attack and LaunchAt records the target, its instance id and the launch time. From then on
 * Update refreshes the target point and runs the travel of the current type, which ends in Hit;
 * Hit applies the attack and returns the object to the pool. The flags shot and hit tie this
 * together: Update and OnDisable act only while shot is set and hit is not.
 */
#include "combat/ShootObject.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "units/Unit.h"

namespace td {

TD_REGISTER_COMPONENT(ShootObject);

void ShootObject::Fields(engine::FieldList<ShootObject>& f) {
    // "type" already names the component in data files.
    f.Add("shootType", &ShootObject::type);
    f.Add("speed", &ShootObject::speed);
    f.Add("elevation", &ShootObject::elevation);
    f.Add("falloffRange", &ShootObject::falloffRange);
    // For a projectile, eta and effElevation are computed again at each launch, so values loaded
    // from data do not survive it.
    f.Add("eta", &ShootObject::eta);
    f.Add("effElevation", &ShootObject::effElevation);
    f.Add("offsetPos", &ShootObject::offsetPos);
    f.Add("trailList", &ShootObject::trailList);
    f.Add("lightningRenderers", &ShootObject::lightningRenderers);
    f.Add("arcLength", &ShootObject::arcLength);
    f.Add("arcVariation", &ShootObject::arcVariation);
    f.Add("lightningInaccuracy", &ShootObject::lightningInaccuracy);
    f.Add("timeOfZap", &ShootObject::timeOfZap);
    f.Add("zapTimer", &ShootObject::zapTimer);
    f.Add("randomRange", &ShootObject::randomRange);
    f.Add("lightningWidth", &ShootObject::lightningWidth);
    f.Add("maxLgtDist", &ShootObject::maxLgtDist);
    f.Add("lines", &ShootObject::lines);
    f.Add("beamDuration", &ShootObject::beamDuration);
    f.Add("startWidth", &ShootObject::startWidth);
    f.Add("linePos", &ShootObject::linePos);
    f.Add("tgtPos", &ShootObject::tgtPos);
    f.Add("effectDuration", &ShootObject::effectDuration);
    f.Add("attachToShootPoint", &ShootObject::attachToShootPoint);
    f.Add("aimCooldown", &ShootObject::aimCooldown);
    f.Add("effectShoot", &ShootObject::effectShoot);
    f.Add("effectHit", &ShootObject::effectHit);
    f.Add("shootSound", &ShootObject::shootSound);
    f.Add("hitSound", &ShootObject::hitSound);
}

// A shoot-object's travel type is the kind of attack it carries.
static_assert(static_cast<int>(ShootObject::_Type::Projectile) == static_cast<int>(_AttackKind::Projectile));
// LaunchAt and Hit cast the type straight to _AttackKind, so renumbering one enum alone has to
// stop the build here.
static_assert(static_cast<int>(ShootObject::_Type::Beam) == static_cast<int>(_AttackKind::Beam));
static_assert(static_cast<int>(ShootObject::_Type::Effect) == static_cast<int>(_AttackKind::Effect));
static_assert(static_cast<int>(ShootObject::_Type::Lightning) == static_cast<int>(_AttackKind::Lightning));

namespace {

template <class T>
void DropMissing(std::vector<engine::Ref<T>>& list) {
    // Awake dereferences the remaining entries without a check. Later loops still test each one,
    // since a renderer can go away after Awake.
    std::erase_if(list, [](const engine::Ref<T>& entry) { return !entry; });
}

glm::vec3 ToLineSpace(const engine::LineRenderer& line, const glm::vec3& world) {
    // A line that does not use world space reads its positions relative to its own transform, so a
    // world point has to be converted first.
    return line.useWorldSpace ? world : line.transform()->InverseTransformPoint(world);
}

// A line collapsed onto one point: nothing is drawn, and the next bolt starts from there.
void CollapseLine(engine::LineRenderer& line, const glm::vec3& world) {
    line.positions.clear();
    line.positions.push_back(ToLineSpace(line, world));
}

}  // namespace

// Prepares only the renderers of the current type, so type has to be set before this runs.
void ShootObject::Awake() {
    thisT = transform();
    thisObj = gameObject();

    if (type == _Type::Beam) {
        // Dropping empty entries before the widths are read keeps lineBaseWidths_[i] in step with
        // lines[i].
        DropMissing(lines);
        if (lines.empty())
            engine::Log::Warning("COMBAT: Beam type shoot-object hasn't been assigned any LineRenderer");
        // Lines keep their own taper; startWidth scales it.
        lineBaseWidths_.clear();
        // Read once, before TravelBeam overwrites the line widths. Scaling the current width
        // instead would compound: a base of 2 with startWidth 0.25 gives 0.5 in every frame, not
        // 0.5 and then 0.125.
        for (const auto& line : lines) lineBaseWidths_.emplace_back(line->startWidth, line->endWidth);
    } else if (type == _Type::Lightning) {
        DropMissing(lightningRenderers);
        for (const auto& line : lightningRenderers) {
            CollapseLine(*line, GetPos());
            line->SetWidth(lightningWidth);
        }
        if (lightningRenderers.empty())
            engine::Log::Warning("COMBAT: Lightning type shoot-object hasn't been assigned any LineRenderer");
        // Replaces any value loaded from data; LaunchAt sets the real countdown.
        zapTimer = 0;
    }
}

// A pooled object is moved while inactive, so without the clear a trail could streak from its last
// position to the new muzzle.
void ShootObject::OnEnable() {
    for (const auto& trail : trailList)
        if (engine::TrailRenderer* renderer = trail.get()) renderer->Clear();
}

void ShootObject::OnDisable() {
    engine::GameObject* self = gameObject();
    // activeSelf still being true means a parent was switched off, not this object. A shot that
    // has hit is already on its way to the pool through Hit and must not be returned twice.
    if (!shot || hit || !self->activeSelf() || self->IsDestroyPending()) return;
    // Keeps Update from resuming the flight, and another OnDisable from unspawning again, before
    // the pool takes the object back.
    shot = false;
    // Not now: the hierarchy is in the middle of being switched off.
    if (ObjectPoolManager::instance) ObjectPoolManager::Unspawn(self, 0);
}

glm::vec3 ShootObject::GetPos() const {
    return transform()->position();
}

glm::quat ShootObject::GetRot() const {
    return transform()->rotation();
}

// Asked both while following and on impact: a target that leaves play mid-flight freezes the aim
// point and receives no attack.
bool ShootObject::TargetInPlay() const {
    const Unit* unit = tgtUnit.get();
    // A pooled unit back in play under a new instance id is another life: not this target.
    return unit && unit->gameObject()->activeInHierarchy() && unit->instanceID == tgtInstanceID_;
}

void ShootObject::InitShoot(const AttackInfo& aInfo, engine::Transform* shootP) {
    Unit* target = aInfo.tgtUnit.get();
    if (!target || !target->gameObject()->activeInHierarchy()) {
        ObjectPoolManager::Unspawn(gameObject());
        return;
    }
    // Assigning replaces whatever an earlier launch left, so this overload needs no reset.
    attackInfo = aInfo;
    LaunchAt(target, shootP);
}

void ShootObject::InitShoot(Unit* tUnit, engine::Transform* shootP) {
    // A reused copy must never deliver the attack of an earlier launch.
    attackInfo.reset();
    if (!tUnit || !tUnit->gameObject()->activeInHierarchy()) {
        ObjectPoolManager::Unspawn(gameObject());
        return;
    }
    LaunchAt(tUnit, shootP);
}

// The arc is flat up to half of falloffRange and full from one and a half times it. With
// falloffRange 1 and elevation 2, a distance of 0.5 gives 0, 1 gives 1, and 1.5 or more gives 2.
float ShootObject::ArcHeight(float d) const {
    // Avoids dividing by zero; without a falloff the arc has its full height at any distance.
    if (falloffRange <= 0) return elevation;
    return elevation * std::clamp((d - 0.5f * falloffRange) / falloffRange, 0.0f, 1.0f);
}

// Expects a non-null unit; both InitShoot overloads check that before calling.
void ShootObject::LaunchAt(Unit* tUnit, engine::Transform* shootP) {
    engine::Transform* self = transform();
    shootPoint = shootP;
    if (attachToShootPoint && shootP) self->SetParent(shootP, true);

    tgtUnit = tUnit;
    tgtInstanceID_ = tUnit->instanceID;
    tgtRadius = tUnit->unitRadius;
    targetPos = tUnit->GetTargetPoint();
    shot = true;
    // Arms the object again: Hit ignores calls until this is cleared.
    hit = false;
    shootTime = engine::Time::time();

    switch (type) {
        case _Type::Projectile: {
            // Measured once, so a target that moves later changes neither eta nor effElevation. A
            // distance of 20 at speed 10 gives an eta of 2 seconds.
            const float d = glm::distance(self->position(), targetPos);
            // A speed of 0 never arrives; the arc then simply stays at its start.
            eta = speed > 0 ? d / speed : INFINITY;
            effElevation = ArcHeight(d);
            break;
        }
        case _Type::Beam:
            // Attached whatever attachToShootPoint says, because TravelBeam reads this object's
            // position each frame as the start of the beam.
            if (shootP) self->SetParent(shootP, true);
            break;
        case _Type::Effect: {
            const glm::vec3 toTarget = targetPos - self->position();
            // A zero vector has no direction to look in, so the rotation is then left alone.
            if (glm::dot(toTarget, toTarget) > 0) self->SetRotation(engine::LookRotation(toTarget));
            break;
        }
        case _Type::Lightning:
            if (shootP) self->SetParent(shootP, true);
            zapTimer = timeOfZap;
            for (const auto& line : lightningRenderers)
                if (line) CollapseLine(*line, self->position());
            break;
    }

    // Comes after the switch so that the muzzle effect gets the rotation an Effect-type shot has
    // just been given.
    effectShoot.Spawn(self->position(), self->rotation());
    AudioManager::PlaySound(shootSound, self->position());
    Vorn::OnAttackFired(static_cast<_AttackKind>(type), self->position());
}

void ShootObject::UpdateTargetPos() {
    if (TargetInPlay()) {
        targetPos = tgtUnit->GetTargetPoint();
    } else {
        // The shot still lands where the target was last seen, on a small sphere.
        tgtRadius = 0.1f;
    }
}

// With the target point at the origin, a radius of 0.5 and this object at (4, 0, 0), the result is
// (0.5, 0, 0).
glm::vec3 ShootObject::ModifyTargetPosWithTgtRadius() const {
    const glm::vec3 towardsThis = GetPos() - targetPos;
    const float length = glm::length(towardsThis);
    // Both points coincide, so there is no direction to divide out.
    if (length <= 0) return targetPos;
    return targetPos + towardsThis / length * tgtRadius;
}

glm::vec3 ShootObject::Randomize(const glm::vec3& v, float deviation) const {
    // Drawn one by one: x, then y, then z.
    const float x = engine::Random::Range(-randomRange, randomRange);
    // Separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in any order, and the same random sequence could give a different bolt.
    const float y = engine::Random::Range(-randomRange, randomRange);
    const float z = engine::Random::Range(-randomRange, randomRange);
    const glm::vec3 strayed = v + glm::vec3(x, y, z) * deviation;
    const float length = glm::length(strayed);
    return length > 0 ? strayed / length : v;
}

// Mirrors the launch of TravelProjectile, which first aims effElevation above the target. With an
// arc height of 2 over a level distance of 2 the pitch is -45 degrees.
float ShootObject::GetElevationAngle(const glm::vec3& sPos, const glm::vec3& tPos) const {
    if (type != _Type::Projectile) return 0;
    const float d = glm::distance(sPos, tPos);
    if (d <= 0) return 0;
    return -glm::degrees(std::atan(ArcHeight(d) / d));
}

void ShootObject::Update() {
    if (!shot || hit) return;
    // Has to precede the travel, which reads targetPos and tgtRadius.
    UpdateTargetPos();
    const float now = engine::Time::time();
    const float frameTime = engine::Time::deltaTime();
    switch (type) {
        case _Type::Projectile:
            TravelProjectile(now, frameTime);
            break;
        case _Type::Beam:
            TravelBeam(now);
            break;
        case _Type::Effect:
            if (now - shootTime > effectDuration) Hit(ModifyTargetPosWithTgtRadius());
            break;
        case _Type::Lightning:
            TravelLightning(frameTime);
            break;
    }
}

void ShootObject::TravelProjectile(float now, float frameTime) {
    engine::Transform* self = transform();
    // The aim point starts effElevation above the target and sinks onto it over eta seconds,
    // which bends the flight into an arc.
    const float f = eta > 0 ? std::min((now - shootTime) / eta, 1.0f) : 1.0f;
    // With effElevation 2 the aim point is 2 above the target at launch, 1 at half of eta and 0
    // from eta on, after which the shot flies straight at the target.
    offsetPos = glm::vec3(0, 1 - f, 0) * effElevation;
    const glm::vec3 aimPoint = targetPos + offsetPos;
    const glm::vec3 position = self->position();
    const glm::vec3 toAim = aimPoint - position;
    const float distance = glm::length(toAim);
    const glm::vec3 direction = distance > 0 ? toAim / distance : self->forward();
    if (distance > 0) self->SetRotation(engine::LookRotation(direction));
    // Measured to the raised aim point and before this frame's move, so a shot that comes within
    // tgtRadius by moving now hits in a later update at the earliest.
    if (distance <= tgtRadius) {
        Hit(position);
        return;
    }
    // Never past the aim point.
    self->SetPosition(position + direction * std::min(speed * frameTime, distance));
}

void ShootObject::TravelBeam(float now) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A negative beamDuration thus leaves 0 and hits on the first update.
    const float remaining = std::clamp(beamDuration - (now - shootTime), 0.0f, std::max(beamDuration, 0.0f));
    const glm::vec3 end = ModifyTargetPosWithTgtRadius();
    if (remaining <= 0) {
        Hit(end);
        return;
    }
    const glm::vec3 start = GetPos();
    linePos = {start, end};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::LineRenderer* line = lines[i].get();
        if (!line) continue;
        line->positions.resize(2);
        line->positions[0] = ToLineSpace(*line, start);
        line->positions[1] = ToLineSpace(*line, end);
        // Lines added after Awake have no recorded width and count as 1.
        const glm::vec2 base = i < lineBaseWidths_.size() ? lineBaseWidths_[i] : glm::vec2(1.0f);
        line->startWidth = base.x * startWidth;
        line->endWidth = base.y * startWidth;
    }
}

// Walks from this object to the end in random steps, aiming afresh from each point so that strays
// correct themselves. Points are built in world space and converted last, since distances and
// directions are measured there.
void ShootObject::DrawBolt(engine::LineRenderer& line, const glm::vec3& end) {
    std::vector<glm::vec3>& points = line.positions;  // reused: a warm bolt allocates nothing
    points.clear();
    glm::vec3 last = GetPos();
    points.push_back(last);
    // Stray steps need not bring the bolt closer, so the cap guarantees an end. A bolt has at most
    // 66 points: the start, 64 steps and the end.
    for (int segments = 0; segments < kMaxLightningSegments; ++segments) {
        const glm::vec3 toEnd = end - last;
        const float distance = glm::length(toEnd);
        if (distance <= maxLgtDist || distance <= 0) break;
        const glm::vec3 direction = Randomize(toEnd / distance, lightningInaccuracy);
        // With arcLength 0.5 and arcVariation 0.5 a step is between 0.25 and 0.5 long; an
        // arcVariation of 1 makes every step exactly arcLength.
        const float length = engine::Random::Range(arcLength * arcVariation, arcLength);
        last += direction * length;
        points.push_back(last);
    }
    points.push_back(end);
    if (!line.useWorldSpace)
        for (glm::vec3& point : points) point = line.transform()->InverseTransformPoint(point);
}

void ShootObject::TravelLightning(float frameTime) {
    if (lightningRenderers.empty()) {
        // Nothing to draw, but the shot still lands after its time.
        zapTimer -= frameTime;
        if (zapTimer <= 0) Hit(ModifyTargetPosWithTgtRadius());
        return;
    }
    // The timer counts down once per line, so several lines shorten the bolt's life.
    for (const auto& entry : lightningRenderers) {
        engine::LineRenderer* line = entry.get();
        if (!line) continue;
        // With timeOfZap 0.25 and frames of 0.1 seconds, one line hits in the third frame. Two
        // lines take 0.2 per frame, so the first of them hits in the second frame.
        if (zapTimer > 0) {
            const glm::vec3 end = ModifyTargetPosWithTgtRadius();
            DrawBolt(*line, end);
            zapTimer -= frameTime;
            // The loop goes on after the hit: later lines find the timer spent and collapse, while
            // this one keeps its bolt until the next launch collapses it.
            if (zapTimer <= 0) Hit(end);
        } else {
            CollapseLine(*line, GetPos());
        }
    }
}

void ShootObject::Hit(const glm::vec3& hitPos) {
    if (hit) return;
    // Set before anything else runs, so a nested Hit, or an OnDisable caused by the calls below,
    // cannot return the object a second time.
    hit = true;
    effectHit.Spawn(hitPos);
    AudioManager::PlaySound(hitSound, hitPos);
    // The effect and sound above play even when the target is gone; only the attack and the hit
    // report need it in play.
    if (TargetInPlay()) {
        Unit* target = tgtUnit.get();
        if (attackInfo) target->ApplyAttack(*attackInfo);
        Vorn::OnAttackHit(target, static_cast<_AttackKind>(type), hitPos);
    }
    ObjectPoolManager::Unspawn(gameObject());
}

}  // namespace td
