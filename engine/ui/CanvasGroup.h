#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// Settings shared by a subtree: alpha multiplies down the tree; a non-interactable group keeps
// its controls from reacting (they still catch the pointer); a group that does not block
// raycasts lets the pointer through to whatever is below.
class CanvasGroup final : public Component {
public:
    static void Describe(Schema<CanvasGroup>& s);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of every enabled group's alpha from the object up.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
