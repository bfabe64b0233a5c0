#pragma once

namespace engine {

class ComponentRegistry;

// Registers the render components under the names content files use: MeshRenderer,
// TrailRenderer, ParticleSystem, Camera, Light.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
