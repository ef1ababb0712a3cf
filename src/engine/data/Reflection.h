#pragma once

// Field reflection. Each component or data record lists its data fields once:
//
//   void Path::Fields(FieldList<Path>& f) { f.Add("waypointTList", &Path::waypointTList); ... }
//
// (defined in the .cpp, next to the type). That list drives JSON loading, reference remapping on
// copy and debug dumps. Supported field types: bool, integers, float, double, std::string,
// enumerations (as a number or, with EnumNames, a name), glm vectors and quaternions (Euler
// degrees in JSON), Color, std::vector of any of these, Ref<T> and records with their own Fields.

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"

namespace td::engine {

using Json = nlohmann::json;

class GameObject;
class Transform;
class Component;

// Name data files use for a component type; set by TD_REGISTER_COMPONENT.
template <class T>
struct ComponentName {
    // Empty means unregistered; the missing-component error then says "matching" in place of a
    // name.
    static inline const char* value = "";
};

// Where a load happens; every error names the file, the object and the field.
struct LoadContext {
    std::string file;
    std::string object;
    std::string component;  // type name while a component's fields load
    // Works as a stack: each push while loading a field or list element is matched by a pop, so
    // Error can name the spot being loaded at that moment.
    std::vector<std::string> fieldPath;
    std::vector<std::string> errors;
    // Objects of the file by their "id".
    std::unordered_map<std::string, GameObject*> ids;

    void Error(const std::string& message);
    std::string FieldPathText() const;
};

// Original object (by slot) → its copy, filled by Instantiate.
using RefRemap = std::unordered_map<std::uint32_t, Object*>;

struct FieldOp {
    enum class Kind { Load, Remap, Dump, Names };
    Kind kind;
    const Json* input = nullptr;                // Load: the JSON object holding the fields
    LoadContext* context = nullptr;             // Load
    const RefRemap* remap = nullptr;            // Remap
    Json* output = nullptr;                     // Dump
    std::vector<std::string>* names = nullptr;  // Names
};

// Enumerations may be written by name in data files when they specialise this with a list of
// names in value order starting at 0.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    // Zero switches off both name lookup and range checking, so such an enumeration loads from any
    // integer and dumps as a number.
    static constexpr int count = 0;
};

#define TD_ENUM_NAMES(Enum, ...)                                                     \
    template <>                                                                      \
    struct td::engine::EnumNames<Enum> {                                             \
        static constexpr const char* list[] = {__VA_ARGS__};                         \
        static constexpr const char* const* names = list;                            \
        static constexpr int count = static_cast<int>(sizeof(list) / sizeof(*list)); \
    }

// Ref targets are resolved without needing the target types complete in this header.
GameObject* ResolveObjectReference(const Json& value, LoadContext& context);
Transform* TransformOf(GameObject* object);
Component* FindComponent(GameObject* object, bool (*matches)(Component*));
const std::string& ObjectName(const GameObject* object);
std::string DescribeReference(const Object* target);

// Left without a body, so listing a field of an unsupported type fails to compile instead of being
// skipped at run time.
template <class M, class Enable = void>
struct FieldTraits;

template <class C>
class FieldList;

template <class C>
const FieldList<C>& FieldTable();

template <class C>
concept HasFields = requires(FieldList<C>& list) {
    C::Fields(list);
};

template <class C>
void ApplyFields(C* object, FieldOp& op);

template <class C>
class FieldList {
  public:
    struct Entry {
        // Only the pointer is kept, and the table lives until the program ends, so names should be
        // string literals.
        const char* name;
        // Hides the member's type, so fields of different types can share one vector.
        std::function<void(C*, FieldOp&)> body;
    };

    template <class M>
    void Add(const char* name, M C::*member) {
        entries_.push_back(
            {name, [member, name](C* object, FieldOp& op) { ApplyField(object->*member, name, op); }});
    }
    // The fields of a base record first, so a derived record lists only its own:
    //   void Effect::Fields(FieldList<Effect>& f) { f.Include<TDItem>(); f.Add("duration", ...); }
    template <class Base>
    requires std::is_base_of_v<Base, C>
    void Include() {
        for (const auto& entry : FieldTable<Base>().entries())
            entries_.push_back({entry.name, [body = entry.body](C* object, FieldOp& op) {
                                    body(static_cast<Base*>(object), op);
                                }});
    }
    const std::vector<Entry>& entries() const { return entries_; }

    template <class M>
    static void ApplyField(M& value, const char* name, FieldOp& op) {
        switch (op.kind) {
            case FieldOp::Kind::Load: {
                auto it = op.input->find(name);
                if (it == op.input->end()) return;
                op.context->fieldPath.emplace_back(name);
                FieldTraits<M>::Load(value, *it, *op.context);
                op.context->fieldPath.pop_back();
                return;
            }
            case FieldOp::Kind::Remap:
                FieldTraits<M>::Remap(value, *op.remap);
                return;
            case FieldOp::Kind::Dump:
                (*op.output)[name] = FieldTraits<M>::Dump(value);
                return;
            case FieldOp::Kind::Names:
                op.names->emplace_back(name);
                return;
        }
    }

