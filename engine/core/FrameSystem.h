#pragma once

namespace engine {

class World;

// An engine service that takes part in the frame at fixed points (UI pointer routing,
// rendering). Registered with World::AddSystem; the registrant removes it before it dies.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After physics, before Update: pointer events reach the UI here.
    virtual void BeforeUpdate(World& /*world*/) {}
    // After the end-of-frame work.
    virtual void Render(World& /*world*/) {}
};

}  // namespace engine
