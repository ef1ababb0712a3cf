#pragma once

#include <string>
#include <string_view>

namespace td {

// A won level's stars, from the life the player kept, and the best of them kept in the store
// under "Vorn_Stars_" + the level's scene name. 3: no life lost; 2: at least half of the life
// the level started with is left; 1: otherwise. A lost level earns none.
class LevelStars {
  public:
    LevelStars() = delete;

    static constexpr const char* kKeyPrefix = "Vorn_Stars_";
    static constexpr int kMaxStars = 3;

    static int ForLife(int startLife, int lifeLeft, int lifeLost);
    // The best stars stored for the scene, 0..3; a stored value outside that range reads as 0.
    static int GetBest(std::string_view sceneName);
    // Keeps stars as the scene's best when they beat it; true when they did.
    static bool SaveBest(std::string_view sceneName, int stars);
    // Best stars summed over the given scenes.
    template <class Names>
    static int Total(const Names& sceneNames) {
        int total = 0;
        for (const auto& name : sceneNames) total += GetBest(name);
        return total;
    }

  private:
    static std::string Key(std::string_view sceneName);
};

}  // namespace td
