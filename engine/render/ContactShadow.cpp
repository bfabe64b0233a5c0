/*
 * Computes how dark a contact disc is from the height of its object.
 */
#include "engine/render/ContactShadow.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"

namespace engine {

void ContactShadow::Describe(Schema<ContactShadow>& s) {
    s.Field("radius", &ContactShadow::radius, FieldRange::Between(0.0, 100.0));
    s.Field("strength", &ContactShadow::strength, FieldRange::Unit());
    s.Field("floorHeight", &ContactShadow::floorHeight, FieldRange::Coordinate());
    s.Field("fadeHeight", &ContactShadow::fadeHeight, FieldRange::Between(0.0, 100.0));
}

float ContactShadow::OpacityAt(float y) const {
    // With no fade height there is nothing to divide by, so the disc is either full or gone.
    if (fadeHeight <= 0.0f) {
        return y <= floorHeight ? strength : 0.0f;
    }
    const float t = std::clamp((y - floorHeight) / fadeHeight, 0.0f, 1.0f);
    // Smooth at both ends: no pop as a jump starts or lands.
    const float left = 1.0f - t * t * (3.0f - 2.0f * t);
    // Halfway up, t = 0.5 and left = 1 - 0.25 * 2 = 0.5, so a strength of 0.45 gives 0.225.
    return strength * left;
}

}  // namespace engine
