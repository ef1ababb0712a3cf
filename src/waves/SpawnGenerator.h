#pragma once

#include <vector>

#include "engine/data/Reflection.h"
#include "waves/GenAttribute.h"
#include "waves/GenItem.h"
#include "waves/Wave.h"

namespace td {

class Path;

// The procedural wave generator of endless mode and of levels that generate their waves on
// start, held by the spawn manager. For a wave index it decides the creep count, how the creeps
// split into sub-waves, which creep types appear (weighted draws among the types allowed at that
// index), their overrides and rewards, and the start path of each sub-wave. Every number comes
// from a GenAttribute, so waves grow harder with the index. All draws come from the shared
// generator in a fixed order, so a seeded run generates the same waves.
struct SpawnGenerator {
    GenAttribute attSubWaveCount;
    GenAttribute attTotalUnitCount;
    GenAttribute attLifeGainOnCleared;
    std::vector<GenAttribute> attRscGainOnCleared;  // per resource type; padded with disabled entries
    GenAttribute attPerkRscGainOnCleared;
    GenAttribute attAbilityRscGainOnCleared;
    // Carried for the level data; generated waves keep the default countdown of 5 seconds.
    float waveIntervalMin = 5;
    float waveIntervalMax = 10;
    bool useAllPath = false;              // spread sub-waves over all start paths in turn
    bool limitSubWaveCountToPath = true;  // no more sub-waves than start paths
    bool similarSubWave = false;          // every sub-wave copies the first one
    std::vector<GenItem> genItemList;
    bool init = false;  // resource lists matched

    // A new wave for index waveIdx. Without items, or without an item allowed at that index, the
    // wave keeps its default content (one sub-wave without a creep) and a warning is logged.
    Wave Generate(int waveIdx);
    // Once: matches the reward lists to the resource types and finds the templates of items that
    // name their creep by unitPrefabID only.
    void Init();

    // Index drawn with the given weights; -1 for an empty list or a total of 0.
    static int ChooseOption(const std::vector<float>& odds);

    static void Fields(engine::FieldList<SpawnGenerator>& f);

  private:
    // The items allowed at a wave index, with their odds there.
    struct Candidates {
        std::vector<const GenItem*> items;
        std::vector<float> odds;
    };
    Candidates CandidatesAt(int waveIdx) const;
    void SetRewards(Wave& wave, int waveIdx) const;
    // Sub-wave k of n, of a type drawn by the candidates' odds. When the creeps are shared out
    // later by those odds, the drawn type's odds are added to `drawnOdds`.
    SubWave DrawSubWave(const Candidates& pool, int waveIdx, int k, int n, int total,
                        std::vector<float>& drawnOdds) const;
    // The start path of the next sub-wave: every path in turn, or drawn with the ones used made
    // less likely. Null without a start path.
    static Path* NextPath(const std::vector<Path*>& paths, bool inTurn, int& cursor,
                          std::vector<float>& pathOdds);
};

}  // namespace td
