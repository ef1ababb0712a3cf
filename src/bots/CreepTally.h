#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace td {

class Unit;

// Counts how creeps leave play by watching the spawn manager's list of creeps in play after every
// frame: a creep that dropped out with no hit points left was killed, any other reached its
// destination. A creep leaves the pool no earlier than the frame after it left play, so the state
// it left in is still there to read.
class CreepTally {
  public:
    void Observe();

    int killed = 0;
    int reached = 0;
    // Creeps that reached their destination since the last Observe (valid until the next).
    std::vector<Unit*> justReached;

  private:
    struct Seen {
        engine::Ref<Unit> unit;
        int instanceID = -1;
    };
    std::vector<Seen> seen_;
    std::vector<Seen> scratch_;
};

}  // namespace td
