/*
 * Runs a tower's life from set-up through timed builds, upgrades and sales to its removal. Build
 * and Sell only start a timer; FixedUpdate counts it down through ConstructionStep, and
 * CompleteConstruction then applies the result. While no construction runs, TowerFunction does the
 * work that towerType asks for. Destroyed and a conversion in Upgrade both end the tower by
 * setting removed_, which stops its later steps while the object still exists. The static NewTower
 * and RemoveTower maintain the support links, which are stored on both towers of a pair.
 */
#include "units/UnitTower.h"

#include <algorithm>
#include <limits>
#include <string>

#include "audio/AudioManager.h"
#include "combat/AttackInfo.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/memory/ScratchList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/BuildPlatform.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {

TD_REGISTER_COMPONENT(UnitTower);

// The strings name the fields in the data. Run-time state such as the construction timer, the
// support lists, the node and the damage totals is left out on purpose of this list.
void UnitTower::Fields(engine::FieldList<UnitTower>& f) {
    f.Add("towerType", &UnitTower::towerType);
    f.Add("targetGroup", &UnitTower::targetGroup);
    f.Add("isPreview", &UnitTower::isPreview);
    f.Add("prebuilt", &UnitTower::prebuilt);
    f.Add("disableSelling", &UnitTower::disableSelling);
    f.Add("hideInInspector", &UnitTower::hideInInspector);
    f.Add("limitInScene", &UnitTower::limitInScene);
    f.Add("effectBuilding", &UnitTower::effectBuilding);
    f.Add("effectBuilt", &UnitTower::effectBuilt);
    f.Add("effectSold", &UnitTower::effectSold);
    f.Add("effectDestroyed", &UnitTower::effectDestroyed);
    f.Add("soundBuilding", &UnitTower::soundBuilding);
    f.Add("soundBuilt", &UnitTower::soundBuilt);
    f.Add("soundUpgrading", &UnitTower::soundUpgrading);
    f.Add("soundUpgraded", &UnitTower::soundUpgraded);
    f.Add("soundSold", &UnitTower::soundSold);
    f.Add("soundDestroyed", &UnitTower::soundDestroyed);
    f.Add("radius", &UnitTower::radius);
    f.Add("useExpForUpgrade", &UnitTower::useExpForUpgrade);
    f.Add("experience", &UnitTower::experience);
    f.Add("upgradeTowerList", &UnitTower::upgradeTowerList);
}

namespace {

// Tower sounds play at the world origin: they are interface feedback, not positional.
constexpr glm::vec3 kSoundOrigin{0.0f};
// How soon an area tower or a mine looks again when nothing was in reach.
constexpr float kRescanSeconds = 0.1f;

// A level's price with the perk manager's cost modifiers for prefabID applied.
std::vector<float> PricedCost(std::vector<float> cost, int prefabID) {
    // The list is padded before the perks are applied, so that they meet one entry per resource.
    // The cost came in by value, so the level's own data keeps its unmodified price.
    RscManager::MatchRscList(cost, 0.0f);
    RscManager::ApplyModifier(cost, PerkManager::GetModUnitCost(prefabID));
    RscManager::ApplyMultiplier(cost, PerkManager::GetMulUnitCost(prefabID));
    return cost;
}

}  // namespace

void UnitTower::Awake() {
    Unit::Awake();
    // GetUpgradeType and GetUpgradeOptionCount go by the size of this list, so an empty reference
    // left in it would count as an option that GetUpgradeTower can only answer with null.
    std::erase_if(upgradeTowerList, [](const engine::Ref<UnitTower>& tower) { return !tower; });
}

void UnitTower::Start() {
    StartRoutine(InitNextFrame());
}

// Init reads isPreview and instanceID after the wait, so values set on the tower during its first
// frame still count.
engine::Routine UnitTower::InitNextFrame() {
    co_await engine::NextFrame();
    Init();
}

void UnitTower::Init() {
    if (!isPreview) {
        // A tower the manager never registered was placed in the level data.
        if (instanceID < 0)
            TowerManager::PreBuildTower(this);
        else
            Build(false);
    }
    // The first income comes one full cooldown after start.
    if (IsResource()) cooldown = GetCooldown();
    // This part runs for previews too, so they also get full hit points and shield and are
    // announced. A real tower has them from the start of its construction, not from the end.
    hp = GetFullHP();
    sh = GetFullSH();
    Vorn::OnNewUnit(this);
}

