#include "engine/data/SceneLoader.h"

#include <map>

#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

std::map<std::string, SceneLoader::TemplateResolver>& Resolvers() {
    static std::map<std::string, SceneLoader::TemplateResolver> resolvers = [] {
        std::map<std::string, SceneLoader::TemplateResolver> r;
        r["prefab"] = [](const Json& value, std::string& error) -> GameObject* {
            if (!value.is_string()) {
                error = "a prefab reference needs a name, found " + value.dump();
                return nullptr;
            }
            const std::string name = value.get<std::string>();
            if (name.empty() || name.find('/') != std::string::npos || !Resources::IsSafePath(name)) {
                error = "invalid prefab name \"" + name + "\"";
                return nullptr;
            }
            GameObject* found = Resources::Load("prefabs/" + name);
            if (!found)
                error = "prefab \"" + name + "\" could not be loaded (data/prefabs/" + name + ".json)";
            return found;
        };
        return r;
    }();
    return resolvers;
}

const std::vector<std::string> kObjectKeys = {"id",       "name",  "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "template"};

struct PendingComponent {
    Component* component;
    const Json* json;
    std::string objectName;
};

struct Loader {
    LoadContext context;
    bool asTemplates;
    std::vector<GameObject*> created;  // every object made, for clean-up on failure
    std::vector<PendingComponent> pending;
    // Roots built straight into the running scene stay inactive until every field has loaded,
    // so that Awake and OnEnable see their data; second: whether the file wants the root active.
    std::vector<std::pair<GameObject*, bool>> heldRoots;

    GameObject* MakeObject(const Json& entry, Transform* parent) {
        if (!entry.is_object()) {
            context.object.clear();
            context.Error(std::string("an object entry must be an object, found ") + JsonTypeName(entry));
            return nullptr;
        }
        std::string name = entry.value("name", entry.value("id", std::string("GameObject")));
        if (!entry.contains("name") && entry.contains("id") && !entry["id"].is_string()) name = "GameObject";
        context.object = name;
        context.fieldPath.clear();
        ReportUnknownFields(entry, kObjectKeys, context, "object key");

        GameObject* object = nullptr;
        constexpr std::size_t kNotHeld = static_cast<std::size_t>(-1);
        std::size_t held = kNotHeld;
        const bool fromTemplate = entry.contains("template");
        if (fromTemplate) {
            std::string error;
            GameObject* source = SceneLoader::IsTemplateReference(entry["template"])
                                     ? SceneLoader::ResolveTemplate(entry["template"], error)
                                     : nullptr;
            if (!source) {
                context.fieldPath = {"template"};
                context.Error(error.empty() ? "expected a template reference such as {\"prefab\": \"Name\"}"
                                            : error);
                return nullptr;
            }
            // Inside a template file a copy is a part of the template being built (a copy under a
            // template is a template); only a template's root cannot be a copy.
            if (asTemplates && !parent) {
                context.Error("a template's root cannot copy another template; copy it as a child");
                return nullptr;
            }
            object = World::Instantiate(source, {}, glm::quat(1, 0, 0, 0), parent);
            if (!entry.contains("name")) name = source->name;
            object->name = name;
        } else {
            object = asTemplates ? World::CreateTemplate(name) : World::CreateGameObject(name);
            if (parent)
                object->transform()->SetParent(parent, false);
            else if (!asTemplates) {
                object->SetActive(false);
                held = heldRoots.size();
                heldRoots.emplace_back(object, true);
            }
        }
        created.push_back(object);

        if (entry.contains("id")) {
            if (!entry["id"].is_string()) {
                context.fieldPath = {"id"};
                context.Error("an id must be a string");
            } else if (!context.ids.emplace(entry["id"].get<std::string>(), object).second) {
                context.fieldPath = {"id"};
                context.Error("id '" + entry["id"].get<std::string>() + "' is used twice");
            }
        }
        auto field = [&](const char* key, auto& target) {
            if (!entry.contains(key)) return;
            context.fieldPath = {key};
            FieldTraits<std::decay_t<decltype(target)>>::Load(target, entry[key], context);
            context.fieldPath.clear();
        };
        field("layer", object->layer);
        if (object->layer < 0 || object->layer > 31) {
            context.fieldPath = {"layer"};
            context.Error("layer must be between 0 and 31");
            object->layer = 0;
        }
        Transform* t = object->transform();
        field("position", t->localPosition);
        field("rotation", t->localRotation);
        field("scale", t->localScale);
        bool active = true;
        field("active", active);

        if (entry.contains("components")) {
            const Json& list = entry["components"];
            if (!list.is_array()) {
                context.fieldPath = {"components"};
                context.Error("expected a list of components");
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const Json& c = list[i];
                    context.fieldPath = {"components", "[" + std::to_string(i) + "]"};
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        context.Error("a component needs a \"type\" name");
                        continue;
                    }
                    const std::string type = c["type"].get<std::string>();
                    if (type == "Transform") {
                        context.Error(
                            "set position, rotation and scale on the object, not as a Transform component");
                        continue;
                    }
                    if (fromTemplate) {
                        auto& own = object->components();
                        auto it = std::find_if(own.begin(), own.end(), [&](const auto& existing) {
                            return existing->TypeName() == type;
                        });
                        if (it != own.end()) {
                            pending.push_back({it->get(), &c, name});
                            continue;
                        }
                    }
                    std::unique_ptr<Component> component = TypeRegistry::Create(type);
                    if (!component) {
                        context.Error("unknown component type '" + type + "'");
                        continue;
                    }
                    Component* raw = object->AddComponent(std::move(component));
                    pending.push_back({raw, &c, name});
                }
            }
            context.fieldPath.clear();
        }
        if (entry.contains("children")) {
            const Json& children = entry["children"];
            if (!children.is_array()) {
                context.fieldPath = {"children"};
                context.Error("expected a list of objects");
            } else {
                for (const Json& child : children) MakeObject(child, t);
            }
            context.object = name;
        }
        if (!active) object->SetActive(false);
        if (held != kNotHeld) heldRoots[held].second = active;
        return object;
    }

    void LoadFields() {
        for (const PendingComponent& p : pending) {
            context.object = p.objectName;
            context.component = p.component->TypeName();
            context.fieldPath.clear();
            std::vector<std::string> names{"type"};
            FieldOp namesOp{FieldOp::Kind::Names};
            namesOp.names = &names;
            p.component->ForEachField(namesOp);
            for (const auto& [key, value] : p.json->items())
                if (std::find(names.begin(), names.end(), key) == names.end())
                    context.Error(std::string("unknown field '") + key + "'");
            FieldOp op{FieldOp::Kind::Load};
            op.input = p.json;
            op.context = &context;
            p.component->ForEachField(op);
            context.component.clear();
        }
    }
};

}  // namespace

