/*
 * Keeps named values in a vector searched from the front, and loads and dumps them as JSON
 * objects. Set goes through Find, so a name occurs at most once and keeps the place of its first
 * insertion. Loading builds a fresh set and replaces the old one at the end, so names absent from
 * the JSON disappear.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/Reflection.h"

namespace td::engine {

// A small ordered map from property names to values, for material properties. In data files it
// is a JSON object: { "_Rotation": 15, "_Glow": 0.5 }.
template <class T>
class NamedValues {
  public:
    void Set(std::string_view name, const T& value) {
        if (T* existing = Find(name))
            *existing = value;
        else
            entries_.emplace_back(std::string(name), value);
    }
    // The pointer leads into the vector, so a later Set that adds a name can invalidate it.
    T* Find(std::string_view name) {
        for (auto& [key, value] : entries_)
            if (key == name) return &value;
        return nullptr;
    }
    const T* Find(std::string_view name) const { return const_cast<NamedValues*>(this)->Find(name); }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    T Get(std::string_view name, const T& fallback) const {
        const T* found = Find(name);
        return found ? *found : fallback;
    }
    const std::vector<std::pair<std::string, T>>& entries() const { return entries_; }
    // Order counts: the same names and values inserted in a different order compare unequal.
    bool operator==(const NamedValues&) const = default;

  private:
    std::vector<std::pair<std::string, T>> entries_;
};

template <class T>
struct FieldTraits<NamedValues<T>> {
    static void Load(NamedValues<T>& value, const Json& json, LoadContext& context) {
        if (!json.is_object()) {
            context.Error(std::string("expected an object of named values, found ") + JsonTypeName(json));
            return;
        }
        NamedValues<T> result;
        for (const auto& [key, item] : json.items()) {
            context.fieldPath.push_back(key);
            // Starts from the value already held, so whatever the loader leaves untouched keeps
            // its old content.
            T entry = value.Get(key, T{});
            const std::size_t errors = context.errors.size();
            FieldTraits<T>::Load(entry, item, context);
            // An unchanged error count means the item loaded. A failed item is left out, and its
            // old value goes too once result replaces value.
            if (context.errors.size() == errors) result.Set(key, entry);
            context.fieldPath.pop_back();
        }
        value = std::move(result);
    }
    static void Remap(NamedValues<T>&, const RefRemap&) {}
    static Json Dump(const NamedValues<T>& value) {
        Json out = Json::object();
        for (const auto& [key, item] : value.entries()) out[key] = FieldTraits<T>::Dump(item);
        return out;
    }
};

}  // namespace td::engine
