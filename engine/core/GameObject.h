#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class World;

// A node of the scene tree. It owns its components and its children; the world owns the roots.
// Create objects through World::CreateObject or World::Instantiate, never directly.
class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& GetTransform() const { return *transform; }
    World& GetWorld() const { return *world; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    bool CompareTag(std::string_view value) const { return tag == value; }

    // Adds a component of type T. On an object active in the hierarchy it wakes at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ""));
    }
    // Adds an already constructed component (the content loader's path), under a type name.
    Component* AddComponent(std::unique_ptr<Component> component, std::string typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* typed = As<T>(c.get()); typed && !IsGone(*c)) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : components) {
            if (auto* typed = As<T>(c.get()); typed && !IsGone(*c)) {
                result.push_back(typed);
            }
        }
        return result;
    }
    // Calls `visit(T&)` for each component GetComponents<T>() would list, without building the list.
    // `visit` must not add or remove components of this object.
    template <class T, class F>
    void ForEachComponent(F&& visit) const {
        for (const auto& c : components) {
            if (auto* typed = As<T>(c.get()); typed && !IsGone(*c)) {
                visit(*typed);
            }
        }
    }
    // Self first, then children depth first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        for (T* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (const auto& child : children) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    GameObject* Parent() const { return parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
    GameObject* FindChild(std::string_view name) const;
    // Slash-separated path from this object ("Gate/Wall"); empty path is this object.
    GameObject* FindPath(std::string_view path) const;
    // Path from the root of the tree, for messages.
    std::string PathName() const;

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    Component* Attach(std::unique_ptr<Component> component, std::string typeName);
    static bool IsGone(const Component& c);
    // The component as a T, or null. Whether a component of some class is a T never changes, so
    // each thread remembers the answer per class (its type object): a lookup is a probe of a small
    // table, not a cast that walks the class tree comparing type names on the way.
    template <class T>
    static T* As(Component* c) {
        if (!IsA<T>(*c)) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);  // an interface beside Component: a cross cast
        }
    }
    // The dynamic type of a component, worked out where Component is complete (clang checks a
    // typeid in a template at once, not when it is instantiated).
    static const std::type_info& TypeOf(const Component& c);
    template <class T>
    static bool IsA(const Component& c) {
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        // More classes than meet one T in a game; when full, answers are worked out each time.
        constexpr size_t kSlots = 64;
        thread_local Known known[kSlots] = {};
        const std::type_info* type = &TypeOf(c);
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kSlots;
        for (size_t probe = 0; probe < kSlots / 4; ++probe, slot = (slot + 1) % kSlots) {
            if (known[slot].type == type) {
                return known[slot].isT;
            }
            if (!known[slot].type) {
                known[slot] = {type, dynamic_cast<const T*>(&c) != nullptr};
                return known[slot].isT;
            }
        }
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    void RefreshActiveInHierarchy(bool parentActive);

    World* world;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    Transform* transform = nullptr;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool persistent = false;  // survives scene loads (roots only)
};

}  // namespace engine
