/*
 * Plays a level by itself: each Think buys perks, uses abilities, spends on a few builds or
 * upgrades, and may call the next wave when nothing was built or upgraded. Choices are rated by
 * the firepower they add along sampled routes for their price, with less credit where much
 * firepower already stands. Ratings are kept until the snapshot from Situation changes;
 * UpdateCover must then run before the rating code, which reads its arrays. Begin has to run
 * before the first Think, as it finds the sites and sizes the gain cache.
 */
#include "bots/BasicBot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "abilities/Ability.h"
#include "abilities/AbilityManager.h"
#include "bots/MazePlanner.h"
#include "combat/Stats.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "perks/Perk.h"
#include "perks/PerkManager.h"
#include "run/Player.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

// Builds and upgrades per think: enough to spend a level's starting purse at once.
constexpr int kActionsPerThink = 4;
// A crystal is worth this much gold when prices are compared.
constexpr float kCrystalInGold = 15;
// An affordable action is taken only when it is worth at least this share of the best one;
// otherwise the bot saves up.
constexpr float kSaveUpShare = 0.5f;
// A support tower's on-hit effect raises its neighbours' output by about this much.
constexpr float kSupportBoost = 0.2f;
// Clusters worth an area strike: this many creeps, or this much hit points and shield.
constexpr int kStrikeCrowd = 3;
constexpr float kStrikeHP = 150;
// Creeps in play that are worth the map-wide blast (half as many once life is below half).
constexpr int kBlastCrowd = 12;
// A tower below this share of its hit points calls for the repair.
constexpr float kRepairBelow = 0.6f;

// The first entry counts as it is and each later one fifteenfold, so {40, 2} comes to 40 + 30 =
// 70. The floor of 1 keeps a free item from causing a division by zero in the ratings.
float Price(const std::vector<float>& cost) {
    float total = 0;
    for (std::size_t i = 0; i < cost.size(); ++i) total += cost[i] * (i == 0 ? 1.0f : kCrystalInGold);
    return std::max(total, 1.0f);
}

bool DealsDamage(const UnitTower& t) {
    return t.towerType == _TowerType::Turret || t.towerType == _TowerType::AOE;
}

bool IsWall(const UnitTower& t) {
    return t.towerType == _TowerType::Block || t.towerType == _TowerType::Block2;
}

// Waves after the current one: index 2 of 10 leaves 10 - 3 = 7, and an index of -1 leaves all 10.
// Endless mode answers with the largest int, so a test for few waves left does not trigger.
int WavesLeft() {
    if (SpawnManager::IsEndlessMode()) return std::numeric_limits<int>::max();
    return SpawnManager::GetTotalWaveCount() - std::max(0, SpawnManager::GetCurrentWaveIndex() + 1);
}

}  // namespace

void BasicBot::Begin() {
    map_.FindSites();
    map_.Refresh();
    // -2 marks a gain not worked out yet. Gain treats anything above it as known, so negative
    // results can be cached too as long as they stay above -2.
    gain_.assign(map_.Sites().size(), -2.0f);
}

void BasicBot::Think() {
    if (GameControl::IsGameOver()) return;
    // Creeps are counted before anything is rated, because the first flier seen changes the weight
    // of the air routes.
    WatchCreeps();
    if (map_.Refresh()) RoutesChanged();
    BuyPerks();
    UseAbilities();
    int actions = 0;
    // A purchase can change the routes, so the map is refreshed after each one and the next choice
    // is made against the new state.
    while (actions < kActionsPerThink && SpendOnce()) {
        ++actions;
        if (map_.Refresh()) RoutesChanged();
    }
    // True only when the very first SpendOnce found nothing to do.
    CallWave(actions == 0);
}

// The new version number makes the next Situation differ, which forces a new rating. The cached
// gains and route nodes describe the old routes and must go at the same time.
void BasicBot::RoutesChanged() {
    ++mapVersion_;
    std::fill(gain_.begin(), gain_.end(), -2.0f);
    routeNodes_.clear();
}

