/*
 * Keeps the object tree and, for each object, a cached flag telling whether it and all its
 * ancestors are active. Attaching a component or changing that flag is passed on to the world,
 * whose callbacks may change the same object again, so the activation walk rechecks the flag as it
 * goes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

const std::type_info& GameObject::TypeOf(const Component& c) {
    return typeid(c);
}

GameObject::GameObject(World& owner, std::string objectName) : name(std::move(objectName)), world(&owner) {}

GameObject::~GameObject() {
    // Children go first so that nothing outlives the transform it hangs from.
    children.clear();
    components.clear();
}

bool GameObject::IsGone(const Component& c) {
    return c.IsDestroying();
}

Component* GameObject::Attach(std::unique_ptr<Component> component, std::string typeName) {
    Component* raw = component.get();
    raw->owner = this;
    raw->typeName = std::move(typeName);
    components.push_back(std::move(component));
    // Comes last: the owner, type name and list entry are already set, so code run from here can
    // use them.
    world->OnComponentAttached(*raw);
    return raw;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, std::string typeName) {
    return Attach(std::move(component), std::move(typeName));
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    activeSelf = value;
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// Stops where the effective state stays the same: a child with its own flag off, under a parent
// being activated, gives true && false, so its subtree is left alone.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf;
    if (now == activeInHierarchy) {
        return;
    }
    activeInHierarchy = now;
    ++world->hierarchyChanges;
    ++world->runStateChanges;
    // Copies: callbacks may add components or children.
    std::vector<Component*> own;
    own.reserve(components.size());
    for (const auto& c : components) {
        own.push_back(c.get());
    }
    if (now) {
        for (Component* c : own) {
            world->ListForFramePhases(*c);
        }
    }
    // When deactivating, this breaks at once. When activating, it breaks as soon as a callback
    // turns the object off, so the remaining components are not activated.
    for (Component* c : own) {
        if (!activeInHierarchy) {
            break;
        }
        if (now) {
            world->ActivateComponent(*c);
        }
    }
    if (!now) {
        for (Component* c : own) {
            world->DeactivateComponent(*c);
        }
    }
    // Gathered after the component callbacks, so children they added are included.
    std::vector<GameObject*> kids;
    for (const auto& child : children) {
        kids.push_back(child.get());
    }
    for (GameObject* child : kids) {
        if (activeInHierarchy != now) {
            break;  // a callback flipped us again; that call handled the subtree
        }
        child->RefreshActiveInHierarchy(now);
    }
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

// Empty parts are skipped, so "/Arm//Hand" finds the same object as "Arm/Hand", and an empty path
// gives this object. A missing part makes `current` null and ends the loop.
GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            current = current->FindChild(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::PathName() const {
    return parent ? parent->PathName() + "/" + name : name;
}

}  // namespace engine
