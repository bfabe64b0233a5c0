/*
 * Ties the material's fields to their content names and limits, and merges one property of two
 * touching surfaces into a single value.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/content/Schema.h"

namespace engine {

void PhysicMaterial::Describe(Schema<PhysicMaterial>& s) {
    s.Field("bounciness", &PhysicMaterial::bounciness, FieldRange::Unit())
        .Field("dynamicFriction", &PhysicMaterial::dynamicFriction, FieldRange::Between(0.0, 100.0))
        .Field("staticFriction", &PhysicMaterial::staticFriction, FieldRange::Between(0.0, 100.0))
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

float PhysicMaterial::Combine(float a, EnPhysicMaterialCombine modeA, float b,
                              EnPhysicMaterialCombine modeB) {
    // The enum's order is the priority, so max picks the mode: 0.2 with MINIMUM against 0.8 with
    // AVERAGE uses MINIMUM and gives 0.2.
    switch (std::max(modeA, modeB)) {
        case EnPhysicMaterialCombine::AVERAGE:
            return (a + b) * 0.5f;
        case EnPhysicMaterialCombine::MINIMUM:
            return std::min(a, b);
        case EnPhysicMaterialCombine::MULTIPLY:
            return a * b;
        case EnPhysicMaterialCombine::MAXIMUM:
            return std::max(a, b);
    }
    // Reached only by a value outside the enum, which is treated as AVERAGE.
    return (a + b) * 0.5f;
}

}  // namespace engine
