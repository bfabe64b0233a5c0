/*
 * Each LateUpdate compares the element's rect with its parent's and writes the resulting uniform
 * scale to the transform, replacing a local scale set elsewhere. A missing or empty rect, or
 * margins that use up the parent, give scale 1.
 */
#include "engine/ui/FitInParent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void FitInParent::Describe(Schema<FitInParent>& s) {
    s.Field("margin", &FitInParent::margin);
}

float FitInParent::FittingScale() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    const GameObject* parent = GetGameObject().Parent();
    const RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!rect || !parentRect) {
        return 1.0f;
    }
    const glm::vec2 size = own.LocalRect(*rect).size;
    const glm::vec2 space = room.LocalRect(*parentRect).size - 2.0f * margin;
    if (size.x <= 0.0f || size.y <= 0.0f || space.x <= 0.0f || space.y <= 0.0f) {
        return 1.0f;
    }
    // The tighter axis decides: a parent 1080 wide with margin 24 leaves 1032, so an element 1290
    // wide gets at most 0.8.
    return std::min({1.0f, space.x / size.x, space.y / size.y});
}

void FitInParent::LateUpdate() {
    const float scale = FittingScale();
    Transform& t = GetTransform();
    if (t.LocalScale() != glm::vec3(scale)) {
        t.SetLocalScale(glm::vec3(scale));
    }
}

}  // namespace engine
