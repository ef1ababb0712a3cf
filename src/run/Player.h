#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "run/Command.h"

namespace td {

class BuildPlatform;
class UnitTower;
enum class _TargetMode;

// When a command was done, as a replay must repeat it.
enum class CommandMoment {
    BeforeFrame,  // between two frames (bots, the page's scripts, a deferred command)
    Input,        // in a frame's input handling: the Update walk before the game's own components
};

// The player's actions. The window's and the browser's interface, the bots and the tests all act
// through these, so every run can be written down as its commands and played again.
//
// A command is done at once when it is given between frames, or while the frame's Update walk
// is still in the interface's input handling (components with a negative ExecutionOrder), which
// is the same point for a replay: nothing of the game has moved yet in that frame. Given at any
// other moment of a frame, it waits for the start of the next one and the caller gets no result.
class Player {
  public:
    struct Result {
        bool done = false;
        UnitTower* tower = nullptr;  // the new tower of a build or a conversion (or the upgraded one)
    };

    // Null when nothing was built (no manager, no such node or template, the price not covered).
    static UnitTower* Build(UnitTower* prefab, BuildPlatform* platform, int nodeID);
    // Free-form placement on the ground at `point`.
    static UnitTower* BuildAt(UnitTower* prefab, const glm::vec3& point);
    // The tower itself for a level-up, its successor for a conversion; null when refused.
    static UnitTower* Upgrade(UnitTower* tower, int choice);
    static bool Sell(UnitTower* tower);
    static bool SetTargetMode(UnitTower* tower, _TargetMode mode);
    static bool SetTargetDirection(UnitTower* tower, float degrees);
    // The interface has checked readiness (AbilityManager::ConfirmReady).
    static bool ActivateAbility(int idx, const glm::vec3& pos);
    static bool PurchasePerk(int idx);
    static bool Spawn();
    // Pauses nest (the perk screen over the pause screen): the game runs again when every pause
    // has been resumed, at the speed it had or the one chosen meanwhile.
    static void Pause();
    static void Resume();
    static void SetSpeed(float timeScale);
    static bool IsPaused() { return pauseDepth_ > 0; }
    static float GetSpeed();

    // Does the command now, or at the start of the next frame (see above).
    static Result Issue(const Command& command);
    // Does the command now, whatever the moment: a replay repeating its record.
    static Result Apply(const Command& command);

    // Told of every command done, with its moment and result: the run's record.
    class Observer {
      public:
        virtual ~Observer() = default;
        virtual void OnCommand(const Command& command, CommandMoment moment, const Result& result) = 0;
    };
    static void SetObserver(Observer* observer) { observer_ = observer; }

    // While a replay drives the game the player's own commands are refused.
    static void SetLocked(bool locked) { locked_ = locked; }
    static bool Locked() { return locked_; }
    // While held (a level has loaded but its run has not begun), commands wait.
    static void SetHeld(bool held) { held_ = held; }

    // The commands waiting for the next frame, done now (the run session calls this when a frame
    // begins; without a session a hook of their own does).
    static void ApplyDeferred();

    // No pause, normal speed, nothing waiting (a new run; the process reset).
    static void ResetState();

    // The platform's number in commands: its position among the level's active build platforms.
    static int PlatformIndex(const BuildPlatform* platform);
    static BuildPlatform* PlatformAt(int index);

  private:
    static inline Observer* observer_ = nullptr;
    static inline bool locked_ = false;
    static inline bool held_ = false;
    static inline int pauseDepth_ = 0;
    static inline double resumeScale_ = 1.0;  // time scale to go back to when the last pause ends
    static inline std::vector<Command> deferred_;
    static inline int deferredHook_ = 0;
};

}  // namespace td
