/*
 * Makes the Animator component known to the registry by name, and its controller's JSON kind as
 * ResourceTraits spells it.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.RegisterJsonKind(ResourceTraits<AnimatorController>::Kind());
}

}  // namespace engine
