#pragma once

namespace engine {

class ComponentRegistry;

// Registers the Animator component and the animator controller resource kind.
void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
