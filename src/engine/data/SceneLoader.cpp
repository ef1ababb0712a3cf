/*
 * Builds game objects from a parsed data file in two passes. LoadObjects has a Loader create the
 * object tree and its components, queueing the JSON of each component, and then loads the queued
 * fields once all ids are known. Errors gather in one LoadContext; if there are any, the roots are
 * destroyed and the joined text is returned, otherwise the held roots are activated. Template
 * references go through a table of resolvers, and the prefab resolver leads through
 * Resources::Load back into LoadObjects with a fresh Loader.
 */
#include "engine/data/SceneLoader.h"

#include <map>

#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

// Maps the single key of a reference to the function that finds its template. {"prefab": "Goblin"}
// calls the "prefab" entry with "Goblin", which loads prefabs/Goblin; RegisterTemplateResolver
// adds other kinds.
std::map<std::string, SceneLoader::TemplateResolver>& Resolvers() {
    static std::map<std::string, SceneLoader::TemplateResolver> resolvers = [] {
        std::map<std::string, SceneLoader::TemplateResolver> r;
        r["prefab"] = [](const Json& value, std::string& error) -> GameObject* {
            if (!value.is_string()) {
                error = "a prefab reference needs a name, found " + value.dump();
                return nullptr;
            }
            const std::string name = value.get<std::string>();
            // IsSafePath accepts subfolders, so the slash is refused separately to keep prefab
            // names directly in the prefabs folder.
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

// A key read by MakeObject or its helpers must also stand here, or files using it fail with an
// unknown key error.
const std::vector<std::string> kObjectKeys = {"id",       "name",  "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "template"};

// Links a created component to its JSON until LoadFields. The pointer refers into the document
// given to LoadObjects, which must stay alive and unchanged until then; the name is copied because
// the context has moved on to other objects by that time.
struct PendingComponent {
    Component* component;
    const Json* json;
    std::string objectName;
};

// State of one LoadObjects call. Ids therefore belong to a single file, and a nested template load
// cannot see or disturb those of the outer file.
struct Loader {
    LoadContext context;
    bool asTemplates;
    std::vector<GameObject*> created;  // every object made, for clean-up on failure
    std::vector<PendingComponent> pending;
    // Roots built straight into the running scene stay inactive until every field has loaded,
    // so that Awake and OnEnable see their data; second: whether the file wants the root active.
    std::vector<std::pair<GameObject*, bool>> heldRoots;

    // Creates one entry and, through MakeChildren, everything below it, depth first. Null means no
    // object was made and the error is recorded; the entry's components and children are then not
    // looked at. Other errors let the work continue, so that more of them show up in one run.
    GameObject* MakeObject(const Json& entry, Transform* parent) {
        if (!entry.is_object()) {
            context.object.clear();
            context.Error(std::string("an object entry must be an object, found ") + JsonTypeName(entry));
            return nullptr;
        }
        // CopyTemplate receives this by reference and may replace it, so later steps must use
        // `name` and not call NameOf again.
        std::string name = NameOf(entry);
        context.object = name;
        context.fieldPath.clear();
        ReportUnknownFields(entry, kObjectKeys, context, "object key");
        if (const auto found = entry.find("name"); found != entry.end() && !found->is_string()) {
            context.fieldPath = {"name"};
            context.Error(std::string("a name must be a string, found ") + JsonTypeName(*found));
        }

        const bool fromTemplate = entry.contains("template");
        std::size_t held = kNotHeld;
        GameObject* object = fromTemplate ? CopyTemplate(entry, parent, name) : NewObject(name, parent, held);
        if (!object) return nullptr;
        created.push_back(object);
        RegisterId(entry, object);
        bool active = true;
        LoadObjectKeys(entry, *object, active);
        if (const auto list = entry.find("components"); list != entry.end())
            AddComponents(*list, *object, fromTemplate, name);
        if (const auto children = entry.find("children"); children != entry.end()) {
            MakeChildren(*children, object->transform());
            // The children have put their own names into the context, so this object's name is
            // restored.
            context.object = name;
        }
        // The flag is applied after components and children are in place. A held root is inactive
        // already, so its wish is also noted for LoadObjects to carry out.
        if (!active) object->SetActive(false);
        if (held != kNotHeld) heldRoots[held].second = active;
        return object;
    }

    // Index 0 is a valid place in heldRoots, so the largest size_t stands for "none".
    static constexpr std::size_t kNotHeld = static_cast<std::size_t>(-1);

    // Errors name the object by its name, else its id; either may be of the wrong type, which
    // is reported where it is read.
    static std::string NameOf(const Json& entry) {
        // The result also becomes the name of a new object. {"id": "b"} gives "b", but {"name": 5,
        // "id": "b"} gives "GameObject": a name of the wrong type does not fall back to the id.
        const auto name = entry.find("name");
        if (name != entry.end()) return name->is_string() ? name->get<std::string>() : "GameObject";
        const auto id = entry.find("id");
        return id != entry.end() && id->is_string() ? id->get<std::string>() : "GameObject";
    }

    // A copy of the template the entry names, renamed when the entry gives a name.
    GameObject* CopyTemplate(const Json& entry, Transform* parent, std::string& name) {
        // Stays empty when the value does not have the shape of a reference at all; the general
        // message is used in that case, and the resolver's own text otherwise.
        std::string error;
        const Json& reference = entry["template"];
        GameObject* source = SceneLoader::IsTemplateReference(reference)
                                 ? SceneLoader::ResolveTemplate(reference, error)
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
        // glm::quat takes w first, so this is the identity rotation.
        GameObject* object = World::Instantiate(source, {}, glm::quat(1, 0, 0, 0), parent);
        // Without a "name" key the template's name wins, even over the id: {"id": "t1",
        // "template": {"prefab": "Goblin"}} makes an object named after the template, while "t1"
        // serves only for references.
        if (!entry.contains("name")) name = source->name;
        object->name = name;
        return object;
    }

    // `held` is set to the root's place in heldRoots when it is held inactive.
    GameObject* NewObject(const std::string& name, Transform* parent, std::size_t& held) {
        // A child follows its parent, and a template root needs no holding; only a root in the
        // running scene is switched off and recorded, with `true` as the default until the
        // "active" key has been read.
        GameObject* object = asTemplates ? World::CreateTemplate(name) : World::CreateGameObject(name);
        if (parent) {
            object->transform()->SetParent(parent, false);
        } else if (!asTemplates) {
            object->SetActive(false);
            held = heldRoots.size();
            heldRoots.emplace_back(object, true);
        }
        return object;
    }

    // emplace keeps the first object when an id repeats, and the repeat is reported. Registration
    // happens before the fields load, which is what lets ResolveObjectReference find the id.
    void RegisterId(const Json& entry, GameObject* object) {
        const auto id = entry.find("id");
        if (id == entry.end()) return;
        context.fieldPath = {"id"};
        if (!id->is_string())
            context.Error(std::string("an id must be a string, found ") + JsonTypeName(*id));
        else if (!context.ids.emplace(id->get<std::string>(), object).second)
            context.Error("id '" + id->get<std::string>() + "' is used twice");
        context.fieldPath.clear();
    }

    // Layer, transform and the active flag.
    void LoadObjectKeys(const Json& entry, GameObject& object, bool& active) {
        // The target's type selects the FieldTraits. A missing key leaves the target alone, so a
        // copy keeps its template's value and a new object its default.
        auto field = [&](const char* key, auto& target) {
            const auto found = entry.find(key);
            if (found == entry.end()) return;
            context.fieldPath = {key};
            FieldTraits<std::decay_t<decltype(target)>>::Load(target, *found, context);
            context.fieldPath.clear();
        };
        field("layer", object.layer);
        // Checked after loading because the traits only ensure that the number fits the field's
        // type. A layer of 32 is reported and set to 0, so the object never carries a value out of
        // range.
        if (object.layer < 0 || object.layer > 31) {
            context.fieldPath = {"layer"};
            context.Error("layer must be between 0 and 31");
            context.fieldPath.clear();
            object.layer = 0;
        }
        Transform* t = object.transform();
        field("position", t->localPosition);
        field("rotation", t->localRotation);
        field("scale", t->localScale);
        // Goes into the caller's variable, not the object, since MakeObject decides when to apply
        // it.
        field("active", active);
    }

    // Components are created now and their fields loaded once every object of the file exists,
    // so that "@id" references may point forwards. On a copy of a template, a type the copy
    // already has names that component instead of adding a second.
    void AddComponents(const Json& list, GameObject& object, bool fromTemplate, const std::string& name) {
        if (!list.is_array()) {
            context.fieldPath = {"components"};
            context.Error("expected a list of components");
            context.fieldPath.clear();
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            // For the third entry this makes errors read components[2].
            context.fieldPath = {"components", "[" + std::to_string(i) + "]"};
            const auto typeField = c.find("type");  // end() for anything but an object
            if (typeField == c.end() || !typeField->is_string()) {
                context.Error("a component needs a \"type\" name");
                continue;
            }
            const std::string type = typeField->get<std::string>();
            // The transform already exists on the object and takes its values from the object's
            // own keys.
            if (type == "Transform") {
                context.Error("set position, rotation and scale on the object, not as a Transform component");
                continue;
            }
            // The search runs anew for each entry, so on a copy two entries of one type both
            // address the same component, and the later one overrides fields they share. On an
            // object without a template, each entry adds a component.
            if (fromTemplate) {
                auto& own = object.components();
                auto it = std::find_if(own.begin(), own.end(),
                                       [&](const auto& existing) { return existing->TypeName() == type; });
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
            // The object takes ownership; `pending` keeps only the raw pointer, which must remain
            // valid until LoadFields has run.
            pending.push_back({object.AddComponent(std::move(component)), &c, name});
        }
        context.fieldPath.clear();
    }

    void MakeChildren(const Json& children, Transform* parent) {
        if (!children.is_array()) {
            context.fieldPath = {"children"};
            context.Error("expected a list of objects");
            context.fieldPath.clear();
            return;
        }
        // A null result needs no handling: its error is recorded, and the remaining siblings are
        // still built.
        for (const Json& child : children) MakeObject(child, parent);
    }

    // Must run after every root has been made, because a field may refer to an object further down
    // the file. Entries are handled in the order in which they were queued.
    void LoadFields() {
        for (const PendingComponent& p : pending) {
            context.object = p.objectName;
            context.component = p.component->TypeName();
            context.fieldPath.clear();
            // "type" selects the component and is not one of its fields, so it is added by hand to
            // the accepted names.
            std::vector<std::string> names{"type"};
            FieldOp namesOp{FieldOp::Kind::Names};
            namesOp.names = &names;
            p.component->ForEachField(namesOp);
            // Loading looks fields up by name and passes over missing ones, so without this check
            // a misspelt field would silently keep its default.
            for (const auto& [key, value] : p.json->items())
                if (std::find(names.begin(), names.end(), key) == names.end())
                    context.Error(std::string("unknown field '") + key + "'");
            FieldOp op{FieldOp::Kind::Load};
            op.input = p.json;
            op.context = &context;
            p.component->ForEachField(op);
            // Error adds the component whenever it is set, so it is cleared to keep it out of
            // messages about anything else.
            context.component.clear();
        }
    }
};

}  // namespace

void SceneLoader::RegisterTemplateResolver(const std::string& key, TemplateResolver resolver) {
    // An existing resolver under the same key is replaced, including the built-in one.
    Resolvers()[key] = std::move(resolver);
}

// Tests the shape only: exactly one key, and a registered one. {"prefab": 5} passes here and is
// rejected by the resolver, while {"prefab": "A", "name": "B"} does not count as a reference.
bool SceneLoader::IsTemplateReference(const Json& value) {
    if (!value.is_object() || value.size() != 1) return false;
    return Resolvers().count(value.begin().key()) > 0;
}

GameObject* SceneLoader::ResolveTemplate(const Json& value, std::string& error) {
    // Callers need not have asked IsTemplateReference first, and begin() must not be read on an
    // empty object, so the shape is tested again.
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

// All or nothing: either `ok` is set and `roots` holds the finished objects, or `roots` is empty
// and `error` has one line or more.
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
        // An unknown key does not stop the load here; the objects are still read so that their
        // errors appear in the same report, but the result fails.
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
    // Activation waits until the error check has passed, so no held root becomes active in a load
    // that fails, and references between roots are filled in before the first one wakes.
    for (auto [root, active] : loader.heldRoots)
        if (active) root->SetActive(true);
    result.ok = true;
    return result;
}

}  // namespace td::engine
