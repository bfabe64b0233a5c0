/*
 * Lists the light settings content may set, with their ranges, and works out a light's direction
 * from its transform and the world's main light by a fresh search on each call.
 */
#include "engine/render/Light.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void Light::Describe(Schema<Light>& s) {
    s.Field("color", &Light::color, FieldRange::Unit());
    s.Field("intensity", &Light::intensity, FieldRange::Between(0.0, 100.0));
    s.Field("shadows", &Light::shadows);
    s.Field("shadowStrength", &Light::shadowStrength, FieldRange::Unit());
    s.Field("shadowBias", &Light::shadowBias, FieldRange::Between(0.0, 10.0));
    s.Field("ambientColor", &Light::ambientColor, FieldRange::Unit());
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

Light* Light::Main(World& world) {
    // Nothing is remembered between calls, so disabling the first light passes the role to the
    // next enabled one.
    for (Light* light : world.FindObjectsOfType<Light>()) {
        if (light->IsActiveAndEnabled()) {
            return light;
        }
    }
    return nullptr;
}

}  // namespace engine
