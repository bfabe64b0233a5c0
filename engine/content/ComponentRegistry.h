#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/ComponentType.h"
#include "engine/content/RecordRegistry.h"
#include "engine/content/ResourceKind.h"
#include "engine/core/Component.h"

namespace engine {

// The component and record types content files may name. Game code fills one at start-up and
// hands it to its ContentLibrary; there is no global registry.
// Content builds components with their default constructor before they join an object, and keeps
// one default instance per type to check references at load time: constructors and destructors
// must not reach the object or the world (that work belongs in Awake and OnDestroy).
class ComponentRegistry {
public:
    // T's serialized fields come from T::Describe when it has one; otherwise it has none.
    template <class T>
    void Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>,
                      "Register is for components; use RegisterRecord for records");
        static_assert(std::is_default_constructible_v<T>,
                      "content creates components with their default constructor");
        Add(ComponentType::Of<T>(std::move(typeName)));
    }
    template <class T>
    void RegisterRecord(std::string typeName) {
        records.Register<T>(std::move(typeName));
    }

    // A resource kind stored as JSON with a top-level key of its own ({"material": ...}); prefab
    // loading and validation leave documents it claims to it.
    void RegisterJsonKind(const ResourceKind& kind) { jsonKinds.push_back(&kind); }
    const std::vector<const ResourceKind*>& JsonKinds() const { return jsonKinds; }

    std::unique_ptr<Component> Create(std::string_view typeName) const;
    std::shared_ptr<const ComponentType> Find(std::string_view typeName) const;
    const std::string* NameOf(std::type_index type) const;
    const RecordRegistry& Records() const { return records; }

private:
    void Add(std::shared_ptr<const ComponentType> type);

    std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> byName;
    std::map<std::type_index, std::string> names;
    RecordRegistry records;
    std::vector<const ResourceKind*> jsonKinds;
};

}  // namespace engine
