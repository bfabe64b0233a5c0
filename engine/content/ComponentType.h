#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// A component type known to content: its registered name, how to make one, and how to decode
// its fields from a document.
class ComponentType {
public:
    using ComponentPatch = std::function<void(Component&)>;
    using Creator = std::unique_ptr<Component> (*)();
    using SelfCast = void* (*)(Component&);
    using Decoder = bool (*)(const nlohmann::json& object, DecodeContext& ctx, std::string_view typeName,
                             std::vector<ComponentPatch>& patches);

    ComponentType(std::string name, std::type_index type, Creator creator, SelfCast selfCast,
                  Decoder decoder);

    template <class T>
    static std::shared_ptr<const ComponentType> Of(std::string name) {
        return std::make_shared<const ComponentType>(
            std::move(name), std::type_index(typeid(T)),
            []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
            [](Component& c) -> void* { return static_cast<T*>(&c); },
            [](const nlohmann::json& object, DecodeContext& ctx, std::string_view typeName,
               std::vector<ComponentPatch>& patches) {
                std::vector<Patch<T>> fields;
                const bool ok = engine::DecodeFields<T>(object, ctx, typeName, {"type", "enabled"}, fields);
                for (auto& field : fields) {
                    patches.push_back(
                        [field = std::move(field)](Component& c) { field(static_cast<T&>(c)); });
                }
                return ok;
            });
    }

    const std::string& Name() const { return name; }
    std::type_index Type() const { return type; }
    std::unique_ptr<Component> Create() const { return creator(); }
    // The component as its own type: where the field addresses of its schema start.
    void* Self(Component& component) const { return selfCast(component); }
    // Decodes the field keys of a component object ("type" and "enabled" are the caller's).
    bool DecodeFields(const nlohmann::json& object, DecodeContext& ctx,
                      std::vector<ComponentPatch>& patches) const {
        return decoder(object, ctx, name, patches);
    }
    // A default-constructed instance, made on first use, to check at load time what a
    // reference to an object carrying this component can point at.
    const Component& Sample() const;

private:
    std::string name;
    std::type_index type;
    Creator creator;
    SelfCast selfCast;
    Decoder decoder;
    mutable std::unique_ptr<Component> sample;
};

}  // namespace engine
