#pragma once

namespace engine {

class World;

// An engine service that takes part in the frame at fixed points (UI pointer routing, tweens,
// rendering). Registered with World::AddSystem: either owned by the world, or by the registrant,
// which then removes it before it dies.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After physics, before Update: pointer events reach the UI here.
    virtual void BeforeUpdate(World& /*world*/) {}
    // After Update and the routines, before LateUpdate: tweens advance here.
    virtual void AfterUpdate(World& /*world*/) {}
    // After the end-of-frame work, for every system before any renders: what a pass must know of
    // the frame before another draws (what the UI hides) is made here.
    virtual void BeforeRender(World& /*world*/) {}
    // After every BeforeRender.
    virtual void Render(World& /*world*/) {}
    // The world is closing: before its objects are torn down.
    virtual void Closing(World& /*world*/) {}
};

}  // namespace engine
