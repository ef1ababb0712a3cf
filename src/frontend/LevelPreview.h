#pragma once

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PaintedMesh.h"
#include "engine/render/TextureData.h"

namespace td {

// Pictures of levels for the menus, painted from the level's scene file (data/scenes/<scene>)
// without loading it: every MeshRenderer of the file (ground, roads, platforms, gates, core,
// scenery) in its own colour, seen from above along the view of the level's camera, or straight
// down with north up when the level has none. Objects copied from templates (the level's
// interface screens) are left out.
//
// A picture is registered in the texture library under PreviewName(scene) the first time a menu
// asks for it and reused from there; a level file that is missing or broken gets a logged
// warning and a plain placeholder picture.
class LevelPreview {
  public:
    // What a level file shows: its parts placed in the world, and the eye to see them with.
    struct Layout {
        std::vector<engine::PaintedMesh> parts;
        glm::quat eye{1.0f, 0.0f, 0.0f, 0.0f};
        bool fromCamera = false;  // the eye is the level camera's, not the straight-down one
    };

    static constexpr int kWidth = 480;  // picture size menus show previews at (16:10)
    static constexpr int kHeight = 300;

    static std::string PreviewName(std::string_view scene);
    // The scene a preview name stands for; empty when the name is not a preview name.
    static std::string SceneOf(std::string_view previewName);

    // Parts of a parsed scene file; false, with `error` naming the problem, when the file's
    // shape is wrong (no "objects" list, a part with a bad position, an unknown mesh).
    static bool ReadLayout(const nlohmann::json& file, Layout& layout, std::string& error);
    // The picture of a level; the placeholder, with a warning in the log, when its file cannot
    // be read or has nothing to draw.
    static engine::TextureData Paint(std::string_view scene, int width = kWidth, int height = kHeight);
    static engine::TextureData Placeholder(int width = kWidth, int height = kHeight);

    // Makes sure the library holds the preview of `scene`, painting it on first use, and returns
    // its name.
    static std::string Require(std::string_view scene);
    // The same for a sprite name: paints when it is a preview name the library does not hold yet.
    // False for other names (left to the library's own fallbacks).
    static bool RequireSprite(std::string_view spriteName);
};

}  // namespace td
