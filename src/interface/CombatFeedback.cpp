/*
 * Turns three combat events into pooled effects and positioned sounds. Awake claims the single
 * instance and looks up the clips, OnEnable subscribes to the events, and the handlers then pick a
 * clip by attack kind or creep size and start the effect. Nothing is polled: between events the
 * component does no work, and OnDisable ends the subscriptions.
 */
#include "interface/CombatFeedback.h"

#include "audio/AudioManager.h"
#include "audio/GameSounds.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "interface/EffectAnimator.h"
#include "interface/UIRewardText.h"
#include "units/UnitCreep.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(CombatFeedback);

namespace {
// Effect templates are sized for a creep of this radius.
constexpr float kReferenceRadius = 0.3f;
}  // namespace

void CombatFeedback::Fields(FieldList<CombatFeedback>& f) {
    f.Add("muzzleFlash", &CombatFeedback::muzzleFlash);
    f.Add("hitFlash", &CombatFeedback::hitFlash);
    f.Add("deathBurst", &CombatFeedback::deathBurst);
    f.Add("playSounds", &CombatFeedback::playSounds);
}

void CombatFeedback::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "INTERFACE")) return;
    fireClips_.clear();
    hitClips_.clear();
    // The handlers index these lists with the kind's numeric value, so a clip has to be added for
    // every value from 0 up, in order.
    for (int kind = 0; kind < EnumNames<_AttackKind>::count; ++kind) {
        fireClips_.push_back(GameSounds::Clip(GameSounds::FireClip(static_cast<_AttackKind>(kind))));
        hitClips_.push_back(GameSounds::Clip(GameSounds::HitClip(static_cast<_AttackKind>(kind))));
    }
    deathClips_.clear();
    // Indexed by GameSounds::SizeClass, whose answers must stay within 0 to 2 for this list.
    for (int size = 0; size < 3; ++size) deathClips_.push_back(GameSounds::Clip(GameSounds::DeathClip(size)));
}

void CombatFeedback::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

// The handlers capture this, so the subscriptions must not outlast the component's enabled time.
// Clearing first keeps a second call from handling each event twice.
void CombatFeedback::OnEnable() {
    subs_.clear();
    subs_.emplace_back(Vorn::onAttackFiredE,
                       Vorn::onAttackFiredE.Subscribe(
                           [this](_AttackKind kind, const glm::vec3& pos) { OnAttackFired(kind, pos); }));
    subs_.emplace_back(Vorn::onAttackHitE, Vorn::onAttackHitE.Subscribe(
                                               [this](Unit* unit, _AttackKind kind, const glm::vec3& pos) {
                                                   OnAttackHit(unit, kind, pos);
                                               }));
    subs_.emplace_back(Vorn::onCreepKilledE,
                       Vorn::onCreepKilledE.Subscribe([this](UnitCreep* creep, const std::vector<int>& paid) {
                           OnCreepKilled(creep, paid);
                       }));
}

void CombatFeedback::OnDisable() {
    subs_.clear();
}

void CombatFeedback::OnAttackFired(_AttackKind kind, const glm::vec3& pos) {
    // Area pulses and mines fire from the ground: their burst is the hit, not a muzzle flash.
    if (kind != _AttackKind::Area && kind != _AttackKind::Mine)
        EffectAnimator::Play(muzzleFlash.get(), pos, glm::quat(1, 0, 0, 0));
    if (playSounds) AudioManager::PlayCombatSound(fireClips_[static_cast<std::size_t>(kind)], pos);
}

// The flash sits on the unit's target point and follows the unit, while the sound plays at the
// reported hit position. Size goes by radius: a unit of radius 0.6 gets 0.6 / 0.3 = 2 times the
// template's size.
void CombatFeedback::OnAttackHit(Unit* unit, _AttackKind kind, const glm::vec3& pos) {
    if (!unit) return;
    EffectAnimator::Play(hitFlash.get(), unit->GetTargetPoint(), glm::quat(1, 0, 0, 0),
                         unit->GetRadius() / kReferenceRadius, unit->GetT());
    if (playSounds) AudioManager::PlayCombatSound(hitClips_[static_cast<std::size_t>(kind)], pos);
}

void CombatFeedback::OnCreepKilled(UnitCreep* creep, const std::vector<int>& paid) {
    if (!creep) return;
    // Read once and shared by the burst, the sound and the reward text. The burst gets no
    // transform to follow, so it stays here whatever becomes of the creep.
    const glm::vec3 at = creep->GetTargetPoint();
    EffectAnimator::Play(deathBurst.get(), at, glm::quat(1, 0, 0, 0), creep->GetRadius() / kReferenceRadius);
    if (playSounds)
        AudioManager::PlayCombatSound(
            deathClips_[static_cast<std::size_t>(GameSounds::SizeClass(creep->GetRadius()))], at);
    UIRewardText::ShowReward(paid, at);
}

// The instance is static and belongs to no scene, so it is emptied explicitly when process state
// is reset.
TD_PROCESS_RESET(ResetCombatFeedback) {
    CombatFeedback::instance = {};
}

}  // namespace td
