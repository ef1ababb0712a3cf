#pragma once

#include <vector>

namespace td {

class BuildPlatform;

// How a tower on a walkable platform lengthens the creeps' way across it. Reads the routes the
// platform's path sections plan (entry node to the exit node of the branch creeps take) and
// searches them again with one more node blocked, without smoothing, as the build check does.
class MazePlanner {
  public:
    // Extra route length over the platform with a tower on the node, summed over every
    // crossing; a negative answer means some crossing would be cut off.
    static float Gain(BuildPlatform* platform, int nodeID);
    // Nodes the crossings of the platform pass now, each once, in route order.
    static std::vector<int> RouteNodes(BuildPlatform* platform);
};

}  // namespace td
