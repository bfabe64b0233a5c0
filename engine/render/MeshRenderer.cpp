/*
 * Keeps what an object is drawn with: a mesh, a material list and blend shape weights. Setters
 * that alter these end in Changed(), which raises the version a renderer compares against.
 * LocalBounds uses the same number to tell whether its cached box is stale, so a new setter that
 * skips Changed() would leave both out of date.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// SharedMaterialAt returns a reference, so a miss needs a null pointer that outlives the call.
const std::shared_ptr<const Material> kNoMaterial;

}  // namespace

void MeshRenderer::Describe(Schema<MeshRenderer>& s) {
    s.Field("mesh", &MeshRenderer::mesh);
    s.Field("materials", &MeshRenderer::materials);
    s.Field("castShadows", &MeshRenderer::castShadows);
    s.Field("receiveShadows", &MeshRenderer::receiveShadows);
    s.Field("blendShapeWeights", &MeshRenderer::blendShapeWeights, FieldRange::Between(-1000.0, 1000.0));
}

// The schema accepts weights from -1000 to 1000, so loaded values are brought into range here: 130
// becomes 100, -20 becomes 0.
void MeshRenderer::Awake() {
    for (float& weight : blendShapeWeights) {
        weight = std::clamp(weight, 0.0f, Mesh::kFullWeight);
    }
    Changed();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) {
    // The empty path marks a runtime mesh, which is what MeshPath() then reports.
    mesh = MeshAsset("", std::move(value));
    Changed();
}

void MeshRenderer::SetMesh(const Asset<Mesh>& value) {
    mesh = MeshAsset(value);
    Changed();
}

const std::shared_ptr<const Material>& MeshRenderer::SharedMaterial() const {
    return SharedMaterialAt(0);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    SetSharedMaterial(Asset<Material>(material ? material->Path() : std::string(), std::move(material)));
}

void MeshRenderer::SetSharedMaterial(const Asset<Material>& material) {
    if (materials.empty()) {
        materials.push_back(material);
    } else {
        materials.front() = material;
    }
    Changed();
}

const std::shared_ptr<const Material>& MeshRenderer::SharedMaterialAt(size_t index) const {
    return index < materials.size() ? materials[index].Shared() : kNoMaterial;
}

std::vector<std::shared_ptr<const Material>> MeshRenderer::SharedMaterials() const {
    std::vector<std::shared_ptr<const Material>> list;
    list.reserve(materials.size());
    for (const auto& material : materials) {
        list.push_back(material.Shared());
    }
    return list;
}

void MeshRenderer::SetSharedMaterials(const std::vector<std::shared_ptr<const Material>>& list) {
    materials.clear();
    for (const auto& material : list) {
        materials.emplace_back(material ? material->Path() : std::string(), material);
    }
    Changed();
}

const Material* MeshRenderer::MaterialForSubMesh(size_t subMesh) const {
    // Must come first: size() - 1 on an empty list would wrap to a huge index. With two materials,
    // submesh 5 gets index 1.
    if (materials.empty()) {
        return nullptr;
    }
    return materials[std::min(subMesh, materials.size() - 1)].Get();
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // A NaN slips through the clamp below and would bend every vertex it touches into nowhere.
    if (index < 0 || !std::isfinite(weight)) {
        return;
    }
    const auto slot = static_cast<size_t>(index);
    if (slot >= blendShapeWeights.size()) {
        blendShapeWeights.resize(slot + 1, 0.0f);
    }
    const float clamped = std::clamp(weight, 0.0f, Mesh::kFullWeight);
    // Setting the same weight again leaves the version alone, which spares a bounds rebuild.
    // Growing the list needs no Changed() either, since absent weights already read as 0.
    if (blendShapeWeights[slot] != clamped) {
        blendShapeWeights[slot] = clamped;
        Changed();
    }
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < blendShapeWeights.size()
               ? blendShapeWeights[static_cast<size_t>(index)]
               : 0.0f;
}

Bounds MeshRenderer::LocalBounds() const {
    // version starts at 1 and boundsVersion at 0, so the first call computes the box.
    if (boundsVersion != version) {
        localBounds = mesh ? mesh->BlendedBounds(blendShapeWeights) : Bounds::Empty();
        boundsVersion = version;
    }
    return localBounds;
}

Bounds MeshRenderer::WorldBounds() const {
    return LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
