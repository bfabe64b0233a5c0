#pragma once

#include <map>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/content/ResourceKind.h"
#include "engine/content/ResourceTraits.h"

namespace engine {

// Names of the plain record types that content files may hold ({"record": "GateSettings"}).
class RecordRegistry {
public:
    template <class T>
    requires RecordType<T>
    void Register(std::string typeName) { Add(std::move(typeName), &ResourceTraits<T>::Kind()); }

    const std::string* NameOf(std::type_index type) const;
    // How to load files of the record type with that name; null when unknown.
    const ResourceKind* KindNamed(std::string_view typeName) const;

private:
    void Add(std::string typeName, const ResourceKind* kind);

    std::map<std::string, const ResourceKind*, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};

}  // namespace engine