  private:
    std::vector<Entry> entries_;
};

template <class C>
const FieldList<C>& FieldTable() {
    // Built on first use; initialisation of a function-local static is thread-safe, and the table
    // is const afterwards.
    static const FieldList<C> table = [] {
        FieldList<C> list;
        C::Fields(list);
        return list;
    }();
    return table;
}

template <class C>
void ApplyFields(C* object, FieldOp& op) {
    // Runs in the order the fields were added, for all four kinds of operation.
    for (const auto& entry : FieldTable<C>().entries()) entry.body(object, op);
}

// Loads the fields of a record from a JSON object, reporting unknown names.
template <class C>
void LoadRecord(C& record, const Json& json, LoadContext& context);

const char* JsonTypeName(const Json& value);

// A JSON number as an integer of the field's type: a whole number inside the type's range, or
// nullopt after reporting why not. Whole floating numbers (3.0) count; casting a value outside
// the range would be undefined, so it is refused instead.
template <class I>
std::optional<I> WholeNumberIn(const Json& json, LoadContext& context) {
    constexpr I lowest = std::numeric_limits<I>::min();
    constexpr I highest = std::numeric_limits<I>::max();
    bool inRange = false;
    if (json.is_number_unsigned()) {
        inRange = json.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest);
    } else if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if constexpr (std::is_signed_v<I>)
            inRange = v >= static_cast<std::int64_t>(lowest) && v <= static_cast<std::int64_t>(highest);
        else
            inRange = v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(highest);
    } else {
        const double d = json.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) {
            context.Error("expected a whole number, found " + json.dump());
            return std::nullopt;
        }
        // highest + 1 is a power of two, so exact as a double even where highest is not.
        inRange = d >= static_cast<double>(lowest) && d < static_cast<double>(highest) + 1.0;
        if (inRange) return static_cast<I>(d);
    }
    if (!inRange) {
        context.Error("value " + json.dump() + " is out of range (" + std::to_string(lowest) + " to " +
                      std::to_string(highest) + ")");
        return std::nullopt;
    }
    return json.get<I>();
}

// A JSON number that the field's floating type can hold; beyond it (1e300 in a float) it is
// reported instead of becoming infinite.
template <class F>
std::optional<F> FiniteNumberIn(const Json& json, LoadContext& context) {
    const double d = json.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
        context.Error("value " + json.dump() + " is too large");
        return std::nullopt;
    }
    return static_cast<F>(d);
}

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void Load(M& value, const Json& json, LoadContext& context) {
        if (!json.is_number()) {
            context.Error(std::string("expected a number, found ") + JsonTypeName(json));
            return;
        }
        std::optional<M> loaded;
        if constexpr (std::is_integral_v<M>)
            loaded = WholeNumberIn<M>(json, context);
        else
            loaded = FiniteNumberIn<M>(json, context);
        if (loaded) value = *loaded;
    }
    static void Remap(M&, const RefRemap&) {}
    static Json Dump(const M& value) { return value; }
};

template <>
struct FieldTraits<bool> {
    static void Load(bool& value, const Json& json, LoadContext& context) {
        if (json.is_boolean())
            value = json.get<bool>();
        else if (json.is_number_integer() && (json.get<std::int64_t>() == 0 || json.get<std::int64_t>() == 1))
            value = json.get<std::int64_t>() == 1;
        else
            context.Error(std::string("expected true or false, found ") + JsonTypeName(json));
    }
    static void Remap(bool&, const RefRemap&) {}
    static Json Dump(bool value) { return value; }
};

template <>
struct FieldTraits<std::string> {
    static void Load(std::string& value, const Json& json, LoadContext& context) {
        if (json.is_string())
            value = json.get<std::string>();
        else if (json.is_null())
            value.clear();
        else
            context.Error(std::string("expected a string, found ") + JsonTypeName(json));
    }
    static void Remap(std::string&, const RefRemap&) {}
    static Json Dump(const std::string& value) { return value; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& value, const Json& json, LoadContext& context) {
        if (json.is_number_integer()) {
            const std::optional<int> v = WholeNumberIn<int>(json, context);
            if (!v) return;
            if (EnumNames<E>::count > 0 && (*v < 0 || *v >= EnumNames<E>::count)) {
                context.Error("value " + std::to_string(*v) + " is out of range");
                return;
            }
            value = static_cast<E>(*v);
            return;
        }
        if (json.is_string() && EnumNames<E>::count > 0) {
            const std::string text = json.get<std::string>();
            for (int i = 0; i < EnumNames<E>::count; ++i) {
                if (text == EnumNames<E>::names[i]) {
                    value = static_cast<E>(i);
                    return;
                }
            }
            context.Error("unknown value \"" + text + "\"");
            return;
        }
        context.Error(std::string("expected an enumeration value, found ") + JsonTypeName(json));
    }
    static void Remap(E&, const RefRemap&) {}
    static Json Dump(E value) {
        int v = static_cast<int>(value);
        if (v >= 0 && v < EnumNames<E>::count) return EnumNames<E>::names[v];
        return v;
    }
};

