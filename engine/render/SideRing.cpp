/*
 * Binds the ring's content fields to their ranges, and derives its colour and scale afresh on each
 * call.
 */
#include "engine/render/SideRing.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"

namespace engine {

void SideRing::Describe(Schema<SideRing>& s) {
    s.Field("material", &SideRing::material);
    s.Field("color", &SideRing::color, FieldRange::Unit());
    s.Field("radius", &SideRing::radius, FieldRange::Between(0.0, 100.0));
    s.Field("width", &SideRing::width, FieldRange::Between(0.0, 100.0));
    s.Field("rimColor", &SideRing::rimColor, FieldRange::Unit());
    s.Field("rimWidth", &SideRing::rimWidth, FieldRange::Between(0.0, 100.0));
    s.Field("fill", &SideRing::fill, FieldRange::Unit());
    s.Field("floorHeight", &SideRing::floorHeight, FieldRange::Coordinate());
}

Color SideRing::RingColor() const {
    // A set material wins over `color`. Alpha is then forced to 1, so a colour with alpha 0.3
    // still gives an opaque band.
    Color colour = material ? material->Color() : color;
    colour.a = 1.0f;
    return colour;
}

float SideRing::DrawScale() const {
    // Only the x scale counts; a negative one, say -0.5, gives 0.
    return std::max(GetTransform().LossyScale().x, 0.0f);
}

}  // namespace engine