// A fingerprint of things the ratings depend on; SpendOnce rates again when it differs from the
// last one. Fliers enter only as seen or not seen, so a shift in their share alone does not cause
// a new rating. Resources are left out because affordability is tested for each action when it is
// about to be taken.
std::vector<float> BasicBot::Situation() const {
    std::vector<float> s{static_cast<float>(mapVersion_),
                         static_cast<float>(SpawnManager::GetCurrentWaveIndex()),
                         static_cast<float>(fliersSeen_ > 0), static_cast<float>(tally.perksBought),
                         static_cast<float>(TowerManager::GetBuildableList().size())};
    for (const engine::Ref<UnitTower>& t : TowerManager::GetActiveTowerList()) {
        if (!t) continue;
        s.push_back(static_cast<float>(t->instanceID));
        // The half marks a tower under construction: level 2 gives 2.5 while it is being built and
        // 2 afterwards, so finishing also counts as a change.
        s.push_back(static_cast<float>(t->level) + (t->InConstruction() ? 0.5f : 0.0f));
    }
    return s;
}

// A creep keeps its instance ID while in play and IDs are never given twice, so a creep is new
// when the last look did not see it: only the creeps in play are remembered, not every creep of
// a long endless run.
void BasicBot::WatchCreeps() {
    inPlayNow_.clear();
    for (const engine::Ref<Unit>& ref : SpawnManager::GetActiveUnitList())
        if (const Unit* unit = ref.get()) inPlayNow_.emplace_back(unit->instanceID, unit->IsFlying());
    // Sorting puts equal IDs side by side, which unique needs, so a creep listed twice counts
    // once.
    std::sort(inPlayNow_.begin(), inPlayNow_.end());
    inPlayNow_.erase(std::unique(inPlayNow_.begin(), inPlayNow_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     inPlayNow_.end());
    for (const auto& [id, flying] : inPlayNow_) {
        if (std::binary_search(inPlayBefore_.begin(), inPlayBefore_.end(), id)) continue;
        ++creepsSeen_;
        if (flying) ++fliersSeen_;
    }
    inPlayBefore_.clear();
    // Copied in sorted order, as the binary search of the next call requires.
    for (const auto& entry : inPlayNow_) inPlayBefore_.push_back(entry.first);
}

void BasicBot::BuyPerks() {
    if (!PerkManager::IsEnabled()) return;
    // Cheapest first; equal prices keep the database order.
    for (;;) {
        // The list is read and tested afresh each round, because a purchase spends resources and
        // can change which perks are available.
        const std::span<Perk> perks = PerkManager::GetPerkList();
        int best = -1;
        for (int i = 0; i < static_cast<int>(perks.size()); ++i) {
            Perk& perk = perks[i];
            if (perk.IsPurchased() || !perk.IsAvailable() || !perk.HasSufficientRsc()) continue;
            if (best < 0 || perk.GetPurchaseCost() < perks[best].GetPurchaseCost()) best = i;
        }
        // A refused purchase ends the loop; another round would pick the same perk again.
        if (best < 0 || !Player::PurchasePerk(best)) return;
        ++tally.perksBought;
        Trace("perk      %s", perks[best].name.c_str());
    }
}

// Abilities fall into three cases: a hostile one aimed at a point, a hostile one without a target,
// and a friendly one without a target. Others match no branch and stay unused.
void BasicBot::UseAbilities() {
    if (!AbilityManager::IsEnabled()) return;
    const std::vector<engine::Ref<Unit>>& creeps = SpawnManager::GetActiveUnitList();
    for (int i = 0; i < static_cast<int>(AbilityManager::GetAbilityList().size()); ++i) {
        if (AbilityManager::IsReady(i) != Ability::_Status::Ready) continue;
        const Ability* ability = AbilityManager::GetAbility(i);
        if (!ability) continue;
        if (ability->MustTargetHostile() && ability->requireTargetSelection) {
            // Each creep's position is tried as the centre, and the one with the highest total in
            // reach wins. The work grows with the square of the number of creeps.
            const float radius = ability->stats.aoeRange;
            float bestHP = 0;
            int bestCount = 0;
            glm::vec3 at(0.0f);
            for (const engine::Ref<Unit>& c : creeps) {
                if (!c || c->IsDestroyed()) continue;
                float hp = 0;
                int count = 0;
                for (const engine::Ref<Unit>& o : creeps) {
                    if (!o || o->IsDestroyed() || glm::distance(o->GetPos(), c->GetPos()) > radius) continue;
                    hp += o->hp + o->sh;
                    ++count;
                }
                if (hp > bestHP) {
                    bestHP = hp;
                    bestCount = count;
                    at = c->GetPos();
                }
            }
            // The count belongs to the centre with the highest total, not to the largest crowd.
            // Either test is enough: three weak creeps pass by count, a single creep with a total
            // of 150 passes by strength. With no creep in play both stay 0 and nothing is fired.
            if (bestCount >= kStrikeCrowd || bestHP >= kStrikeHP) {
                Trace("ability   %s at (%.1f, %.1f) on %d creeps", ability->name.c_str(), at.x, at.z,
                      bestCount);
                Player::ActivateAbility(i, at);
                ++tally.abilitiesUsed;
            }
        } else if (ability->MustTargetHostile()) {
            // Doubling the life avoids rounding: 9 of 20 counts as hurting, 10 of 20 does not.
            // Hurting lowers the crowd needed from 12 creeps to 6. Without a life cap there is no
            // half to compare with, so the full crowd is required.
            const bool hurting =
                GameControl::CapLife() && GameControl::GetLife() * 2 < GameControl::GetLifeCap();
            const int count = static_cast<int>(creeps.size());
            if (count >= kBlastCrowd || (hurting && count >= kBlastCrowd / 2)) {
                Trace("ability   %s on %d creeps", ability->name.c_str(), count);
                Player::ActivateAbility(i, glm::vec3(0.0f));
                ++tally.abilitiesUsed;
            }
        } else if (ability->MustTargetFriendly() && !ability->requireTargetSelection) {
            // One damaged tower is enough. Towers whose full hit points are 0 are passed over.
            bool hurt = false;
            for (const engine::Ref<UnitTower>& t : TowerManager::GetActiveTowerList())
                if (t && t->GetFullHP() > 0 && t->hp < kRepairBelow * t->GetFullHP()) hurt = true;
            if (hurt) {
                Trace("ability   %s", ability->name.c_str());
                Player::ActivateAbility(i, glm::vec3(0.0f));
                ++tally.abilitiesUsed;
            }
        }
    }
}

// An estimate of output per second, used only to compare towers. A turret with damage 10 to 20,
// crit chance 0.2 at multiplier 2, area range 1 and cooldown 0.5 gives 15 * 1.2 * 1.5 / 0.5 = 54.
// A crit multiplier below 1 counts as no bonus, and the cooldown floor of 0.1 keeps the result
// finite.
float BasicBot::Dps(const Stats& s, const UnitTower& tower) {
    const float average = 0.5f * (s.damageMin + s.damageMax);
    const float crit = 1 + s.critChance * std::max(0.0f, s.critMultiplier - 1);
    // A burst rarely catches more than a creep or two.
    const float splash = 1 + 0.5f * std::max(0.0f, s.aoeRange);
    // An area pulse hits everything around it, and its effects slow them.
    const float area =
        tower.towerType == _TowerType::AOE ? (s.effectOnHitIDList.empty() ? 1.5f : 2.0f) : 1.0f;
    return average * crit * splash * area / std::max(s.cooldown, 0.1f);
}

// Firepower with falling returns: almost linear while small, levelling off towards need_. With
// need_ at 10, 10 dps is worth 6.3 and 20 dps only 8.6, so a second equal gun on the same stretch
// earns less than the first. This is what spreads the guns along the route. need_ must be above
// zero.
float BasicBot::Worth(float dps) const {
    return need_ * (1 - std::exp(-dps / need_));
}

// Works out the demand of the current wave, the firepower that already covers each route sample,
// and from these how much each sample still lacks. The AddedWorth functions, Lacking and
// FirepowerAt all read these results.
void BasicBot::UpdateCover() {
    const int wave = std::max(0, SpawnManager::GetCurrentWaveIndex());
    // The demand grows with the wave index: 10 at index 0, 70 at index 20.
    need_ = 10 + 3 * static_cast<float>(wave);
    const float share =
        creepsSeen_ == 0 ? 0.0f : static_cast<float>(fliersSeen_) / static_cast<float>(creepsSeen_);
    // Once a flier has been seen, air counts at least half as much as ground, even if only one
    // creep in a hundred flew. Before that the weight is 0 and air cover earns nothing.
    airWeight_ = fliersSeen_ > 0 ? std::max(0.5f, share) : 0.0f;
    // A new stamp makes the sums of every site stale in one step; Lacking rebuilds them only for
    // the sites that are asked about.
    ++coverStamp_;
    if (lackingStamp_.size() != map_.Sites().size()) {
        lackingStamp_.assign(map_.Sites().size(), -1);
        lackingGround_.assign(map_.Sites().size(), {});
        lackingAir_.assign(map_.Sites().size(), {});
    }
    coverGround_.assign(map_.Samples(false).size(), 0.0f);
    coverAir_.assign(map_.Samples(true).size(), 0.0f);
    guns_.clear();
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList()) {
        const UnitTower* t = ref.get();
        if (!t || !DealsDamage(*t)) continue;
        const float dps = Dps(t->CurrentStats(), *t);
        const float range = t->GetAttackRange();
        guns_.push_back({t->GetPos(), range, dps});
        // A tower that can hit both groups adds its full output to both covers.
        if (t->targetGroup != _TargetGroup::Air) {
            map_.NearPoint(t->GetPos(), range, false, scratch_);
            for (const auto& [d, i] : scratch_) coverGround_[i] += dps;
        }
        if (t->targetGroup != _TargetGroup::Ground) {
            map_.NearPoint(t->GetPos(), range, true, scratch_);
            for (const auto& [d, i] : scratch_) coverAir_[i] += dps;
        }
    }
    lackGround_.resize(coverGround_.size());
    lackAir_.resize(coverAir_.size());
    // The lack is 1 where no gun reaches and about 0.37 where the cover equals the need.
    for (std::size_t i = 0; i < coverGround_.size(); ++i) lackGround_[i] = std::exp(-coverGround_[i] / need_);
    for (std::size_t i = 0; i < coverAir_.size(); ++i) lackAir_[i] = std::exp(-coverAir_[i] / need_);
}

