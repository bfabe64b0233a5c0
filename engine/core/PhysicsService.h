#pragma once

namespace engine {

// What the frame loop needs from a physics back end. Implemented by engine/physics; a world
// without one simply runs no simulation.
class PhysicsService {
public:
    virtual ~PhysicsService() = default;
    // Pushes transforms that game code moved into the simulation.
    virtual void SyncTransforms() = 0;
    // Advances the simulation by one fixed step (seconds) and writes poses back.
    virtual void Step(float dt) = 0;
    // Hands out the contact and trigger events collected during the step.
    virtual void DispatchEvents() = 0;
    // Whether objects on layers `a` and `b` meet at all.
    virtual void SetLayerCollision(int a, int b, bool collide) = 0;
};

}  // namespace engine
