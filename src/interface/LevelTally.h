#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

class UnitCreep;

// Keeps count of how the level went, for the end screen: creeps killed, life lost, and what came
// in of each resource and of the perk currency (every rise of a holding: kills, cleared waves,
// resource towers, refunds of sales, the win reward). On a win it works out the stars and keeps
// them as the level's best. It only listens: nothing in the game's rules reads it.
class LevelTally : public engine::ComponentT<LevelTally> {
  public:
    static void Fields(engine::FieldList<LevelTally>&) {}

    int creepsKilled = 0;
    int lifeAtStart = 0;
    int lifeLost = 0;
    std::vector<int> rscEarned;
    int perkRscEarned = 0;
    int stars = 0;  // after a win
    bool newBest = false;

    static inline engine::Ref<LevelTally> instance;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Waves the level has seen cleared.
    static int WavesCleared();
    // Works out the stars and keeps a new best, once per level: at the end of the game, or
    // earlier when the end screen asks first.
    void Finish(bool won);

  private:
    void OnRscChanged(const std::vector<int>& held);
    bool finished_ = false;
    std::vector<int> lastRsc_;
    int lastPerkRsc_ = -1;
    int lastLife_ = -1;
    std::vector<Subscription> subs_;
};

}  // namespace td
