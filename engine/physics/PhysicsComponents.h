#pragma once

namespace engine {

class ComponentRegistry;

// Registers the physics components under their class names for content files.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