// Returns running sums of weight times lack over the samples near a site, in NearSite's order,
// nearest first. With weights of 1 and lacks of 1 and 0.5 the sums are 1 and 1.5, so a single
// entry gives the total within a range. Ground and air are filled together because they share one
// stamp; filling just one would leave the other marked as fresh.
const std::vector<float>& BasicBot::Lacking(int site, bool air) {
    if (lackingStamp_[site] != coverStamp_) {
        for (bool a : {false, true}) {
            const std::vector<RouteMap::Sample>& samples = map_.Samples(a);
            const std::vector<float>& lack = a ? lackAir_ : lackGround_;
            std::vector<float>& sums = a ? lackingAir_[site] : lackingGround_[site];
            sums.clear();
            float total = 0;
            for (const auto& [d, i] : map_.NearSite(site, a)) {
                total += samples[i].weight * lack[i];
                sums.push_back(total);
            }
        }
        lackingStamp_[site] = coverStamp_;
    }
    return air ? lackingAir_[site] : lackingGround_[site];
}

// Worth(c + d) - Worth(c) = need * exp(-c / need) * (1 - exp(-d / need)): the sample's share
// exp(-c / need) is all that depends on the firepower already there.
float BasicBot::AddedWorth(const UnitTower& type, const Stats& s, int site) {
    // The part of the formula that depends only on the gun; it is the same for every sample and
    // multiplies the site's sum.
    const float gainPerLack = need_ * (1 - std::exp(-Dps(s, type) / need_));
    float total = 0;
    for (bool air : {false, true}) {
        if (air ? type.targetGroup == _TargetGroup::Ground : type.targetGroup == _TargetGroup::Air) continue;
        // With no flier seen yet the air part would be multiplied by 0, so its sums are not built.
        if (air && airWeight_ <= 0) continue;
        const RouteMap::Near& near = map_.NearSite(site, air);
        const std::vector<float>& sums = Lacking(site, air);
        // Samples nearest first: the last one within reach gives the sum.
        const auto end = std::upper_bound(near.begin(), near.end(), std::make_pair(s.attackRange, INT_MAX));
        // INT_MAX in the search pair lets samples at exactly the attack range count. With
        // distances 1, 2 and 3 and range 2, count is 2 and sums[1] is read. A count of 0 means no
        // sample is in reach.
        const std::size_t count = static_cast<std::size_t>(end - near.begin());
        const float part = count ? sums[count - 1] * gainPerLack : 0.0f;
        total += air ? part * airWeight_ : part;
    }
    return total;
}

