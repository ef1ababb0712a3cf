#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bots/Bot.h"
#include "run/Command.h"

namespace td {

// Plays a fixed list of commands, each before the frame of the run it names: a scripted
// player for tests and demonstrations that must do the same thing on every run. As JSON:
//   { "commands": [ [0, ["build", 0, 0, 12]], [600, ["spawn"]], [900, ["speed", 3]] ] }
// Frames count from the run's first frame; commands of one frame go in the order listed.
class ScriptBot : public Bot {
  public:
    struct Step {
        std::int64_t frame = 0;
        Command command;
    };

    explicit ScriptBot(std::vector<Step> steps) : steps_(std::move(steps)) {}
    // Null, with `error` naming the file and the entry, when the file cannot be used.
    static std::unique_ptr<ScriptBot> FromFile(const std::string& path, std::string& error);

    std::string_view Name() const override { return "script"; }
    void Think() override;
    bool ThinksEveryFrame() const override { return true; }
    // Steps of frames before `frame` are taken as done already (a run resumed from a record).
    void SkipBefore(std::int64_t frame);

    // Commands given so far and how many of them the game refused.
    int given() const { return given_; }
    int refused() const { return refused_; }

  private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int given_ = 0;
    int refused_ = 0;
};

}  // namespace td
