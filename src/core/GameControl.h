#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

enum class _GameState : int { Init = 0, Playing = 1, Paused = 2, Over = 3 };

}  // namespace td

TD_ENUM_NAMES(td::_GameState, "Init", "Playing", "Paused", "Over");

namespace td {

// The game-flow controller of a level: game state, the player's life (optional cap and
// regeneration), the end of the level and scene transitions. Its creation sets up the other level
// managers, so it runs before every other component. Everything else reaches it through the
// static operations, which act on `instance` and do nothing (or answer a default) without one.
class GameControl : public engine::ComponentT<GameControl> {
  public:
    static void Fields(engine::FieldList<GameControl>& f);

    _GameState gameState = _GameState::Init;
    bool playerWon = false;
    int levelID = -1;
    bool capLife = false;
    int life = 10;
    int lifeCap = 10;
    bool regenLife = false;
    float lifeRegen = 0;     // life per second of game time
    float lifeRegenMul = 1;  // additive multiplier of lifeRegen
    float lifeRegenCached = 0;
    std::string nextLevelCode;  // key that a win marks "UnLocked"; empty writes nothing
    std::vector<float> rscGainOnWin;
    int perkRscGainOnWin = 0;
    std::string nextLevelName;
    std::string mainMenuName;

    // Highest levelID reached in this run of the program; kept across scene loads.
    static inline int highestLevelID = 0;
    static inline engine::Ref<GameControl> instance;

    // First after the colliders, which the level set-up queries.
    static constexpr int kExecutionOrder = std::numeric_limits<int>::min() + 1;
    int ExecutionOrder() const override { return kExecutionOrder; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static bool HasGameStarted();
    static bool IsGamePlaying();
    static bool IsGamePaused();
    static bool IsGameOver();
    static bool HasPlayerWon();
    static int GetHighestLevelID() { return highestLevelID; }
    static int GetLife();
    static bool CapLife();
    static int GetLifeCap();

    static void StartGame();
    static void GainLife(int value);
    static void LostLife(int value);
    static void ModifyLifeCap(int value);
    static void ModifyLifeRegen(float value);
    static void ModifyLifeRegenMultiplier(float value);
    // Ends the level once: the outcome is life > 0 at the first call.
    static void EndGame();

    // Each sets the game time scale back to 1 (a loss or the pause screen may have left it at 0).
    static void RestartLevel();
    static void NextLevel();
    static void MainMenu();

    // A refused player action: a pop-up message, then the invalid-action sound.
    static void InvalidAction(const std::string& msg);
};

}  // namespace td