// The sample-by-sample form, needed for upgrades: the old tower's output has to come out of the
// cover before the new output goes in, which the running sums cannot do. Where the cover is 30, 10
// of it from the old tower, and the new one gives 25, the sample adds Worth(45) - Worth(30). With
// replaced null, the new output simply goes on top of the cover.
float BasicBot::AddedWorth(const UnitTower& type, const Stats& s, const glm::vec3& pos,
                           const UnitTower* replaced) {
    const float dps = Dps(s, type);
    const float oldDps = replaced ? Dps(replaced->CurrentStats(), *replaced) : 0.0f;
    const float oldRange = replaced ? replaced->GetAttackRange() : 0.0f;
    float total = 0;
    for (bool air : {false, true}) {
        const bool hits =
            air ? type.targetGroup != _TargetGroup::Ground : type.targetGroup != _TargetGroup::Air;
        const bool hit = replaced && (air ? replaced->targetGroup != _TargetGroup::Ground
                                          : replaced->targetGroup != _TargetGroup::Air);
        const std::vector<RouteMap::Sample>& samples = map_.Samples(air);
        const std::vector<float>& cover = air ? coverAir_ : coverGround_;
        // The longer of both ranges is searched, so samples that the old tower reached and the new
        // one does not are counted as a loss.
        map_.NearPoint(pos, std::max(s.attackRange, oldRange), air, scratch_);
        float part = 0;
        for (const auto& [d, i] : scratch_) {
            const float base = cover[i] - (hit && d <= oldRange ? oldDps : 0.0f);
            const float added = hits && d <= s.attackRange ? dps : 0.0f;
            part += samples[i].weight * (Worth(base + added) - Worth(cover[i]));
        }
        total += air ? part * airWeight_ : part;
    }
    return total;
}