void UnitTower::FixedUpdate() {
    if (removed_) return;
    // The unit's step can end the tower, for instance when its hit points run out, which is why
    // removed_ is tested again after it.
    Unit::FixedUpdate();
    // Previews keep the timer they were made with; only real towers construct and work.
    if (isPreview || removed_) return;
    ConstructionStep(engine::Time::fixedDeltaTime());
    // A sale that completes in this step has just called Destroyed. Its timer has run out, so
    // InConstruction alone would no longer hold the tower back from working once more.
    if (removed_) return;
    TowerFunction();
}

// An index past the last level falls back to the current block: with three levels, StatsAt(3)
// gives the stats of the level the tower has now. The result refers into the tower's own data and
// is not a copy.
const Stats& UnitTower::StatsAt(int lvl) const {
    if (lvl < 0 || lvl >= static_cast<int>(statsList.size())) return CurrentStats();
    return statsList[lvl];
}

// Starts the timer for a build or a level upgrade and replaces whatever construction was set
// before. It neither checks nor charges a price; Upgrade does that first. For an upgrade the
// duration is that of the coming level, while level itself stays unchanged until
// CompleteConstruction.
void UnitTower::Build(bool isUpgrade) {
    constructState = isUpgrade ? _ConstructState::Upgrade : _ConstructState::Build;
    if (isUpgrade)
        AudioManager::OnUpgradeStart();
    else
        AudioManager::OnBuildStart();
    AudioManager::PlaySound(isUpgrade ? soundUpgrading : soundBuilding, kSoundOrigin);

    // A negative duration (data or perks) would leave the construction never running nor
    // completing; it completes in the first step instead.
    const float duration = std::max(0.0f, GetBuildDuration(isUpgrade ? level + 1 : level));
    // With a duration of 0 the tower no longer counts as in construction, yet ConstructionStep
    // still completes it in the next step, because the flag below is cleared and the remaining
    // time is not negative.
    constructDuration = constructRemained = duration;
    constructionCompleted_ = false;

    effectBuilding.Spawn(GetPos());
    AnimPlayConstruct();
    Vorn::OnTowerConstructing(this);
}

// Only starts the countdown. The tower keeps its node and its place in the manager until the timer
// ends, and the refund is paid then, at the level it has at that moment.
void UnitTower::Sell() {
    if (disableSelling || removed_) return;
    constructState = _ConstructState::Sell;
    constructDuration = constructRemained = std::max(0.0f, GetSellDuration(level));
    constructionCompleted_ = false;

    effectBuilding.Spawn(GetPos());
    AudioManager::PlaySound(soundSold, kSoundOrigin);
    AnimPlayDeconstruct();
    AudioManager::OnTowerSold();
    Vorn::OnTowerConstructing(this);
}

// Levels come before conversions, and upgradeIdx matters only for a conversion. A level upgrade
// keeps this object; a conversion destroys it, so callers must go on with the returned pointer.
UnitTower* UnitTower::Upgrade(int upgradeIdx) {
    if (removed_) return nullptr;
    switch (GetUpgradeType()) {
        case 0:
            // The price is paid now; the level rises when the construction completes.
            if (!RscManager::SpendRsc(GetUpgradeCost(0))) {
                engine::Log::Warning("UNITS: Insufficient resources to upgrade " + Describe(level));
                return nullptr;
            }
            Build(true);
            return this;
        case 1: {
            UnitTower* target = GetUpgradeTower(upgradeIdx);
            if (!target) {
                engine::Log::Warning("UNITS: " + Describe(level) + " has no upgrade option " +
                                     std::to_string(upgradeIdx));
                return nullptr;
            }
            // The tower is replaced only once its successor can be paid for.
            if (!RscManager::HasSufficientRsc(target->GetCost(-1))) {
                engine::Log::Warning("UNITS: Insufficient resources to convert " + Describe(level));
                return nullptr;
            }
            // The platform and node are noted before the tower leaves, since the successor is
            // built on the same spot.
            BuildPlatform* platform = buildPlatform.get();
            const int node = nodeID;
            // The old tower has to leave the manager and free its node before BuildTower puts the
            // new one there. The node is freed only if it still holds this tower.
            TowerManager::RemoveTower(this);
            if (platform && platform->GetNode(node) && platform->GetNode(node)->GetTower() == this)
                platform->RemoveTower(node);
            UnitTower* built = TowerManager::BuildTower(target, platform, node, true);
            // What the tower did goes on with the tower it became.
            if (built) {
                built->damageDealt += damageDealt;
                built->creepsKilled += creepsKilled;
            }
            // A tower's own one-node platform would go with it; the successor keeps it.
            if (built && platform && platform->transform()->parent() == transform())
                platform->transform()->SetParent(built->transform());
            // Destroyed is bypassed here: a conversion shows no destroyed effect, sound or
            // animation, and the object goes without delay. The flag keeps it from taking another
            // step until then.
            removed_ = true;
            engine::World::Destroy(gameObject());
            return built;
        }
        default:
            return nullptr;
    }
}

