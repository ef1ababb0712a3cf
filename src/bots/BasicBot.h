#pragma once

#include <glm/glm.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bots/Bot.h"
#include "bots/RouteMap.h"

namespace td {

class BuildPlatform;
class UnitTower;
struct Stats;

// A plain but sensible player. Every half second it:
// - buys every perk it may and can afford, cheapest first;
// - fires its abilities: the area strike on the thickest crowd, the blast when many creeps are
//   in play, the repair when a tower is hurt;
// - spends its resources on whatever adds the most expected damage per coin: a new turret where
//   it covers the most route, an upgrade or a conversion, a support tower among busy turrets,
//   or, on platforms that creeps cross, a tower or wall that lengthens their way past the guns;
//   resource towers once a few turrets stand;
// - calls the next wave early when the field is empty and nothing worth buying is affordable.
// It reads the game only through the managers' public operations and draws no random numbers.
class BasicBot : public Bot {
  public:
    std::string_view Name() const override { return "basic"; }
    void Begin() override;
    void Think() override;

  private:
    // A build or upgrade, rated. The pointers stay valid while the situation it was rated in
    // stands (a tower that goes changes the situation).
    struct Action {
        enum class Kind { Build, Upgrade } kind = Kind::Build;
        float value = 0;  // expected extra damage per coin
        std::vector<float> cost;
        UnitTower* prefab = nullptr;  // Build
        int site = -1;                // Build
        UnitTower* tower = nullptr;   // Upgrade
        int upgradeIdx = 0;           // Upgrade
    };

    // What the ratings depend on: the towers and their levels, the routes, the wave, the fliers
    // seen, the perks bought and the buildable types. Ratings are only redone when it changes.
    std::vector<float> Situation() const;
    void RoutesChanged();
    void WatchCreeps();
    void BuyPerks();
    void UseAbilities();
    bool SpendOnce();
    void CallWave(bool spentNothing);

    void RateBuilds(std::vector<Action>& out);
    void RateUpgrades(std::vector<Action>& out);
    bool BuildResourceTower();
    bool Take(const Action& action);

    // Damage per second of a level block against one target, splash and crits counted.
    static float Dps(const Stats& s, const UnitTower& tower);
    // How much firepower each route sample already has from the towers that reach it.
    void UpdateCover();
    // Damage a route sample takes from `dps`, with diminishing returns: firepower that is
    // already there counts for less, so towers spread along every route.
    float Worth(float dps) const;
    // The marginal worth of a tower type at a place: over the samples within reach, what its
    // damage adds to the firepower already there. `replaced` (a tower being upgraded) is taken
    // out first.
    float AddedWorth(const UnitTower& type, const Stats& s, int site);
    float AddedWorth(const UnitTower& type, const Stats& s, const glm::vec3& pos, const UnitTower* replaced);
    // Route weight within reach of a site, each sample counted by how much firepower it still
    // lacks (1 for none there yet), summed nearest first: entry k covers the k+1 nearest samples.
    const std::vector<float>& Lacking(int site, bool air);
    // Damage per second of the turrets that reach the point.
    float FirepowerAt(const glm::vec3& pos) const;
    // How much longer the creeps' way gets with a tower on the site: 0 off the route or off a
    // walkable platform, negative when the tower would cut it (cached until the routes change).
    float Gain(int site);
    bool SiteFree(int site) const;
    bool CanBuildAt(const UnitTower& prefab, int site) const;
    int DamageTowerCount() const;

    RouteMap map_;
    int mapVersion_ = 0;
    std::vector<float> situation_;  // of the cached ratings
    std::vector<Action> rated_;     // best first
    std::unordered_map<const BuildPlatform*, std::vector<int>> routeNodes_;
    std::vector<float> coverGround_, coverAir_;  // firepower per route sample
    struct Gun {
        glm::vec3 pos;
        float range;
        float dps;
    };
    std::vector<Gun> guns_;  // the damage towers, as the last cover update saw them
    float need_ = 10;        // firepower a sample needs, rises with the waves
    float airWeight_ = 0;    // how much the flying routes matter
    RouteMap::Near scratch_;
    std::vector<float> lackGround_, lackAir_;  // per sample: exp(-cover / need)
    std::vector<std::vector<float>> lackingGround_, lackingAir_;
    std::vector<int> lackingStamp_;
    int coverStamp_ = 0;
    std::vector<float> gain_;  // route length gain per site on a walkable platform, -2: not known
    int creepsSeen_ = 0;       // distinct creeps seen in play
    int fliersSeen_ = 0;
    std::vector<int> inPlayBefore_;                // instance IDs at the last look, sorted
    std::vector<std::pair<int, bool>> inPlayNow_;  // instance ID, flying
};

}  // namespace td
