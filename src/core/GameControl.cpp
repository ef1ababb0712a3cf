/*
 * Runs the course of a level: sets up the managers it depends on, keeps the player's life, and
 * decides once whether the level was won or lost. Awake claims `instance`, and the static life and
 * state operations then work on that object. GainLife, LostLife and ModifyLifeCap report the new
 * total through Vorn; when LostLife brings it to zero it calls EndGame, which fixes the outcome,
 * pays the rewards of a win and announces the result. FixedUpdate feeds regeneration into GainLife
 * in whole points. A loss stops game time, and the scene changes start it again.
 */
#include "core/GameControl.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "core/ProcessState.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/AStar.h"
#include "navigation/Path.h"
#include "perks/PerkManager.h"
#include "waves/SpawnManager.h"

namespace td {

TD_REGISTER_COMPONENT(GameControl);

void GameControl::Fields(engine::FieldList<GameControl>& f) {
    f.Add("gameState", &GameControl::gameState);
    f.Add("playerWon", &GameControl::playerWon);
    f.Add("levelID", &GameControl::levelID);
    f.Add("capLife", &GameControl::capLife);
    f.Add("life", &GameControl::life);
    f.Add("lifeCap", &GameControl::lifeCap);
    f.Add("regenLife", &GameControl::regenLife);
    f.Add("lifeRegen", &GameControl::lifeRegen);
    f.Add("lifeRegenMul", &GameControl::lifeRegenMul);
    f.Add("lifeRegenCached", &GameControl::lifeRegenCached);
    f.Add("nextLevelCode", &GameControl::nextLevelCode);
    f.Add("rscGainOnWin", &GameControl::rscGainOnWin);
    f.Add("perkRscGainOnWin", &GameControl::perkRscGainOnWin);
    f.Add("nextLevelName", &GameControl::nextLevelName);
    f.Add("mainMenuName", &GameControl::mainMenuName);
}

void GameControl::Awake() {
    // If the claim fails, this component sets up no managers and leaves highestLevelID alone.
    if (!engine::ClaimSingleton(instance, *this, "GAME")) return;
    ObjectPoolManager::Init();
    TowerManager::Init();  // formats the build platforms before paths read them
    // Paths read the level's navigation settings while they are built, before that object wakes.
    if (engine::World::FindObjectOfType<AStar>()) AStar::Init();
    Path::Init();
    SpawnManager::Init();
    // Never goes down: after level 3, loading level 2 leaves it at 3, and the default levelID of
    // -1 cannot lower the initial 0.
    highestLevelID = std::max(highestLevelID, levelID);
}

void GameControl::Start() {
    // A component that is not the current instance leaves its list as it was.
    if (instance.get() != this) return;
    RscManager::MatchRscList(rscGainOnWin, 0.0f);
}

void GameControl::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void GameControl::FixedUpdate() {
    // At the cap the step ends before anything is added, so the fraction saved so far is kept and
    // regeneration resumes from it once life drops.
    if (!regenLife || lifeRegen == 0 || (capLife && life >= lifeCap)) return;
    lifeRegenCached += lifeRegen * lifeRegenMul * engine::Time::fixedDeltaTime();
    // Strictly more than one: a cache of exactly 1.0 waits for the next step.
    if (lifeRegenCached > 1) {
        // Life is an int, so only whole points are paid out and the fraction stays: a cache of 2.3
        // gives 2 life and keeps 0.3.
        const int whole = static_cast<int>(std::floor(lifeRegenCached));
        GainLife(whole);
        lifeRegenCached -= whole;
    }
}

bool GameControl::HasGameStarted() {
    // Paused and Over count as started too; only Init does not.
    return instance && instance->gameState != _GameState::Init;
}
bool GameControl::IsGamePlaying() {
    return instance && instance->gameState == _GameState::Playing;
}
bool GameControl::IsGamePaused() {
    return instance && instance->gameState == _GameState::Paused;
}
bool GameControl::IsGameOver() {
    return instance && instance->gameState == _GameState::Over;
}
bool GameControl::HasPlayerWon() {
    return instance && instance->playerWon;
}
int GameControl::GetLife() {
    return instance ? instance->life : 0;
}
bool GameControl::CapLife() {
    return instance && instance->capLife;
}
int GameControl::GetLifeCap() {
    return instance ? instance->lifeCap : 0;
}

void GameControl::StartGame() {
    if (GameControl* gc = instance.get()) gc->gameState = _GameState::Playing;
}

// With a cap, the gain is cut to the room left: life 8 of 10 and a gain of 5 adds 2. When life is
// already at the cap nothing changes and no event is raised.
void GameControl::GainLife(int value) {
    GameControl* gc = instance.get();
    if (!gc || value == 0) return;
    if (gc->capLife) {
        if (gc->life >= gc->lifeCap) return;
        value = std::min(value, gc->lifeCap - gc->life);
    }
    gc->life += value;
    Vorn::OnLifeChanged(gc->life);
}

void GameControl::LostLife(int value) {
    GameControl* gc = instance.get();
    if (!gc || value == 0) return;
    // Life stops at zero: losing 5 from 3 leaves 0, which EndGame then reads as a loss.
    gc->life = std::max(0, gc->life - value);
    // Raised before EndGame, so subscribers hear of the zero life before they hear that the game
    // is over.
    Vorn::OnLifeChanged(gc->life);
    if (gc->life <= 0)
        EndGame();
    else
        AudioManager::OnLostLife();
}

// Raising the cap also gives the same amount of life: 8 of 10 raised by 5 becomes 13 of 15.
// Lowering it only trims what no longer fits: 8 of 10 lowered by 4 becomes 6 of 6. Levels without
// a cap ignore the call.
void GameControl::ModifyLifeCap(int value) {
    GameControl* gc = instance.get();
    if (!gc || value == 0 || !gc->capLife) return;
    gc->lifeCap += value;
    if (value > 0) gc->life += value;
    gc->life = std::min(gc->life, gc->lifeCap);
    Vorn::OnLifeChanged(gc->life);
}

// Neither switches regenLife on: a level whose data leaves it off never regenerates.
void GameControl::ModifyLifeRegen(float value) {
    if (GameControl* gc = instance.get()) gc->lifeRegen += value;
}

void GameControl::ModifyLifeRegenMultiplier(float value) {
    // Bonuses add up rather than compound: 0.2 and then 0.3 on the initial 1 give 1.5.
    if (GameControl* gc = instance.get()) gc->lifeRegenMul += value;
}

void GameControl::EndGame() {
    GameControl* gc = instance.get();
    // Later calls stop here, so rewards, sounds and the game-over event happen once even if more
    // life is lost afterwards.
    if (!gc || gc->gameState == _GameState::Over) return;
    gc->playerWon = gc->life > 0;
    // Set before the rewards and events below, so that a call coming back into EndGame from one of
    // them returns at the check above.
    gc->gameState = _GameState::Over;
    if (gc->playerWon) {
        // A copy: the gain runs the list through the perk modifiers in place.
        RscManager::GainRsc(std::vector<float>(gc->rscGainOnWin), _GainType::Generic);
        PerkManager::GainRsc(gc->perkRscGainOnWin);
        // Both gains come first, so the win's payout has already been made when these two run.
        RscManager::CachedRsc();
        PerkManager::CachedProgress();
        AudioManager::OnPlayerWon();
        if (!gc->nextLevelCode.empty()) engine::Prefs::SetString(gc->nextLevelCode, "UnLocked");
    } else {
        AudioManager::OnPlayerLost();
        // Only a loss stops game time; after a win it runs on until the player leaves the level.
        engine::Time::SetTimeScale(0);
    }
    // Raised last: subscribers find the state, the outcome and any rewards already settled.
    Vorn::OnGameOver(gc->playerWon);
}

void GameControl::RestartLevel() {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
    engine::Time::SetTimeScale(1);
}

void GameControl::NextLevel() {
    // The conditional yields a temporary copy of the name, so it stays valid through the call even
    // if loading destroys this controller. Without an instance the name is empty.
    engine::SceneManager::LoadScene(instance ? instance->nextLevelName : std::string());
    engine::Time::SetTimeScale(1);
}

void GameControl::MainMenu() {
    engine::SceneManager::LoadScene(instance ? instance->mainMenuName : std::string());
    engine::Time::SetTimeScale(1);
}

void GameControl::InvalidAction(const std::string& msg) {
    Vorn::PopupMessage(msg);
    AudioManager::OnInvalidAction();
}

TD_PROCESS_RESET(ResetGameControl) {
    // These two statics outlive any single controller, so they need an explicit reset; the other
    // values belong to the component.
    GameControl::highestLevelID = 0;
    GameControl::instance.reset();
}

}  // namespace td