// Own levels are used up before any conversion is offered. With three levels, levels 0 and 1 give
// 0, and level 2 gives 1 or -1 depending on upgradeTowerList. The cast keeps the subtraction
// signed, so an empty statsList gives -1 and not a huge number.
int UnitTower::GetUpgradeType() const {
    if (level < static_cast<int>(statsList.size()) - 1) return 0;
    if (!upgradeTowerList.empty()) return 1;
    return -1;
}

int UnitTower::GetUpgradeOptionCount() const {
    if (level < static_cast<int>(statsList.size()) - 1) return 1;
    return static_cast<int>(upgradeTowerList.size());
}

// Returns null for an index outside the list as well as for a template that no longer exists, so
// callers have to test the result.
UnitTower* UnitTower::GetUpgradeTower(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(upgradeTowerList.size())) return nullptr;
    return upgradeTowerList[idx].get();
}

std::vector<float> UnitTower::GetCost(int lvl) const {
    return PricedCost(StatsAt(lvl < 0 ? level : lvl).cost, prefabID);
}

std::vector<float> UnitTower::GetUpgradeCost(int upgradeIdx) const {
    switch (GetUpgradeType()) {
        case 0:
            // Type 0 guarantees that level + 1 lies inside statsList, so the fallback of StatsAt
            // is not needed.
            return PricedCost(statsList[level + 1].cost, prefabID);
        case 1:
            // A conversion is priced as a new tower of the target type: its first level and the
            // perks of its prefabID, not of this one. An empty list means that there is no such
            // upgrade, not that it is free.
            if (const UnitTower* target = GetUpgradeTower(upgradeIdx))
                return PricedCost(target->StatsAt(0).cost, target->prefabID);
            return {};
        default:
            return {};
    }
}

// A sellValue of 40 with a multiplier of 0.5 refunds 20. Unlike costs, the refund takes no perk
// modifiers.
std::vector<float> UnitTower::GetSellValue() const {
    std::vector<float> value = CurrentStats().sellValue;
    RscManager::MatchRscList(value, 0.0f);
    const float multiplier = RscManager::GetSellMultiplier();
    for (float& v : value) v *= multiplier;
    return value;
}

// The modifier is added before multiplying: 4 seconds with a modifier of -1 and a multiplier of
// 0.5 give 1.5 seconds. The result can be negative; Build raises it to 0.
float UnitTower::GetBuildDuration(int lvl) const {
    return (StatsAt(lvl).buildDuration + PerkManager::GetModUnitBuildDur(prefabID, 0.0f)) *
           PerkManager::GetMulUnitBuildDur(prefabID, 1.0f);
}

// Same order as for building, and Sell likewise raises a negative result to 0.
float UnitTower::GetSellDuration(int lvl) const {
    return (StatsAt(lvl).sellDuration + PerkManager::GetModUnitSellDur(prefabID, 0.0f)) *
           PerkManager::GetMulUnitSellDur(prefabID, 1.0f);
}

// With 1 of 4 seconds left, a build reports 0.75 and a sale 0.25. A duration of 0 counts as
// finished, which is 1 for a build and 0 for a sale. The last step can push the remaining time
// below zero, hence the clamp.
float UnitTower::GetConstructionStatus() const {
    const float ratio = constructDuration > 0 ? std::max(0.0f, constructRemained) / constructDuration : 0.0f;
    return constructState == _ConstructState::Sell ? ratio : 1.0f - ratio;
}

// With 0.05 seconds left and steps of 0.02, the third step brings the timer to about -0.01 and
// completes the construction. A remaining time of exactly 0 is let through so that instant
// constructions complete too.
void UnitTower::ConstructionStep(float dt) {
    if (constructionCompleted_ || constructRemained < 0) return;
    constructRemained -= dt;
    if (constructRemained > 0) return;
    // Set before the completion runs, so that a construction started from within it would keep its
    // own cleared flag.
    constructionCompleted_ = true;
    CompleteConstruction();
}