bool LoadFloats(float* out, int minCount, int maxCount, const Json& json, LoadContext& context);

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Load(V& value, const Json& json, LoadContext& context) {
        // Seeded with the current value so that a component left out keeps it: a colour of (1, 1,
        // 1, 0.5) loaded from [0, 0, 1] becomes (0, 0, 1, 0.5). The copy back happens only on
        // success, so a bad list changes nothing.
        float f[4] = {value[0], N > 1 ? value[1] : 0, N > 2 ? value[2] : 0, N > 3 ? value[3] : 1};
        // A colour may leave out its alpha.
        if (LoadFloats(f, N == 4 ? 3 : N, N, json, context))
            for (int i = 0; i < N; ++i) value[i] = f[i];
    }
    static void Remap(V&, const RefRemap&) {}
    static Json Dump(const V& value) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(value[i]);
        return out;
    }
};

// Rotations are written as Euler angles in degrees (see engine/math).
template <>
struct FieldTraits<glm::quat> {
    static void Load(glm::quat& value, const Json& json, LoadContext& context);
    static void Remap(glm::quat&, const RefRemap&) {}
    static Json Dump(const glm::quat& value);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Load(std::vector<T>& value, const Json& json, LoadContext& context) {
        if (!json.is_array()) {
            context.Error(std::string("expected a list, found ") + JsonTypeName(json));
            return;
        }
        std::vector<T> result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            // Appended piece by piece: "[" + to_string(i) trips a false -Wstringop-overflow in GCC 12.
            std::string step = "[";
            step += std::to_string(i);
            step += ']';
            context.fieldPath.push_back(std::move(step));
            T item{};
            FieldTraits<T>::Load(item, json[i], context);
            result.push_back(std::move(item));
            context.fieldPath.pop_back();
        }
        value = std::move(result);
    }
    static void Remap(std::vector<T>& value, const RefRemap& remap) {
        for (auto& item : value) FieldTraits<T>::Remap(item, remap);
    }
    static Json Dump(const std::vector<T>& value) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(FieldTraits<T>::Dump(item));
        return out;
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static void Load(Ref<T>& value, const Json& json, LoadContext& context) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        GameObject* object = ResolveObjectReference(json, context);
        if (!object) return;  // the resolver reported why
        if constexpr (std::is_same_v<T, GameObject>) {
            value = object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            value = TransformOf(object);
        } else {
            Component* found =
                FindComponent(object, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
            if (!found) {
                const char* wanted = ComponentName<T>::value;
                context.Error("object '" + ObjectName(object) + "' has no " +
                              (*wanted ? wanted : "matching") + " component");
                return;
            }
            value = dynamic_cast<T*>(found);
        }
    }
    static void Remap(Ref<T>& value, const RefRemap& remap) {
        T* target = value.get();
        if (!target) return;
        auto it = remap.find(target->SlotIndex());
        if (it != remap.end()) value = static_cast<T*>(it->second);
    }
    static Json Dump(const Ref<T>& value) { return DescribeReference(value.get()); }
};

// Types derived from Object are shut out, so they can't be embedded by value; fields hold them
// through Ref.
template <class R>
struct FieldTraits<R, std::enable_if_t<HasFields<R> && std::is_class_v<R> && !std::is_base_of_v<Object, R>>> {
    static void Load(R& value, const Json& json, LoadContext& context) { LoadRecord(value, json, context); }
    static void Remap(R& value, const RefRemap& remap) {
        FieldOp op{FieldOp::Kind::Remap};
        op.remap = &remap;
        ApplyFields(&value, op);
    }
    static Json Dump(const R& value) {
        Json out = Json::object();
        FieldOp op{FieldOp::Kind::Dump};
        op.output = &out;
        // The const_cast is needed because entries take a mutable pointer; a Dump operation only
        // reads the members.
        ApplyFields(const_cast<R*>(&value), op);
        return out;
    }
};

void ReportUnknownFields(const Json& json, const std::vector<std::string>& known, LoadContext& context,
                         const char* what);

template <class C>
void LoadRecord(C& record, const Json& json, LoadContext& context) {
    if (!json.is_object()) {
        context.Error(std::string("expected an object, found ") + JsonTypeName(json));
        return;
    }
    // A first pass with Names collects the known fields without touching the record. Unknown keys
    // are reported before loading, but the known fields load all the same, so one run shows both
    // kinds of error.
    std::vector<std::string> names;
    FieldOp namesOp{FieldOp::Kind::Names};
    namesOp.names = &names;
    ApplyFields(&record, namesOp);
    ReportUnknownFields(json, names, context, "field");
    FieldOp op{FieldOp::Kind::Load};
    op.input = &json;
    op.context = &context;
    ApplyFields(&record, op);
}

}  // namespace td::engine
