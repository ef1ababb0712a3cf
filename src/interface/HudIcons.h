#pragma once

namespace td {

// Pictures that say what a HUD figure is: a heart for life, a flag for the wave, stars for a
// level's result, and the marks of the next-wave preview. The HUD prefab names them; each is a
// symbol painted on first use, unless a picture of that name is already in the library.
class HudIcons {
  public:
    static constexpr const char* kLife = "life";
    static constexpr const char* kWave = "wave";
    static constexpr const char* kStar = "star_lit";
    static constexpr const char* kStarEmpty = "star_empty";
    static constexpr const char* kFlying = "mark_flying";
    static constexpr const char* kArmoured = "mark_armoured";
    static constexpr const char* kBoss = "mark_boss";

    // Registers the makers of every one of them; again does nothing.
    static void Register();
};

}  // namespace td
