/*
 * Describes a wave's level settings to the data layer and pays its rewards when SpawnManager finds
 * it cleared.
 */
#include "waves/Wave.h"

#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "engine/memory/ScratchList.h"
#include "perks/PerkManager.h"

namespace td {

// Progress such as waveIdx, spawned and cleared is left out, being set during play.
void Wave::Fields(engine::FieldList<Wave>& f) {
    f.Add("subWaveList", &Wave::subWaveList);
    f.Add("timeToNextWave", &Wave::timeToNextWave);
    f.Add("rscGainOnCleared", &Wave::rscGainOnCleared);
    f.Add("perkRscGainOnCleared", &Wave::perkRscGainOnCleared);
    f.Add("abilityRscGainOnCleared", &Wave::abilityRscGainOnCleared);
    f.Add("lifeGainOnCleared", &Wave::lifeGainOnCleared);
}

void Wave::Cleared() {
    // Set before the payouts, so a creep leaving play during them cannot have the wave paid twice.
    cleared = true;
    GameControl::GainLife(PerkManager::GetLifeGainOnWaveCleared(lifeGainOnCleared));
    // The perk gain modifiers change the list they are given; the wave's own reward stays as set.
    engine::ScratchList<float> reward;
    *reward = rscGainOnCleared;
    RscManager::GainRsc(*reward, _GainType::WaveCleared);
    PerkManager::GainRsc(perkRscGainOnCleared);
    AbilityManager::GainRsc(PerkManager::GetAbRscGainOnWaveCleared(abilityRscGainOnCleared));
    // Perks count waves from 1, so index 0 is reported as 1.
    PerkManager::WaveCleared(waveIdx + 1);
}

}  // namespace td
