/*
 * Folds a wave's sub-waves, in list order, into one entry per creep template, adding up counts and
 * threat flags for display.
 */
#include "waves/WavePreview.h"

#include <algorithm>

#include "units/UnitCreep.h"
#include "waves/SubWave.h"
#include "waves/Wave.h"

namespace td {

WavePreview WavePreview::Of(const Wave& wave) {
    WavePreview preview;
    for (const SubWave& sub : wave.subWaveList) {
        const UnitCreep* creep = sub.prefab.get();
        if (!creep || sub.spawnCount <= 0) continue;
        auto it = std::find_if(preview.entries.begin(), preview.entries.end(),
                               [creep](const Entry& e) { return e.creep == creep; });
        // An iterator equal to end() means this template has not appeared yet.
        if (it == preview.entries.end()) {
            Entry entry;
            entry.creep = creep;
            entry.flying = creep->IsFlying();
            entry.boss = creep->lifeLostOnDestination >= kBossLife;
            preview.entries.push_back(entry);
            // push_back may have moved the entries, so the iterator is taken again.
            it = preview.entries.end() - 1;
        }
        it->count += sub.spawnCount;
        // Once set, it stays: one shielded sub-wave marks the whole entry.
        it->armoured = it->armoured || creep->GetArmorType() > 0 || creep->GetFullSH() > 0 || sub.SH > 0;
        preview.total += sub.spawnCount;
    }
    return preview;
}

}  // namespace td
