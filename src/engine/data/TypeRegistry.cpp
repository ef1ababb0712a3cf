/*
 * Keeps a map from component name to factory function; the registration objects fill it, and
 * lookups read it without creating anything until Create calls the factory found.
 */
#include "engine/data/TypeRegistry.h"

#include <algorithm>
#include <map>

namespace td::engine {
namespace {
std::map<std::string, TypeRegistry::Factory, std::less<>>& Factories() {
    // Built on first use, so registrations running during static initialization in other source
    // files find it ready.
    static std::map<std::string, TypeRegistry::Factory, std::less<>> factories;
    return factories;
}
}  // namespace

void TypeRegistry::Register(const char* name, Factory factory) {
    Factories()[name] = factory;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool TypeRegistry::Has(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : Factories()) out.push_back(name);
    return out;
}

}  // namespace td::engine
