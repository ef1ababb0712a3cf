/*
 * Start registers the HUD icons before Refresh reads the stored best for sceneName and picks each
 * picture's lit or empty sprite.
 */
#include "frontend/StarRow.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "interface/HudIcons.h"
#include "perks/LevelStars.h"

namespace td {

TD_REGISTER_COMPONENT(StarRow);

void StarRow::Fields(engine::FieldList<StarRow>& f) {
    f.Add("sceneName", &StarRow::sceneName);
    f.Add("starImages", &StarRow::starImages);
}

void StarRow::Start() {
    HudIcons::Register();
    Refresh();
}

void StarRow::Refresh() {
    shown = LevelStars::GetBest(sceneName);
    // With shown at 2, indices 0 and 1 are lit; unset references are skipped.
    for (std::size_t i = 0; i < starImages.size(); ++i)
        if (engine::Image* img = starImages[i].get())
            img->sprite = static_cast<int>(i) < shown ? HudIcons::kStar : HudIcons::kStarEmpty;
}

}  // namespace td
