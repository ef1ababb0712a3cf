/*
 * Builds a wave for a given index from random draws over the level's creep items. Generate first
 * makes sure Init has matched the reward lists and creep references to the game's data, then
 * collects the eligible items, sets the rewards and fills the sub-waves one by one with a creep
 * type and a path. Creep counts are settled during the draw or, when the sub-waves differ, in a
 * last pass over the odds that were drawn. The draws share one random generator, so their order is
 * part of the result.
 */
#include "waves/SpawnGenerator.h"

#include <algorithm>
#include <string>

#include "economy/RscManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/UnitCreep.h"

namespace td {

void SpawnGenerator::Fields(engine::FieldList<SpawnGenerator>& f) {
    f.Add("attSubWaveCount", &SpawnGenerator::attSubWaveCount);
    f.Add("attTotalUnitCount", &SpawnGenerator::attTotalUnitCount);
    f.Add("attLifeGainOnCleared", &SpawnGenerator::attLifeGainOnCleared);
    f.Add("attRscGainOnCleared", &SpawnGenerator::attRscGainOnCleared);
    f.Add("attPerkRscGainOnCleared", &SpawnGenerator::attPerkRscGainOnCleared);
    f.Add("attAbilityRscGainOnCleared", &SpawnGenerator::attAbilityRscGainOnCleared);
    f.Add("waveIntervalMin", &SpawnGenerator::waveIntervalMin);
    f.Add("waveIntervalMax", &SpawnGenerator::waveIntervalMax);
    f.Add("useAllPath", &SpawnGenerator::useAllPath);
    f.Add("limitSubWaveCountToPath", &SpawnGenerator::limitSubWaveCountToPath);
    f.Add("similarSubWave", &SpawnGenerator::similarSubWave);
    f.Add("genItemList", &SpawnGenerator::genItemList);
    f.Add("init", &SpawnGenerator::init);
}

namespace {

void Warn(const std::string& text) {
    engine::Log::Warning("WAVES: " + text);
}

}  // namespace

// Runs its work once, however often Generate calls it. The reward list is cut or padded to one
// entry per resource, and the padding is disabled, so it yields 0.
void SpawnGenerator::Init() {
    if (init) return;
    init = true;
    const int count = RscManager::GetResourceCount();
    // A negative count would turn into a huge size when converted, so it is treated as 0.
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (attRscGainOnCleared.size() > wanted) attRscGainOnCleared.resize(wanted);
    while (attRscGainOnCleared.size() < wanted) attRscGainOnCleared.emplace_back(true);
    for (std::size_t i = 0; i < genItemList.size(); ++i) {
        GenItem& item = genItemList[i];
        item.VerifyRsc(count);
        // A prefab given directly wins; the ID is looked up only when there is none.
        if (!item.prefab && item.unitPrefabID >= 0) {
            item.prefab = CreepDB::GetPrefab(item.unitPrefabID);
            if (!item.prefab)
                Warn("generation item " + std::to_string(i) + " names creep " +
                     std::to_string(item.unitPrefabID) +
                     ", which DB/CreepDB does not hold; the item is never drawn");
        }
    }
}

// Picks an index with a chance in proportion to its weight. Odds of 1, 3 and 2 give running sums
// of 1, 4 and 6; a draw of 3.5 is first exceeded by 4 and selects index 1. The result is -1 when
// the list is empty or the weights sum to 0, and callers have to handle that.
int SpawnGenerator::ChooseOption(const std::vector<float>& odds) {
    if (odds.empty()) return -1;
    std::vector<float> sums;
    sums.reserve(odds.size());
    float total = 0;
    for (float weight : odds) sums.push_back(total += weight);
    if (total == 0) return -1;
    const float x = engine::Random::Range(0, total);
    // No running sum exceeds a draw equal to the total, so this end of the range is given to the
    // first entry.
    if (x == total) return 0;
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i] > x) return static_cast<int>(i);
    return 0;
}

// The pool points into genItemList, so that list must not change while the pool is in use. Both
// lists are filled together and share their indices. The odds kept are a new draw, separate from
// the one IsAvailable made.
SpawnGenerator::Candidates SpawnGenerator::CandidatesAt(int waveIdx) const {
    Candidates pool;
    for (const GenItem& item : genItemList) {
        if (!item.IsAvailable(waveIdx)) continue;
        pool.items.push_back(&item);
        pool.odds.push_back(item.GetOdds(waveIdx));
    }
    return pool;
}

// Each value takes a draw from the shared generator, so reordering these lines would change the
// waves that follow from the same random state.
void SpawnGenerator::SetRewards(Wave& wave, int waveIdx) const {
    wave.lifeGainOnCleared = attLifeGainOnCleared.GetValueInt(waveIdx);
    wave.rscGainOnCleared.clear();
    for (const GenAttribute& attribute : attRscGainOnCleared)
        wave.rscGainOnCleared.push_back(static_cast<float>(attribute.GetValueInt(waveIdx)));
    wave.perkRscGainOnCleared = attPerkRscGainOnCleared.GetValueInt(waveIdx);
    wave.abilityRscGainOnCleared = attAbilityRscGainOnCleared.GetValueInt(waveIdx);
}

