#pragma once

#include "bots/Bot.h"

namespace td {

// Builds nothing and never calls a wave: the level plays itself (its waves start on their
// countdowns), which is how an absent player loses.
class NoneBot : public Bot {
  public:
    std::string_view Name() const override { return "none"; }
    void Think() override {}
};

}  // namespace td
