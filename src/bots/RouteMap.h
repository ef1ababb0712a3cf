#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

namespace td {

class BuildPlatform;

// What a bot knows about where creeps walk and fly: points every half unit along every path's
// current ground route and its flying route, weighted by whether creeps take that branch now,
// and which of them lie within reach of each build node. Built from the paths' public routes,
// the way the path indicator draws them.
class RouteMap {
  public:
    static constexpr float kSpacing = 0.5f;   // world units between two samples
    static constexpr float kMaxReach = 8.0f;  // the longest tower reach that is looked at

    struct Sample {
        glm::vec3 pos;
        float weight;  // route length the sample stands for, less on a branch not taken
    };
    // A sample near a point: horizontal distance and index.
    using Near = std::vector<std::pair<float, int>>;

    // A place a tower could stand: a node of a build platform.
    struct Site {
        BuildPlatform* platform = nullptr;
        int nodeID = -1;
        glm::vec3 pos{0.0f};
        bool walkable = false;  // creeps cross the platform, so a tower here is also a wall
    };

    // Finds every node of every build platform of the level that could ever hold a tower.
    void FindSites();
    const std::vector<Site>& Sites() const { return sites_; }

    // Samples the routes again; true when they changed (a build re-planned a platform, or a
    // fork now sends creeps the other way).
    bool Refresh();

    const std::vector<Sample>& Samples(bool air) const { return air ? air_.samples : ground_.samples; }
    // Samples within kMaxReach of the site, nearest first (cached until the routes change).
    const Near& NearSite(int site, bool air);
    // Samples within `range` of a point, nearest first.
    void NearPoint(const glm::vec3& pos, float range, bool air, Near& out) const;

  private:
    struct Buckets {
        std::vector<Sample> samples;
        std::unordered_map<std::int64_t, std::vector<int>> cells;  // 1-unit cells → sample indices
        void Build();
        void Within(const glm::vec3& pos, float range, Near& out) const;
    };
    static void AddPolyline(const std::vector<glm::vec3>& points, float weight, std::vector<Sample>& out);

    std::vector<Site> sites_;
    Buckets ground_, air_;
    std::vector<glm::vec4> signature_;  // the sampled points and weights, to tell a change
    std::vector<Near> nearGround_, nearAir_;
    std::vector<bool> nearKnown_;
};

}  // namespace td
