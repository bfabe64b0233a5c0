#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct Collision;
class Collider;

// A behaviour attached to a GameObject. The world calls the lifecycle methods at fixed moments:
// Awake when the component is created on an active object (or when its object is first
// activated), OnEnable/OnDisable on every activation change, Start once before its first Update,
// then Update/FixedUpdate/LateUpdate, OnDestroy when it is really destroyed.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // Name under which the type is registered for content (empty for unregistered types).
    const std::string& TypeName() const { return typeName; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines run by the world, owned by this component: they stop when the component is
    // destroyed or its object leaves the active hierarchy.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Runs `action` after `seconds` of game time (or real time when `realTime`), as a routine.
    RoutineId Invoke(float seconds, std::function<void()> action, bool realTime = false);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The frame callbacks. Most components override none of them; the base versions note that, so
    // the world stops calling them. An override must therefore not call the base version.
    virtual void Update() { framePhasesUnused |= kUpdatePhase; }
    virtual void FixedUpdate() { framePhasesUnused |= kFixedUpdatePhase; }
    virtual void LateUpdate() { framePhasesUnused |= kLateUpdatePhase; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    static constexpr uint8_t kUpdatePhase = 1;
    static constexpr uint8_t kFixedUpdatePhase = 2;
    static constexpr uint8_t kLateUpdatePhase = 4;

    // Whether the world still calls the frame callback of `phase` on this component now.
    bool RunsFramePhase(uint8_t phase) const {
        return (framePhasesUnused & phase) == 0 && started && IsActiveAndEnabled();
    }

    GameObject* owner = nullptr;
    std::string typeName;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    uint8_t framePhasesUnused = 0;  // frame callbacks found not overridden
    uint8_t framePhasesListed = 0;  // frame phases whose run list holds this component
    bool startQueued = false;
    bool onEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    size_t updateSlot = static_cast<size_t>(-1);
    uint64_t creationOrder = 0;  // place among the world's components, in order of attachment
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

inline bool Component::IsActiveAndEnabled() const {
    return enabled && owner->ActiveInHierarchy() && !destroying && !owner->IsDestroying();
}

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}

}  // namespace engine
