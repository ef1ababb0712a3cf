#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

// A scripted player for headless runs. It sees the game through the managers' public operations
// and changes it only through the player's commands (Player), the way the interface does, so
// its runs are recorded like any other. A bot draws no random numbers, so a seeded run stays
// repeatable.
class Bot {
  public:
    virtual ~Bot() = default;

    // What the bot did during the run, for the summary.
    struct Tally {
        int towersBuilt = 0;
        int towersUpgraded = 0;
        int wavesCalled = 0;
        int abilitiesUsed = 0;
        int perksBought = 0;
    };

    virtual std::string_view Name() const = 0;
    // Once, after the level's first frame (every manager has started).
    virtual void Begin() {}
    // Every ThinkInterval() seconds of game time while the level runs.
    virtual void Think() = 0;
    virtual float ThinkInterval() const { return 0.5f; }
    // Thinks before every frame instead, paused or not (a script of commands by frame).
    virtual bool ThinksEveryFrame() const { return false; }

    const Tally& GetTally() const { return tally; }

    // With tracing on, bots describe each action on standard error, stamped with the game time.
    static void SetTrace(bool on) { trace_ = on; }
    static bool Tracing() { return trace_; }

    // "none", "basic"; null for any other name.
    static std::unique_ptr<Bot> Create(std::string_view name);
    static std::vector<std::string> Names();

  protected:
    // printf-style; does nothing unless tracing is on.
    static void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

    Tally tally;

  private:
    static inline bool trace_ = false;
};

}  // namespace td
