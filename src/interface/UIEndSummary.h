#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The figures of the end screen, filled each time the screen comes up after the level ended:
// waves cleared, creeps killed, life left, what was earned of each resource and of the perk
// currency (from the level's LevelTally), and on a win the stars, lit up to the number earned,
// with a note when they beat the level's best.
class UIEndSummary : public engine::ComponentT<UIEndSummary> {
  public:
    static void Fields(engine::FieldList<UIEndSummary>& f);

    engine::Ref<engine::Text> lbFigures;
    std::vector<engine::Ref<engine::Image>> starImages;  // three, left to right
    engine::Ref<engine::GameObject> starRow;             // hidden after a loss
    engine::Ref<engine::Text> lbBest;

    static inline engine::Ref<UIEndSummary> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Fill();
    // The lines of the figures, as shown.
    static std::string FiguresText();
    int StarsLit() const;
};

}  // namespace td
