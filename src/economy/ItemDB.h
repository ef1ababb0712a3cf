#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td {

namespace item_db {

// A list entry is either a record held by value (effects, abilities, perks) or a reference to a
// unit template (towers, creeps). These give uniform access to the item behind an entry.
template <class Entry>
auto* ItemOf(Entry& entry) {
    if constexpr (requires { entry.get(); })
        return entry.get();
    else
        return &entry;
}
template <class Entry>
bool IsMissing(const Entry& entry) {
    if constexpr (requires { entry.get(); })
        return entry.get() == nullptr;
    else
        return false;
}
template <class Item>
const std::string& DisplayName(const Item& item) {
    if constexpr (requires { item.unitName; })
        return item.unitName;
    else
        return item.name;
}

}  // namespace item_db

// One database of the game: a component on a template object stored in the game's data at
// Derived::kResourcePath, holding one ordered list of items. Loaded on first use and kept for the
// rest of the process; shared by every level and never changed by play (except that GetList
// with verify drops missing entries).
//
// Derived provides: static constexpr const char* kResourcePath; std::vector<Entry>& Items();
template <class Derived, class Entry>
class ItemDB : public engine::ComponentT<Derived> {
  public:
    using Item = std::remove_pointer_t<decltype(item_db::ItemOf(std::declval<Entry&>()))>;

    static inline engine::Ref<Derived> instance;
    static inline std::vector<std::string> label;

    static Derived* LoadDB() {
        engine::GameObject* object = engine::Resources::Load(Derived::kResourcePath);
        Derived* db = object ? object->GetComponent<Derived>() : nullptr;
        if (object && !db)
            engine::Log::Error(std::string("ECONOMY: ") + Derived::kResourcePath + " holds no " +
                               engine::ComponentName<Derived>::value + " component");
        return db;
    }
    // The loaded database, loading it first if needed. Null when the game's data lacks it (the
    // lookups then find nothing).
    static Derived* Init() {
        if (!instance && !loadFailed) {
            instance = LoadDB();
            loadFailed = !instance;  // reported once; a broken install then finds nothing
            if (instance) UpdateLabel();
        }
        return instance.get();
    }
    static Derived* GetDB() { return Init(); }

    // The list itself, empty without a database. With verify, missing entries are dropped first,
    // keeping the order.
    static const std::vector<Entry>& GetList(bool verify = false) {
        static const std::vector<Entry> none;
        Derived* db = Init();
        if (!db) return none;
        std::vector<Entry>& list = db->Items();
        if (verify) std::erase_if(list, [](const Entry& e) { return item_db::IsMissing(e); });
        return list;
    }
    static Item* GetItem(int index) {
        Derived* db = Init();
        if (!db || index < 0 || index >= static_cast<int>(db->Items().size())) return nullptr;
        return item_db::ItemOf(db->Items()[index]);
    }
    static std::vector<int> GetPrefabIDList() {
        std::vector<int> ids;
        for (const Entry& entry : GetList())
            ids.push_back(item_db::IsMissing(entry) ? -1 : PrefabIDOf(entry));
        return ids;
    }
    // First match wins, so a duplicated prefabID resolves to the earlier entry.
    static Item* GetPrefab(int pID) {
        const int index = GetPrefabIndex(pID);
        return index < 0 ? nullptr : GetItem(index);
    }
    static int GetPrefabIndex(int pID) {
        const std::vector<Entry>& list = GetList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!item_db::IsMissing(list[i]) && PrefabIDOf(list[i]) == pID) return static_cast<int>(i);
        return -1;
    }
    static int GetPrefabIndex(const Item* item) { return item ? GetPrefabIndex(item->prefabID) : -1; }

    static void UpdateLabel() {
        // Loading labels a fresh database itself: load first, so the labels are made once.
        const std::vector<Entry>& list = GetList();
        label.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Item* item = item_db::ItemOf(list[i]);
            label.push_back(std::to_string(i) + " - " +
                            (item ? item_db::DisplayName(*item) : std::string("none")));
        }
    }

    static void ResetInstance() {
        instance.reset();
        loadFailed = false;
        label.clear();
    }

  private:
    static int PrefabIDOf(const Entry& entry) { return item_db::ItemOf(entry)->prefabID; }

    static inline bool loadFailed = false;
};

}  // namespace td