void UnitTower::CompleteConstruction() {
    switch (constructState) {
        case _ConstructState::Sell:
            // The refund is paid while the tower is still whole, because its amount depends on the
            // current level. Passing false to Destroyed leaves the sold effect as the one shown.
            RscManager::GainRsc(GetSellValue(), _GainType::Generic);
            effectSold.Spawn(GetPos());
            Destroyed(false);
            break;
        case _ConstructState::Upgrade:
            effectBuilt.Spawn(GetPos());
            // From here on stats, prices and durations follow the new level. The limit keeps level
            // on the last block.
            level = std::min(level + 1, static_cast<int>(statsList.size()) - 1);
            AudioManager::OnUpgradeComplete();
            AudioManager::PlaySound(soundUpgraded, kSoundOrigin);
            break;
        case _ConstructState::Build:
            effectBuilt.Spawn(GetPos());
            AudioManager::OnBuildComplete();
            AudioManager::PlaySound(soundBuilt, kSoundOrigin);
            break;
    }
}

// Construction goes on before the game has started, but this work waits for it. Each branch that
// acts sets the cooldown itself, except for a mine that fires and is gone.
void UnitTower::TowerFunction() {
    if (!GameControl::HasGameStarted() || InConstruction()) return;
    if (IsStunned() || IsDestroyed() || cooldown > 0) return;

    const int group = static_cast<int>(targetGroup);
    switch (towerType) {
        case _TowerType::Resource: {
            engine::ScratchList<float> gain;
            GetRscGain(*gain);
            RscManager::GainRsc(*gain, _GainType::RscTower);
            cooldown = GetCooldown();
            break;
        }
        case _TowerType::AOE: {
            engine::ScratchList<Unit*> creeps;
            SpawnManager::GetUnitsWithinRange(GetPos(), GetAttackRange(), group, *creeps);
            // A pulse without targets costs only the short rescan time, so a creep that arrives
            // just after it does not have to wait out a full cooldown.
            if (creeps->empty()) {
                cooldown = kRescanSeconds;
                break;
            }
            cooldown = GetCooldown();
            Vorn::OnAttackFired(_AttackKind::Area, GetPos());
            for (Unit* creep : *creeps) {
                AttackInfo attack(this, creep, true);
                creep->ApplyAttack(attack);
                Vorn::OnAttackHit(creep, _AttackKind::Area, creep->GetPos());
            }
            break;
        }
        case _TowerType::Mine: {
            cooldown = kRescanSeconds;
            engine::ScratchList<Unit*> creeps;
            // The trigger radius is a quarter of a grid cell: 0.5 for a grid size of 2. The mine
            // goes by this and not by its attack range.
            SpawnManager::GetUnitsWithinRange(GetPos(), TowerManager::GetGridSize() * 0.25f, group, *creeps);
            if (creeps->empty()) break;
            AttackInfo attack(this, creeps->front(), true);
            Vorn::OnAttackFired(_AttackKind::Mine, GetPos());
            creeps->front()->ApplyAttack(attack);
            Vorn::OnAttackHit(creeps->front(), _AttackKind::Mine, creeps->front()->GetPos());
            // Comes last, since the attack above is built from this tower and has to be applied
            // while the mine is still in play.
            Destroyed(true);
            break;
        }
        default:
            // Turrets attack through the unit's own step; support and block towers do nothing here.
            break;
    }
}

// A repeated call does nothing, so the effects, the removal from the manager and the freeing of
// the node happen once even if several causes meet.
void UnitTower::Destroyed(bool spawnEffDestroyed) {
    if (removed_) return;
    removed_ = true;
    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(GetPos());
        AudioManager::PlaySound(soundDestroyed, kSoundOrigin);
    }
    // The animation's length becomes the delay of the final destruction. The tower leaves the
    // manager and its node at once, so the spot does not wait for the animation.
    const float delay = AnimPlayDestroyed();
    ClearAllEffect();
    TowerManager::RemoveTower(this);
    if (BuildPlatform* platform = buildPlatform.get()) {
        // Only the tower standing there frees the node.
        const NodeTD* node = platform->GetNode(nodeID);
        if (node && node->GetTower() == this) platform->RemoveTower(nodeID);
    }
    engine::World::Destroy(gameObject(), delay);
}

