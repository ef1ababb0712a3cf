/*
 * Holds the non-template half of field loading: error messages with their place, lookup of "@id"
 * and template references, and number lists for vectors and rotations. The field traits call in
 * with a LoadContext, whose object, component and fieldPath must describe the current position
 * before anything fails. Nothing throws for bad data here: a problem is appended to the context's
 * error list, the caller gets null or false, and loading goes on so that one run can report
 * several mistakes.
 */
#include "engine/data/Reflection.h"

#include <algorithm>

#include "engine/data/SceneLoader.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

// Builds the place from the outside in and skips what is empty. With file "a.json", object
// "Tower", component "Path" and path {"points", "[2]"} the prefix is: a.json: object 'Tower', Path
// field 'points[2]'.
void LoadContext::Error(const std::string& message) {
    std::string where = file.empty() ? std::string("<data>") : file;
    if (!object.empty()) where += ": object '" + object + "'";
    if (!component.empty()) where += ", " + component;
    if (!fieldPath.empty()) where += (component.empty() ? ", field '" : " field '") + FieldPathText() + "'";
    errors.push_back(where + ": " + message);
}

std::string LoadContext::FieldPathText() const {
    std::string out;
    for (const auto& part : fieldPath) {
        // List steps such as "[2]" attach without a dot: {"points", "[2]", "x"} gives points[2].x.
        // Parts must not be empty, since front() reads their first character.
        if (!out.empty() && part.front() != '[') out += '.';
        out += part;
    }
    return out;
}

const char* JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// An "@id" is found only if its object is already registered in context.ids, so forward references
// need every object made first.
GameObject* ResolveObjectReference(const Json& value, LoadContext& context) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() < 2 || text[0] != '@') {
            context.Error("expected a reference \"@id\", found \"" + text + "\"");
            return nullptr;
        }
        auto it = context.ids.find(text.substr(1));
        if (it == context.ids.end()) {
            context.Error("no object with id '" + text.substr(1) + "' in this file");
            return nullptr;
        }
        return it->second;
    }
    if (SceneLoader::IsTemplateReference(value)) {
        std::string error;
        GameObject* found = SceneLoader::ResolveTemplate(value, error);
        if (!found) context.Error(error);
        return found;
    }
    context.Error(std::string("expected a reference (\"@id\" or a template), found ") + JsonTypeName(value));
    return nullptr;
}

Transform* TransformOf(GameObject* object) {
    return object ? object->transform() : nullptr;
}

// Returns the first match in component order. The test is a plain function pointer, so the Ref
// template can do its dynamic_cast where the wanted type is known.
Component* FindComponent(GameObject* object, bool (*matches)(Component*)) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

const std::string& ObjectName(const GameObject* object) {
    // Static because a reference is returned, which must outlive the call.
    static const std::string none = "<none>";
    return object ? object->name : none;
}

// Writes object names, whereas loading looks up ids, so this text is a description and not a
// reference to load back.
std::string DescribeReference(const Object* target) {
    if (!target) return "";
    if (auto* object = dynamic_cast<const GameObject*>(target)) return "@" + object->name;
    if (auto* component = dynamic_cast<const Component*>(target))
        return "@" + ObjectName(component->gameObject()) + "/" + component->TypeName();
    return "@?";
}

// The caller's array needs room for maxCount floats; a shorter list leaves the tail as it was.
// Elements before a bad one are already written when this returns false, so callers pass a scratch
// array and copy it only on success.
bool LoadFloats(float* out, int minCount, int maxCount, const Json& json, LoadContext& context) {
    if (!json.is_array() || static_cast<int>(json.size()) < minCount ||
        static_cast<int>(json.size()) > maxCount) {
        context.Error("expected a list of " +
                      (minCount == maxCount ? std::to_string(minCount)
                                            : std::to_string(minCount) + " or " + std::to_string(maxCount)) +
                      " numbers, found " + json.dump());
        return false;
    }
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_number()) {
            context.Error("expected a list of numbers, found " + json.dump());
            return false;
        }
        const std::optional<float> value = FiniteNumberIn<float>(json[i], context);
        // FiniteNumberIn has already reported the reason.
        if (!value) return false;
        out[i] = *value;
    }
    return true;
}

void FieldTraits<glm::quat>::Load(glm::quat& value, const Json& json, LoadContext& context) {
    float e[3] = {0, 0, 0};
    if (LoadFloats(e, 3, 3, json, context)) value = Euler(e[0], e[1], e[2]);
}

Json FieldTraits<glm::quat>::Dump(const glm::quat& value) {
    glm::vec3 e = EulerAngles(value);
    return Json::array({e.x, e.y, e.z});
}

// The word in `what` completes the message, as in "unknown object key 'nam'".
void ReportUnknownFields(const Json& json, const std::vector<std::string>& known, LoadContext& context,
                         const char* what) {
    for (const auto& [key, value] : json.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            context.Error(std::string("unknown ") + what + " '" + key + "'");
    }
}

}  // namespace td::engine
