#pragma once

#include <vector>

namespace td {

struct Wave;
class UnitCreep;

// What a wave brings, for the player to build against: each creep template of its sub-waves
// once, in order of first appearance, with how many the sub-waves release and what kind of
// threat it is. Creeps that other creeps release (on death, or a spawner's brood) are not
// counted: the wave does not send them.
struct WavePreview {
    struct Entry {
        const UnitCreep* creep = nullptr;  // the template
        int count = 0;
        bool flying = false;
        bool armoured = false;  // armour other than the first (unarmoured) type, or a shield
        bool boss = false;      // costs kBossLife or more life if it gets through
    };
    static constexpr int kBossLife = 5;

    std::vector<Entry> entries;
    int total = 0;

    static WavePreview Of(const Wave& wave);
};

}  // namespace td