void UnitTower::SupportBuffTower(UnitTower* tower) {
    if (!IsSupport()) {
        engine::Log::Warning("UNITS: calling non support tower to buff?");
        return;
    }
    if (!tower) return;
    // The link is entered on both sides so that either tower can undo it when it leaves. Neither
    // list is searched for an existing entry, so a pair should be linked once.
    supportTgtList.emplace_back(tower);
    tower->supportSrcList.emplace_back(this);
    std::vector<Effect> effects = GetEffectOnHit();
    for (Effect& effect : effects) {
        // The buff must not run out by itself; it lasts until SupportUnbuffTower ends it.
        effect.duration = std::numeric_limits<float>::infinity();
        tower->ApplyEffect(effect);
    }
    EffectPool::RecycleList(std::move(effects));
}

// removeFromList is false when the support tower itself is leaving and its target list no longer
// matters. The entry in the target's source list is dropped either way.
void UnitTower::SupportUnbuffTower(UnitTower* tower, bool removeFromList) {
    if (!IsSupport()) {
        engine::Log::Warning("UNITS: calling non support tower to unbuff?");
        return;
    }
    if (!tower) return;
    if (removeFromList) {
        const auto it =
            std::find(supportTgtList.begin(), supportTgtList.end(), engine::Ref<UnitTower>(tower));
        if (it != supportTgtList.end()) supportTgtList.erase(it);
    }
    // This tower has to go from the source list before the search below; otherwise it would find
    // itself as a support of the same kind and level, and the buff would never end.
    const auto self =
        std::find(tower->supportSrcList.begin(), tower->supportSrcList.end(), engine::Ref<UnitTower>(this));
    if (self != tower->supportSrcList.end()) tower->supportSrcList.erase(self);

    // A support tower of the same kind and level still buffing the tower keeps the buff alive.
    for (const auto& ref : tower->supportSrcList) {
        const UnitTower* other = ref.get();
        if (other && other->prefabID == prefabID && other->level == level) return;
    }
    for (Effect& effect : tower->allEffectList) {
        if (effect.FromTower() && effect.srcPrefabID == prefabID) {
            effect.durationRemain = 0;  // expires in the tower's next effect step
            return;
        }
    }
}

// Links are made in one direction only: a new ordinary tower looks for supports that reach it, a
// new support tower for ordinary towers it reaches. Both cases measure with the support tower's
// range, and a distance equal to the range is already outside.
void UnitTower::NewTower(UnitTower* tower) {
    if (!tower) return;
    if (!tower->IsSupport()) {
        const std::vector<engine::Ref<UnitTower>> supports = TowerManager::GetSupportTowerList();
        for (const auto& ref : supports) {
            UnitTower* support = ref.get();
            if (!support || support == tower) continue;
            if (glm::distance(support->GetPos(), tower->GetPos()) < support->GetAttackRange())
                support->SupportBuffTower(tower);
        }
        return;
    }
    // Support towers never buff support towers.
    const std::vector<engine::Ref<UnitTower>> towers = TowerManager::GetActiveTowerList();
    for (const auto& ref : towers) {
        UnitTower* other = ref.get();
        if (!other || other == tower || other->IsSupport()) continue;
        if (glm::distance(other->GetPos(), tower->GetPos()) < tower->GetAttackRange())
            tower->SupportBuffTower(other);
    }
}

void UnitTower::RemoveTower(UnitTower* tower) {
    if (!tower) return;
    if (!tower->IsSupport()) {
        // Each unbuff shortens the tower's source list; every source still drops it.
        const std::vector<engine::Ref<UnitTower>> sources = tower->supportSrcList;
        for (const auto& ref : sources)
            if (UnitTower* support = ref.get()) support->SupportUnbuffTower(tower, true);
        return;
    }
    // The support's own list is left as it is while its targets are released, as the tower is on
    // its way out.
    const std::vector<engine::Ref<UnitTower>> targets = tower->supportTgtList;
    for (const auto& ref : targets)
        if (UnitTower* target = ref.get()) tower->SupportUnbuffTower(target, false);
}

// Only records the place; it does not occupy the node. Destroyed and Upgrade later use it to find
// the node to free.
void UnitTower::SetBuildPoint(BuildPlatform* platform, int ID) {
    buildPlatform = platform;
    nodeID = ID;
}

}  // namespace td