SubWave SpawnGenerator::DrawSubWave(const Candidates& pool, int waveIdx, int k, int n, int total,
                                    std::vector<float>& drawnOdds) const {
    SubWave s;
    const int c = ChooseOption(pool.odds);
    // When the odds sum to 0 the first candidate is taken, so the pool must not be empty; Generate
    // returns before this if it is.
    const GenItem& item = *pool.items[c < 0 ? 0 : c];
    s.prefab = item.prefab;
    // The first sub-wave starts at once, and the others are staggered by a random delay of up to
    // 5.
    s.delay = k == 0 ? 0.0f : engine::Random::Range(0, 5);
    s.spacing = item.GetInterval(waveIdx);
    // A single sub-wave takes the whole total. Similar ones share it by whole division: 20 creeps
    // over 3 make 6 each. In the remaining case the count stays open, and the odds are noted for
    // the last pass in Generate.
    if (n == 1)
        s.spawnCount = total;
    else if (similarSubWave)
        s.spawnCount = total / n;
    else
        drawnOdds.push_back(pool.odds[c < 0 ? 0 : c]);
    s.HP = item.GetHP(waveIdx);
    s.SH = item.GetSH(waveIdx);
    s.speed = item.GetSpeed(waveIdx);
    s.overrideRscGain = item.enableRscOverride;
    if (s.overrideRscGain) s.rscGain = item.GetRscGain(waveIdx);
    return s;
}

Path* SpawnGenerator::NextPath(const std::vector<Path*>& paths, bool inTurn, int& cursor,
                               std::vector<float>& pathOdds) {
    if (inTurn) {
        // The cursor moves before it is used and wraps at the end: with three paths, 2 leads to 0.
        // The list must not be empty here, which the condition for inTurn in Generate ensures.
        cursor = cursor + 1 >= static_cast<int>(paths.size()) ? 0 : cursor + 1;
        return paths[cursor];
    }
    // pathOdds lives as long as the wave. Of two fresh paths, the one picked drops to 0.25 against
    // 1 and has a chance of 20 % next time.
    const int j = ChooseOption(pathOdds);
    if (j < 0) return nullptr;
    // A path already used becomes four times less likely.
    pathOdds[j] *= 0.25f;
    return paths[j];
}

Wave SpawnGenerator::Generate(int waveIdx) {
    Init();
    Wave wave(waveIdx);
    if (genItemList.empty()) {
        Warn("Error generating wave-" + std::to_string(waveIdx) + ", there's no unit information");
        return wave;
    }

    const int total = std::max(1, attTotalUnitCount.GetValueInt(waveIdx));
    // There are never more sub-waves than creeps, so each can have at least one.
    const int subCount = std::min(total, attSubWaveCount.GetValueInt(waveIdx));
    const Candidates pool = CandidatesAt(waveIdx);
    if (pool.items.empty()) {
        Warn("Error generating wave-" + std::to_string(waveIdx) + ", no unit is eligible");
        return wave;
    }
    // Rewards are set only once a creep is known to be eligible; the early returns above leave the
    // wave without them.
    SetRewards(wave, waveIdx);

    wave.subWaveList.clear();
    // One entry per route: a start path that forks counts once for each of its routes.
    const std::vector<Path*> paths = Path::GetAllStartingPath();
    const int pathCount = static_cast<int>(paths.size());
    int cursor = engine::Random::RangeInt(0, pathCount);
    std::vector<float> pathOdds(paths.size(), 1.0f);

    const int n = limitSubWaveCountToPath ? std::min(subCount, pathCount) : subCount;
    // Reached with no paths when the sub-wave count is limited to them, or with a count of 0 or
    // less. The wave then has its rewards but no sub-waves.
    if (n <= 0) return wave;
    // Taking paths in turn needs enough sub-waves to cover them all: 5 over 3 paths qualify, 2
    // over 3 fall back to the weighted choice.
    const bool inTurn = useAllPath && n >= pathCount && pathCount > 0;

    std::vector<float> drawnOdds;
    for (int k = 0; k < n; ++k) {
        SubWave s;
        // Similar sub-waves copy everything from the first except the path, which is chosen anew
        // for each.
        if (k > 0 && similarSubWave) {
            const SubWave& first = wave.subWaveList.front();
            s.prefab = first.prefab;
            s.delay = first.delay;
            s.spacing = first.spacing;
            s.spawnCount = first.spawnCount;
            s.HP = first.HP;
            s.SH = first.SH;
            s.speed = first.speed;
            s.overrideRscGain = first.overrideRscGain;
            s.rscGain = first.rscGain;
        } else {
            s = DrawSubWave(pool, waveIdx, k, n, total, drawnOdds);
        }
        // Without a start path the sub-wave is left to pick one when it starts.
        s.path = NextPath(paths, inTurn, cursor, pathOdds);
        wave.subWaveList.push_back(std::move(s));
    }

    // The creeps are shared out in proportion to the odds of the drawn types; the counts need not
    // add up to the total. Odds that sum to nothing (broken level data) share it evenly.
    if (n >= 2 && !similarSubWave) {
        float oddsSum = 0;
        for (float odds : drawnOdds) oddsSum += odds;
        for (int k = 0; k < n; ++k)
            wave.subWaveList[k].spawnCount =
                oddsSum > 0
                    ? std::max(1, engine::RoundHalfEven(drawnOdds[k] / oddsSum * static_cast<float>(total)))
                    : std::max(1, total / n);
    }
    return wave;
}

}  // namespace td
