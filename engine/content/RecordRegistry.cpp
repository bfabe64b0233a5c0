/*
 * Keeps two maps for record types, type to name and name to resource kind, and updates them
 * together.
 */
#include "engine/content/RecordRegistry.h"

#include <spdlog/spdlog.h>

namespace engine {

void RecordRegistry::Add(std::string typeName, const ResourceKind* kind) {
    if (const auto it = byName.find(typeName); it != byName.end() && it->second != kind) {
        spdlog::warn("record type name '{}' registered twice; the later type wins", typeName);
        // Otherwise the displaced type would still answer to a name that now belongs to another
        // kind.
        names.erase(it->second->type);
    }
    // Copies the name first, because the next line moves it away.
    names[kind->type] = typeName;
    byName[std::move(typeName)] = kind;
}

const std::string* RecordRegistry::NameOf(std::type_index type) const {
    const auto it = names.find(type);
    return it == names.end() ? nullptr : &it->second;
}

const ResourceKind* RecordRegistry::KindNamed(std::string_view typeName) const {
    const auto it = byName.find(typeName);
    return it == byName.end() ? nullptr : it->second;
}

}  // namespace engine
