#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAsset.h"

namespace engine {

// Draws a mesh at its object's transform. Content:
//   {"type": "MeshRenderer", "mesh": "Meshes/Block" or {"primitive": "box", ...},
//    "materials": ["Materials/Tower"], "castShadows": true, "receiveShadows": true,
//    "blendShapeWeights": [50]}
// Submesh i of the mesh is drawn with material i (the last one when there are fewer; a null
// entry or no material at all means the renderer's default look). Blend
// shape weights run 0..100 and are applied by the renderer (Mesh::BlendedPositions).
//
// A renderer draws what IsActiveAndEnabled() renderers hold, with the transform's
// LocalToWorldMatrix(); Version() tells it when the mesh, materials or weights changed (material
// colours carry their own Material::Version()).
class MeshRenderer : public Component {
public:
    static void Describe(Schema<MeshRenderer>& s);

    bool castShadows = true;
    bool receiveShadows = true;

    void Awake() override;

    const Mesh* GetMesh() const { return mesh.Get(); }
    const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh.Shared(); }
    // Path of a mesh resource; empty for inline and runtime meshes.
    const std::string& MeshPath() const { return mesh.Path(); }
    void SetMesh(std::shared_ptr<const Mesh> value);
    void SetMesh(const Asset<Mesh>& value);

    // The first material, or null.
    const std::shared_ptr<const Material>& SharedMaterial() const;
    // Replaces the first material (adds it when there is none), keeping the others.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    void SetSharedMaterial(const Asset<Material>& material);
    size_t MaterialCount() const { return materials.size(); }
    // Null past the end.
    const std::shared_ptr<const Material>& SharedMaterialAt(size_t index) const;
    std::vector<std::shared_ptr<const Material>> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<std::shared_ptr<const Material>>& list);
    // What submesh `subMesh` is drawn with: material i, else the last one; null when there is none.
    const Material* MaterialForSubMesh(size_t subMesh) const;

    // Weight of blend shape `index`, clamped to 0..100. Negative indices are ignored; indices the
    // mesh has no shape for are kept (a later mesh may have one) but change nothing drawn.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    std::span<const float> BlendShapeWeights() const { return blendShapeWeights; }

    // Around the mesh with its blend shapes applied, in mesh space; empty without a mesh.
    Bounds LocalBounds() const;
    // LocalBounds carried to world space by the transform.
    Bounds WorldBounds() const;

    uint64_t Version() const { return version; }

private:
    void Changed() { ++version; }

    MeshAsset mesh;
    std::vector<Asset<Material>> materials;
    std::vector<float> blendShapeWeights;
    uint64_t version = 1;
    mutable uint64_t boundsVersion = 0;
    mutable Bounds localBounds = Bounds::Empty();
};

}  // namespace engine
