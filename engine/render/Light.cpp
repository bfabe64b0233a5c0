#include "engine/render/Light.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void Light::Describe(Schema<Light>& s) {
    s.Field("color", &Light::color);
    s.Field("intensity", &Light::intensity);
    s.Field("shadows", &Light::shadows);
    s.Field("shadowStrength", &Light::shadowStrength);
    s.Field("shadowBias", &Light::shadowBias);
    s.Field("ambientColor", &Light::ambientColor);
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

Light* Light::Main(World& world) {
    for (Light* light : world.FindObjectsOfType<Light>()) {
        if (light->IsActiveAndEnabled()) {
            return light;
        }
    }
    return nullptr;
}

}  // namespace engine
