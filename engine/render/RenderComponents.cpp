/*
 * Ties the type names used in content files to the render component classes, and adds the material
 * and mesh resource kinds to the same registry.
 */
#include "engine/render/RenderComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SideRing.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    // These strings are the "type" values content files carry, so renaming one here breaks the
    // files that use it.
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Camera>("Camera");
    registry.Register<ContactShadow>("ContactShadow");
    registry.Register<SideRing>("SideRing");
    registry.Register<Light>("Light");
    // Materials and meshes are resources, not components, so ResourceTraits supplies their kinds.
    registry.RegisterJsonKind(ResourceTraits<Material>::Kind());
    registry.RegisterJsonKind(ResourceTraits<Mesh>::Kind());
}

}  // namespace engine