// Adds up the guns recorded by the last UpdateCover, whichever group they can target.
float BasicBot::FirepowerAt(const glm::vec3& pos) const {
    float total = 0;
    for (const Gun& g : guns_)
        if (glm::distance(g.pos, pos) <= g.range) total += g.dps;
    return total;
}

// What building on a site adds to the route, worked out once and kept until RoutesChanged.
// RateBuilds passes over sites with a negative result, while 0 means the route is left as it is.
float BasicBot::Gain(int site) {
    const RouteMap::Site& s = map_.Sites()[site];
    if (!s.walkable) return 0;
    if (gain_[site] > -2.0f) return gain_[site];
    // Only a node on the current route can lengthen it.
    float gain = 0;
    auto known = routeNodes_.find(s.platform);
    // Route nodes are kept per platform, so the sites of one platform share a single lookup.
    if (known == routeNodes_.end())
        known = routeNodes_.emplace(s.platform, MazePlanner::RouteNodes(s.platform)).first;
    const std::vector<int>& route = known->second;
    // A node off the route keeps a gain of 0, which spares the planner call.
    if (std::find(route.begin(), route.end(), s.nodeID) != route.end())
        gain = MazePlanner::Gain(s.platform, s.nodeID);
    gain_[site] = gain;
    return gain;
}

