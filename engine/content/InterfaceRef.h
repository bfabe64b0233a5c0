#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

// Reference to a component through an interface it implements (a pure-virtual class that does
// not derive from Object). Reads as empty once the component has been destroyed.
template <class I>
class InterfaceRef {
    static_assert(!std::is_base_of_v<Object, I>,
                  "InterfaceRef is for interfaces; use Handle<T> for components");

public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    // Empty unless `component` implements I.
    explicit InterfaceRef(Component* component) { Reset(component); }

    void Reset(Component* component = nullptr) {
        target = component ? dynamic_cast<I*>(component) : nullptr;
        handle.Reset(target ? component : nullptr);
    }

    // The first component on `object` that implements I (components being destroyed skipped).
    static InterfaceRef FirstOn(const GameObject& object) {
        for (const auto& component : object.Components()) {
            if (!component->IsDestroying() && dynamic_cast<I*>(component.get())) {
                return InterfaceRef(component.get());
            }
        }
        return {};
    }

    I* Get() const { return handle ? target : nullptr; }
    I* operator->() const { return Get(); }
    I& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Component* GetComponent() const { return handle.Get(); }

    friend bool operator==(const InterfaceRef& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.Get() == b.Get(); }

private:
    Handle<Component> handle;
    I* target = nullptr;
};

}  // namespace engine
