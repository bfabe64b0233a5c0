/*
 * Forwards a component's requests to its owner and to the world, which runs the routines.
 * GameObject sets the owner while attaching, so a component's constructor must not use these
 * methods.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The action is taken by value so that it lives in the coroutine frame; a reference could dangle
// before the wait ends.
Routine InvokeAfter(double seconds, bool realTime, std::function<void()> action) {
    co_await (realTime ? Wait::RealSeconds(seconds) : Wait::Seconds(seconds));
    action();
}

}  // namespace

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

World& Component::GetWorld() const {
    return owner->GetWorld();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    // Stored before the world is told, so IsActiveAndEnabled already reflects the new value there.
    enabled = value;
    owner->GetWorld().EnableChanged(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().StopRoutine(id);
}

void Component::StopAllRoutines() {
    GetWorld().StopRoutinesOf(*this);
}

RoutineId Component::Invoke(float seconds, std::function<void()> action, bool realTime) {
    return StartRoutine(InvokeAfter(seconds, realTime, std::move(action)));
}

}  // namespace engine