bool BasicBot::SiteFree(int site) const {
    const RouteMap::Site& s = map_.Sites()[site];
    const NodeTD* node = s.platform ? s.platform->GetNode(s.nodeID) : nullptr;
    return node && !node->IsOccupied() && !node->IsBlockedForTower();
}

// The stricter test, asked for a concrete tower. Ratings use SiteFree alone; this one runs when a
// build is about to be taken, or when a site would become the best for a resource tower.
bool BasicBot::CanBuildAt(const UnitTower& prefab, int site) const {
    const RouteMap::Site& s = map_.Sites()[site];
    const SelectInfo info = SelectInfo::Node(s.platform, s.nodeID);
    return info.AvailableForBuild() && info.CanBuildTower(prefab.prefabID);
}

int BasicBot::DamageTowerCount() const {
    int count = 0;
    for (const engine::Ref<UnitTower>& t : TowerManager::GetActiveTowerList())
        if (t && DealsDamage(*t)) ++count;
    return count;
}

// Adds at most one action per tower type, for the site with the best value per price.
// Affordability is ignored here, so that SpendOnce can see what is worth saving for.
void BasicBot::RateBuilds(std::vector<Action>& out) {
    std::vector<UnitTower*> seen;
    const int sites = static_cast<int>(map_.Sites().size());
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetBuildableList()) {
        UnitTower* prefab = ref.get();
        if (!prefab || std::find(seen.begin(), seen.end(), prefab) != seen.end() || prefab->statsList.empty())
            continue;
        // A prefab that appears in the list again is rated once.
        seen.push_back(prefab);
        if (!TowerManager::CheckTowerCounterLimit(prefab->prefabID, prefab->limitInScene)) continue;
        const Stats& s = prefab->statsList[0];
        const std::vector<float> cost = prefab->GetCost(-1);
        const float price = Price(cost);
        Action best;
        for (int site = 0; site < sites; ++site) {
            if (!SiteFree(site)) continue;
            const glm::vec3 pos = map_.Sites()[site].pos;
            float value = 0;
            if (DealsDamage(*prefab)) {
                const float gain = Gain(site);
                if (gain < 0) continue;
                value = AddedWorth(*prefab, s, site);
                // The way made longer passes the guns that stand here, this one included.
                if (gain > 0) value += gain * Worth(FirepowerAt(pos) + Dps(s, *prefab));
            } else if (IsWall(*prefab)) {
                const float gain = Gain(site);
                if (gain <= 0) continue;
                // A wall has no fire of its own. Its value is the added way times the worth of the
                // guns that reach the spot, so with no gun in range it comes to 0.
                value = gain * Worth(FirepowerAt(pos));
            } else if (prefab->towerType == _TowerType::Support) {
                if (Gain(site) < 0) continue;
                for (const engine::Ref<UnitTower>& t : TowerManager::GetActiveTowerList()) {
                    if (!t || !DealsDamage(*t) || glm::distance(t->GetPos(), pos) >= s.attackRange) continue;
                    // Credits the support tower with a fifth of what a second copy of each damage
                    // tower in its range would add at that tower's place.
                    value += kSupportBoost * AddedWorth(*t, t->CurrentStats(), t->GetPos(), nullptr);
                }
            } else {
                continue;  // resource towers have their own rule; mines are not used
            }
            // Value per price makes cheap and dear towers comparable: 12 for a price of 60 scores
            // 0.2 and beats 15 for 100, which scores 0.15.
            value /= price;
            if (value > best.value) {
                best.value = value;
                best.site = site;
            }
        }
        if (best.site < 0) continue;
        best.kind = Action::Kind::Build;
        best.prefab = prefab;
        best.cost = cost;
        out.push_back(best);
    }
}