void SceneLoader::RegisterTemplateResolver(const std::string& key, TemplateResolver resolver) {
    Resolvers()[key] = std::move(resolver);
}

bool SceneLoader::IsTemplateReference(const Json& value) {
    if (!value.is_object() || value.size() != 1) return false;
    return Resolvers().count(value.begin().key()) > 0;
}

GameObject* SceneLoader::ResolveTemplate(const Json& value, std::string& error) {
    if (!value.is_object() || value.size() != 1) {
        error = "expected a template reference such as {\"prefab\": \"Name\"}, found " + value.dump();
        return nullptr;
    }
    auto it = Resolvers().find(value.begin().key());
    if (it == Resolvers().end()) {
        error = "unknown kind of template reference '" + value.begin().key() + "'";
        return nullptr;
    }
    return it->second(value.begin().value(), error);
}

SceneLoader::Result SceneLoader::LoadObjects(const Json& file, const std::string& fileName,
                                             bool asTemplates) {
    Result result;
    Loader loader;
    loader.context.file = fileName;
    loader.asTemplates = asTemplates;
    const Json* objects = nullptr;
    if (!file.is_object()) {
        loader.context.Error(std::string("the file must hold an object, found ") + JsonTypeName(file));
    } else {
        for (const auto& [key, value] : file.items())
            if (key != "name" && key != "objects" && key != "comment")
                loader.context.Error("unknown top-level key '" + key + "'");
        if (!file.contains("objects") || !file["objects"].is_array())
            loader.context.Error("the file needs an \"objects\" list");
        else
            objects = &file["objects"];
    }
    if (objects) {
        for (const Json& entry : *objects)
            if (GameObject* root = loader.MakeObject(entry, nullptr)) result.roots.push_back(root);
        loader.LoadFields();
    }
    if (!loader.context.errors.empty()) {
        for (std::size_t i = 0; i < loader.context.errors.size(); ++i) {
            if (i) result.error += '\n';
            result.error += loader.context.errors[i];
        }
        // Roots only: children go with them.
        for (GameObject* root : result.roots) World::DestroyImmediate(root);
        result.roots.clear();
        return result;
    }
    for (auto [root, active] : loader.heldRoots)
        if (active) root->SetActive(true);
    result.ok = true;
    return result;
}

}  // namespace td::engine
