/*
 * Paints level pictures from scene JSON. RequireSprite takes the scene out of a sprite name and
 * calls Require, which runs Paint when the texture library lacks the picture. Paint reads the
 * file, has ReadLayout walk the object tree into a Layout of parts and an eye, and hands both to
 * the IconPainter. The walk carries transforms from parent to child and stops at the first
 * malformed entry it rejects, reporting through one error string shared by all the readers. Paint
 * turns that string into a warning and a placeholder, so Require has a picture to register in that
 * case as well.
 */
#include "frontend/LevelPreview.h"

#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/IconPainter.h"
#include "engine/render/MeshPictureView.h"
#include "engine/render/TextureLibrary.h"

namespace td {
namespace {

constexpr std::string_view kPrefix = "preview_";
// The dark of the menu panels, so the level sits in the frame like a map on a table.
constexpr glm::vec4 kBackground{0.08f, 0.09f, 0.12f, 1.0f};

// World transform gathered on the way down the tree. The rotation travels beside the matrix
// because the camera's eye needs a rotation alone, and the matrix also holds scale and position.
struct Placement {
    glm::mat4 model{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A vector of `count` numbers (colours may leave out the alpha); nullopt when the value is there
// but is not one.
std::optional<glm::vec4> ReadNumbers(const nlohmann::json& value, std::size_t minCount, glm::vec4 fallback) {
    // Takes from minCount to 4 entries, and those left out keep the fallback's value: [0.2, 0.4,
    // 0.6] with a fallback of ones gets alpha 1.
    if (!value.is_array() || value.size() < minCount || value.size() > 4) return std::nullopt;
    glm::vec4 out = fallback;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return std::nullopt;
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return out;
}

// A missing key succeeds with the fallback in `out`; a key with a value of the wrong shape fails
// and names the object and key in `error`.
bool ReadVector(const nlohmann::json& object, const char* key, glm::vec3 fallback, glm::vec3& out,
                const std::string& where, std::string& error) {
    out = fallback;
    const auto it = object.find(key);
    if (it == object.end()) return true;
    const auto value = ReadNumbers(*it, 3, glm::vec4(fallback, 0.0f));
    // ReadNumbers also accepts four entries, so the size check holds vectors to exactly three.
    if (!value || it->size() != 3) {
        error = where + ": '" + key + "' is not three numbers";
        return false;
    }
    out = glm::vec3(*value);
    return true;
}

bool ReadMesh(const nlohmann::json& component, engine::PrimitiveMesh& mesh, const std::string& where,
              std::string& error) {
    const auto it = component.find("mesh");
    if (it == component.end()) return true;  // the renderer's default, a box
    using Names = engine::EnumNames<engine::PrimitiveMesh>;
    // The position in the name table is the enum value, and names must match exactly, case
    // included. A value that is not a string falls through to the same error as an unknown name.
    if (it->is_string())
        for (int i = 0; i < Names::count; ++i)
            if (it->get<std::string>() == Names::names[i]) {
                mesh = static_cast<engine::PrimitiveMesh>(i);
                return true;
            }
    error = where + ": unknown mesh " + it->dump();
    return false;
}

// Walks the tree depth first, with Objects and Object calling each other. The layout and error
// string belong to the caller and must outlive the reader. Parts added before a failure stay in
// the layout, so its contents count only when Objects returns true.
class LayoutReader {
  public:
    LayoutReader(LevelPreview::Layout& layout, std::string& error) : layout_(layout), error_(error) {}

    bool Objects(const nlohmann::json& list, const Placement& parent, const std::string& path) {
        if (!list.is_array()) {
            error_ = path + ": not a list of objects";
            return false;
        }
        for (const nlohmann::json& object : list)
            if (!Object(object, parent, path)) return false;
        return true;
    }

  private:
    bool Object(const nlohmann::json& object, const Placement& parent, const std::string& path) {
        if (!object.is_object()) {
            error_ = path + ": an object entry is not an object";
            return false;
        }
        // Copies of templates are the level's interface screens: nothing of the ground.
        if (object.contains("template")) return true;
        // Returning before the children are visited drops the whole branch, as an inactive parent
        // hides everything below it. A value that is not a boolean counts as active.
        if (const auto it = object.find("active"); it != object.end() && it->is_boolean() && !it->get<bool>())
            return true;
        const std::string name = object.value("name", std::string("(unnamed)"));
        const std::string where = path + "/" + (name.empty() ? "(unnamed)" : name);
        glm::vec3 position, rotation, scale;
        if (!ReadVector(object, "position", glm::vec3(0.0f), position, where, error_) ||
            !ReadVector(object, "rotation", glm::vec3(0.0f), rotation, where, error_) ||
            !ReadVector(object, "scale", glm::vec3(1.0f), scale, where, error_))
            return false;
        Placement placement;
        placement.rotation = parent.rotation * engine::Euler(rotation);
        // Scale applies first, then rotation, then translation, all within the parent's space.
        // Under an unrotated parent at x = 10 with scale 3, a child at x = 2 lands at 10 + 3 x 2 =
        // 16.
        placement.model = glm::translate(parent.model, position) * glm::mat4_cast(engine::Euler(rotation)) *
                          glm::scale(glm::mat4(1.0f), scale);

        if (const auto it = object.find("components"); it != object.end() && it->is_array()) {
            for (const nlohmann::json& component : *it) {
                if (!component.is_object()) continue;
                const std::string type = component.value("type", std::string());
                // The first camera met sets the eye and later ones change nothing. Components are
                // read before children, so a parent's camera wins over a child's.
                if (type == "Camera" && !layout_.fromCamera) {
                    layout_.eye = placement.rotation;
                    layout_.fromCamera = true;
                } else if (type == "MeshRenderer" && !Renderer(component, placement, where)) {
                    return false;
                }
            }
        }
        if (const auto it = object.find("children"); it != object.end())
            return Objects(*it, placement, where);
        return true;
    }

    bool Renderer(const nlohmann::json& component, const Placement& placement, const std::string& where) {
        // A disabled renderer succeeds without adding a part, and its mesh and colour are not
        // checked.
        if (const auto it = component.find("enabled");
            it != component.end() && it->is_boolean() && !it->get<bool>())
            return true;
        engine::PaintedMesh part;
        part.model = placement.model;
        if (!ReadMesh(component, part.mesh, where, error_)) return false;
        glm::vec4 color(1.0f), tint(1.0f);
        if (const auto it = component.find("color"); it != component.end()) {
            const auto value = ReadNumbers(*it, 3, glm::vec4(1.0f));
            if (!value) {
                error_ = where + ": MeshRenderer 'color' is not three or four numbers";
                return false;
            }
            color = *value;
        }
        // The material's colour is optional: when it is absent or malformed the tint stays white,
        // whereas a malformed colour on the component itself fails the read.
        if (const auto material = component.find("material");
            material != component.end() && material->is_object())
            if (const auto it = material->find("color"); it != material->end())
                if (const auto value = ReadNumbers(*it, 3, glm::vec4(1.0f))) tint = *value;
        // Multiplied channel by channel: colour (0.5, 1, 1, 1) with tint (0.5, 0.5, 1, 1) gives
        // (0.25, 0.5, 1, 1).
        part.color = color * tint;
        layout_.parts.push_back(part);
        return true;
    }

    LevelPreview::Layout& layout_;
    std::string& error_;
};

engine::MeshPictureView ViewFor(const LevelPreview::Layout& layout, int width, int height) {
    engine::MeshPictureView view;
    // Without a camera the eye looks down along -y, and +z points to the top of the picture.
    view.eye = layout.fromCamera
                   ? layout.eye
                   : engine::LookRotation(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    view.width = width;
    view.height = height;
    view.background = kBackground;
    view.framing = 1.04f;
    view.supersample = 2;  // menus show previews near their own size: a little smoothing is plenty
    return view;
}

}  // namespace

std::string LevelPreview::PreviewName(std::string_view scene) {
    return std::string(kPrefix) + std::string(scene);
}

std::string LevelPreview::SceneOf(std::string_view previewName) {
    // The bare prefix has no scene part and counts as no preview name: "preview_" gives an empty
    // string, "preview_Demo_Linear" gives "Demo_Linear".
    if (previewName.size() <= kPrefix.size() || previewName.substr(0, kPrefix.size()) != kPrefix) return {};
    return std::string(previewName.substr(kPrefix.size()));
}

bool LevelPreview::ReadLayout(const nlohmann::json& file, Layout& layout, std::string& error) {
    // Drops what an earlier read left, so a reused layout does not collect the parts of two
    // levels.
    layout = Layout{};
    const auto objects = file.is_object() ? file.find("objects") : file.end();
    if (!file.is_object() || objects == file.end()) {
        error = "no \"objects\" list";
        return false;
    }
    LayoutReader reader(layout, error);
    return reader.Objects(*objects, Placement{}, "objects");
}

engine::TextureData LevelPreview::Paint(std::string_view scene, int width, int height) {
    const std::string path = "scenes/" + std::string(scene);
    std::string error;
    std::optional<nlohmann::json> file = engine::Resources::ReadJson(path, &error);
    Layout layout;
    // The test below looks at `error` alone. ReadLayout fills it when it returns false, and a
    // layout that was read but has no parts gets its text here.
    if (file && ReadLayout(*file, layout, error) && layout.parts.empty()) error = "nothing to draw";
    if (!error.empty()) {
        engine::Log::Warning("FRONTEND: no preview of level '" + std::string(scene) + "': " + error);
        return Placeholder(width, height);
    }
    return engine::IconPainter::Meshes(layout.parts, ViewFor(layout, width, height));
}

engine::TextureData LevelPreview::Placeholder(int width, int height) {
    // Sides are raised to at least 1, so a zero or negative size still gives an image.
    engine::TextureData image(std::max(width, 1), std::max(height, 1), kBackground);
    // A lighter frame, so the empty picture still reads as a picture slot.
    const int rim = std::max(2, std::min(image.width, image.height) / 40);
    const glm::vec4 frame{0.22f, 0.24f, 0.3f, 1.0f};
    // Paints the pixels within `rim` of an edge. At 480 x 300 the rim is 300 / 40 = 7 pixels, and
    // small pictures keep at least 2.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (x < rim || y < rim || x >= image.width - rim || y >= image.height - rim)
                image.SetPixel(x, y, frame);
    return image;
}

std::string LevelPreview::Require(std::string_view scene) {
    std::string name = PreviewName(scene);
    // A level that cannot be painted is registered too, with its placeholder, so later calls that
    // find the name neither read the file nor warn again.
    if (!engine::TextureLibrary::Find(name))
        engine::TextureLibrary::Register(name, Paint(scene), engine::TextureLibrary::kSpriteSampling);
    return name;
}

bool LevelPreview::RequireSprite(std::string_view spriteName) {
    const std::string scene = SceneOf(spriteName);
    // Names without the prefix leave before the library is touched.
    if (scene.empty()) return false;
    Require(scene);
    return true;
}

}  // namespace td