void BasicBot::RateUpgrades(std::vector<Action>& out) {
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetActiveTowerList()) {
        UnitTower* tower = ref.get();
        if (!tower || !DealsDamage(*tower) || tower->InConstruction() || !tower->CanUpgrade()) continue;
        const int type = tower->GetUpgradeType();
        for (int i = 0; i < tower->GetUpgradeOptionCount(); ++i) {
            // Type 0 raises the tower's own level. For other types each option names another
            // tower, which is rated by its first stats entry.
            const UnitTower* into = type == 0 ? tower : tower->GetUpgradeTower(i);
            if (!into) continue;
            const int lvl = type == 0 ? tower->level + 1 : 0;
            // A level past the end of the stats list has nothing to rate, and reading it would run
            // off the vector.
            if (lvl >= static_cast<int>(into->statsList.size())) continue;
            const std::vector<float> cost = tower->GetUpgradeCost(i);
            Action a;
            a.kind = Action::Kind::Upgrade;
            // Passing the tower as the one replaced counts only the difference. An upgrade that
            // gains nothing on the routes comes out at 0 or below and is dropped.
            a.value = AddedWorth(*into, into->statsList[lvl], tower->GetPos(), tower) / Price(cost);
            a.cost = cost;
            a.tower = tower;
            a.upgradeIdx = i;
            if (a.value > 0) out.push_back(a);
        }
    }
}

// Resource towers add no firepower, so the ratings cannot place them; this separate rule is tried
// ahead of the rated actions. It needs guns already standing and enough waves left.
bool BasicBot::BuildResourceTower() {
    const int damage = DamageTowerCount();
    if (damage < 3 || WavesLeft() < 4) return false;
    for (const engine::Ref<UnitTower>& ref : TowerManager::GetBuildableList()) {
        UnitTower* prefab = ref.get();
        if (!prefab || prefab->towerType != _TowerType::Resource || prefab->statsList.empty()) continue;
        if (!TowerManager::CheckTowerCounterLimit(prefab->prefabID, prefab->limitInScene)) continue;
        const Stats& s = prefab->statsList[0];
        // Counts as a crystal tower when it has a second yield and no gold: {0, 1} does, {5, 1} is
        // treated as a gold tower.
        const bool crystal = s.rscGain.size() > 1 && s.rscGain[0] <= 0;
        // Gold once a few guns stand; crystal once the field is well defended.
        if (damage < (crystal ? 8 : 5)) continue;
        const std::vector<float> cost = prefab->GetCost(-1);
        if (!RscManager::HasSufficientRsc(cost)) continue;
        // The site that covers the least route: good sites are for guns.
        int best = -1;
        float least = std::numeric_limits<float>::max();
        for (int site = 0; site < static_cast<int>(map_.Sites().size()); ++site) {
            // Only sites with a gain of exactly 0 qualify, which leaves the nodes that lengthen
            // the route to guns and walls.
            if (!SiteFree(site) || Gain(site) != 0) continue;
            float cover = 0;
            for (const auto& [d, i] : map_.NearSite(site, false))
                if (d <= 3.5f) cover += map_.Samples(false)[i].weight;
            // CanBuildAt comes second, so it is asked only about sites that would beat the best
            // one so far.
            if (cover < least && CanBuildAt(*prefab, site)) {
                least = cover;
                best = site;
            }
        }
        if (best < 0) continue;
        const RouteMap::Site& s2 = map_.Sites()[best];
        if (Player::Build(prefab, s2.platform, s2.nodeID)) {
            Trace("build     %s at (%.1f, %.1f)", prefab->unitName.c_str(), s2.pos.x, s2.pos.z);
            ++tally.towersBuilt;
            return true;
        }
    }
    return false;
}

