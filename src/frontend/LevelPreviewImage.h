#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace td {

// Shows the picture of a level (LevelPreview) in the Image of its object: the picture is painted
// when the object first starts, then shared by every menu that shows the same level.
class LevelPreviewImage : public engine::ComponentT<LevelPreviewImage> {
  public:
    static void Fields(engine::FieldList<LevelPreviewImage>& f);

    std::string scene;  // the level's scene name

    void Start() override;
};

}  // namespace td
