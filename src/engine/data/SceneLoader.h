#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace td::engine {

class GameObject;
class Transform;
struct LoadContext;

// Turns the object format of scene, template and database files into game objects:
//   { "id": "wp0", "name": "WP0", "layer": 29, "active": true,
//     "position": [0,0,0], "rotation": [x,y,z] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "Path", ...fields } ], "children": [ ... ] }
// An entry may instead copy a template: { "template": {"tower": 3}, "position": [...] } (in a
// template file, only below the root: the copy becomes part of the new template). Its
// "components" then add to the copy's root, except that a type the root already has sets fields
// on that component (a level tuning the settings of a shared interface template).
// Field values may refer to objects of the same file ("@id") or to templates ({"prefab": "Name"}
// for data/prefabs/Name.json, or keys the game registers such as {"tower": 3}).
class SceneLoader {
  public:
    struct Result {
        bool ok = false;
        std::vector<GameObject*> roots;
        std::string error;  // every problem, one per line
    };

    // Objects become templates when `asTemplates`, otherwise they join the active (or loading) scene.
    static Result LoadObjects(const nlohmann::json& file, const std::string& fileName, bool asTemplates);

    // Template references: key → resolver. The resolver gets the key's value and returns a
    // template object, or null after describing the problem in `error`.
    using TemplateResolver = std::function<GameObject*(const nlohmann::json& value, std::string& error)>;
    static void RegisterTemplateResolver(const std::string& key, TemplateResolver resolver);
    static bool IsTemplateReference(const nlohmann::json& value);
    static GameObject* ResolveTemplate(const nlohmann::json& value, std::string& error);
};

}  // namespace td::engine