bool BasicBot::Take(const Action& a) {
    if (!RscManager::HasSufficientRsc(a.cost)) return false;
    if (a.kind == Action::Kind::Upgrade) {
        // Name, place and level are copied first, since the upgrade can put another tower in this
        // one's place; the pointer it returns is the one to use afterwards.
        const std::string name = a.tower->unitName;
        const glm::vec3 pos = a.tower->GetPos();
        const int level = a.tower->level;
        UnitTower* now = Player::Upgrade(a.tower, a.upgradeIdx);
        if (!now) return false;
        Trace("upgrade   %s (level %d) at (%.1f, %.1f) into %s  value %.2f", name.c_str(), level + 1, pos.x,
              pos.z, now->unitName.c_str(), a.value);
        ++tally.towersUpgraded;
        return true;
    }
    const RouteMap::Site& s = map_.Sites()[a.site];
    if (!Player::Build(a.prefab, s.platform, s.nodeID)) return false;
    Trace("build     %s at (%.1f, %.1f)  value %.2f", a.prefab->unitName.c_str(), s.pos.x, s.pos.z, a.value);
    ++tally.towersBuilt;
    return true;
}

// Makes at most one purchase and tells whether it did. Think repeats it until it fails or the
// action limit is reached.
bool BasicBot::SpendOnce() {
    std::vector<float> now = Situation();
    // While nothing has changed the list from an earlier call is used again. Tower IDs are part of
    // the comparison, so losing a tower rebuilds the list before an old upgrade action for it
    // could be taken.
    if (now != situation_) {
        situation_ = std::move(now);
        UpdateCover();
        rated_.clear();
        RateBuilds(rated_);
        RateUpgrades(rated_);
        // Equal values keep the order in which they were rated, so builds come ahead of upgrades
        // and the choice is repeatable.
        std::stable_sort(rated_.begin(), rated_.end(),
                         [](const Action& a, const Action& b) { return a.value > b.value; });
    }
    if (BuildResourceTower()) return true;
    if (rated_.empty()) return false;
    const float best = rated_.front().value;
    if (best <= 0) return false;
    for (const Action& a : rated_) {
        // The list is sorted, so the first action below the share ends the search. With values
        // 0.8, 0.5 and 0.3 the limit is 0.4: if the first is too dear the second may be bought,
        // but not the third, and the bot saves its resources.
        if (a.value < kSaveUpShare * best) return false;
        if (!RscManager::HasSufficientRsc(a.cost)) continue;
        // Sites were only checked with SiteFree when rated, and the rating can be older than this
        // call.
        if (a.kind == Action::Kind::Build && !CanBuildAt(*a.prefab, a.site)) continue;
        if (Take(a)) return true;
    }
    return false;
}

// Calls a wave only in a think that built and upgraded nothing, so the purse is used before more
// creeps arrive.
void BasicBot::CallWave(bool spentNothing) {
    if (!spentNothing || !SpawnManager::instance) return;
    const SpawnManager& sm = *SpawnManager::instance;
    if (!GameControl::HasGameStarted()) {
        Trace("call      first wave");
        Player::Spawn();
        ++tally.wavesCalled;
        return;
    }
    // The index counts from 0: with 10 waves, index 8 still leaves one to call and index 9 leaves
    // none.
    const bool moreWaves = sm.endlessMode || sm.currentWaveIdx < static_cast<int>(sm.waveList.size()) - 1;
    if (moreWaves && sm.readyToSpawn && !sm.spawning && SpawnManager::GetActiveUnitList().empty()) {
        // The next wave is one index further and the message counts from 1, so index 3 is reported
        // as wave 5.
        Trace("call      wave %d early", sm.currentWaveIdx + 2);
        Player::Spawn();
        ++tally.wavesCalled;
    }
}

}  // namespace td
