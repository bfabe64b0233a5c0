/*
 * Keeps two maps, name to type and type to name, with lookups that return null for what was not
 * registered.
 */
#include "engine/content/ComponentRegistry.h"

#include <spdlog/spdlog.h>

namespace engine {

void ComponentRegistry::Add(std::shared_ptr<const ComponentType> type) {
    if (const auto it = byName.find(type->Name()); it != byName.end()) {
        spdlog::warn("component type name '{}' registered twice; the later type wins", type->Name());
        // Otherwise NameOf would still give the replaced class a name that now creates another.
        names.erase(it->second->Type());
    }
    // Done before the move below empties type. A class registered under two names reports the
    // later one.
    names[type->Type()] = type->Name();
    byName[type->Name()] = std::move(type);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    const auto type = Find(typeName);
    return type ? type->Create() : nullptr;
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view typeName) const {
    const auto it = byName.find(typeName);
    return it == byName.end() ? nullptr : it->second;
}

const std::string* ComponentRegistry::NameOf(std::type_index type) const {
    const auto it = names.find(type);
    return it == names.end() ? nullptr : &it->second;
}

}  // namespace engine
