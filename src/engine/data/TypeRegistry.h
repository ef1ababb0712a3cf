#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace td::engine {

// Component types by the name data files use for them.
class TypeRegistry {
  public:
    using Factory = std::unique_ptr<Component> (*)();

    static void Register(const char* name, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        ComponentName<T>::value = name;
        TypeRegistry::Register(name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
};

}  // namespace td::engine

// Place once in the type's .cpp, at namespace scope.
#define TD_REGISTER_COMPONENT(Type)                                                 \
    static const ::td::engine::ComponentRegistration<Type> td_registration_##Type { \
#Type                                                                       \
    }
