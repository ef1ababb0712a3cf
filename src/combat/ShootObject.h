#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "combat/AttackInfo.h"
#include "economy/VisualObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class Transform;
class LineRenderer;
class TrailRenderer;
}  // namespace engine

class Unit;

// What an attack looks like on its way to the target: a projectile on an arc, a beam, a
// stationary effect or a lightning bolt. The attacker takes one from the object pool at a muzzle
// point and launches it with InitShoot; it follows its target and, on arrival, shows the hit
// effect, hands the attack it carries to the target and returns to the pool. The type decides
// only the travel and the drawing; damage always goes through Hit.
//
// Travel runs in the per-frame update. Every launch resets the per-launch state, so a pooled
// copy never carries an earlier launch's target or attack.
class ShootObject : public engine::ComponentT<ShootObject> {
  public:
    // How the object travels to its target and what it draws on the way.
    enum class _Type { Projectile = 0, Beam = 1, Effect = 2, Lightning = 3 };

    static void Fields(engine::FieldList<ShootObject>& f);

    _Type type = _Type::Projectile;

    float speed = 10;           // world units per second
    float elevation = 2;        // highest arc of a projectile
    float falloffRange = 1;     // distance over which the arc grows to elevation
    float eta = 1;              // expected flight time (seconds), computed at launch
    float effElevation = 1;     // this flight's arc height, computed at launch
    glm::vec3 offsetPos{0.0f};  // current height of the aim point above the target

    std::vector<engine::Ref<engine::TrailRenderer>> trailList;  // cleared on every reuse

    std::vector<engine::Ref<engine::LineRenderer>> lightningRenderers;
    float arcLength = 0.5f;  // longest bolt segment
    float arcVariation = 1;  // shortest segment as a fraction of arcLength
    float lightningInaccuracy = 0.5f;
    float timeOfZap = 0.25f;  // seconds the bolt is drawn before it hits
    float zapTimer = 0;
    float randomRange = 1.5f;  // per-axis range of the stray vector
    float lightningWidth = 0.15f;
    float maxLgtDist = 1.5f;  // within this distance the bolt's last segment goes straight in

    std::vector<engine::Ref<engine::LineRenderer>> lines;  // beam lines
    float beamDuration = 0.5f;                             // seconds the beam shows before it hits
    float startWidth = 0.25f;                              // width multiplier of the beam lines
    std::vector<glm::vec3> linePos{glm::vec3(0.0f), glm::vec3(0.0f)};  // the beam's end points
    glm::vec3 tgtPos{0.0f};  // kept with the data; travel follows targetPos

    float effectDuration = 0.5f;  // seconds an Effect-type object waits before it hits
    bool attachToShootPoint = false;
    float aimCooldown = 0;  // seconds the firing turret holds its aim after this shot

    VisualObject effectShoot;
    VisualObject effectHit;
    engine::AudioClipRef shootSound;
    engine::AudioClipRef hitSound;

    engine::Ref<Unit> tgtUnit;
    float tgtRadius = 0;                   // the hit distance of a projectile
    glm::vec3 targetPos{0.0f};             // the target's target point, refreshed every frame
    std::optional<AttackInfo> attackInfo;  // none for a shot without an attack
    float shootTime = 0;                   // game time at launch
    engine::Ref<engine::Transform> shootPoint;
    bool shot = false;
    bool hit = false;  // each launch hits at most once

    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::Transform> thisT;

    void Awake() override;
    void OnEnable() override;
    // Taken out of play with the object it is attached to (a pooled creep's muzzle, say): the shot
    // ends and goes back to the pool instead of coming back to life with that object.
    void OnDisable() override;
    void Update() override;

    // Launches a shot that carries an attack; a target already gone sends it back to the pool.
    void InitShoot(const AttackInfo& aInfo, engine::Transform* shootP);
    // Launches a shot at a unit without an attack (every muzzle point but the last).
    void InitShoot(Unit* tUnit, engine::Transform* shootP);

    // Pitch in degrees (negative is upwards) for a turret firing this object from sPos at tPos:
    // the arc a projectile would fly; 0 for the other types.
    float GetElevationAngle(const glm::vec3& sPos, const glm::vec3& tPos) const;

    glm::vec3 GetPos() const;
    glm::quat GetRot() const;

    // Shows the hit, applies the carried attack to a target still in play, returns to the pool.
    // A second call for the same launch does nothing.
    void Hit(const glm::vec3& hitPos);
    void UpdateTargetPos();
    // The point of the target's body sphere that faces this object.
    glm::vec3 ModifyTargetPosWithTgtRadius() const;
    // The unit vector of v strayed by a random vector of randomRange per axis x deviation.
    glm::vec3 Randomize(const glm::vec3& v, float deviation) const;

    // Longest bolt, in segments, before the last one goes straight to the target.
    static constexpr int kMaxLightningSegments = 64;

  private:
    void LaunchAt(Unit* tUnit, engine::Transform* shootP);
    bool TargetInPlay() const;
    // Arc height for a flight of distance d.
    float ArcHeight(float d) const;
    void TravelProjectile(float now, float frameTime);
    void TravelBeam(float now);
    void TravelLightning(float frameTime);
    void DrawBolt(engine::LineRenderer& line, const glm::vec3& end);

    int tgtInstanceID_ = -1;  // the target's life at launch: a pooled creep reused later is another
    // Each beam line's own widths, which startWidth multiplies.
    std::vector<glm::vec2> lineBaseWidths_;
};

}  // namespace td

TD_ENUM_NAMES(td::ShootObject::_Type, "Projectile", "Beam", "Effect", "Lightning");
