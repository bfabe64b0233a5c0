/*
 * Dresses a character model by swapping the mesh and material on its linked renderers.
 */
#include "game/shop/CharacterSkin.h"

#include "engine/render/MeshRenderer.h"

void CharacterSkin::Describe(engine::Schema<CharacterSkin>& s) {
    s.Field("head", &CharacterSkin::head);
    s.Field("body", &CharacterSkin::body);
}

// Mesh and material are independent: an empty one leaves the current one in place, so an item with
// only a mesh changes the head's shape and nothing else. Unlinked renderers are skipped.
void CharacterSkin::Wear(const engine::MeshAsset& headMesh, const engine::Asset<engine::Material>& material) {
    if (engine::MeshRenderer* renderer = head.Get()) {
        if (headMesh) {
            renderer->SetMesh(headMesh);
        }
        if (material) {
            renderer->SetSharedMaterial(material);
        }
    }
    if (!material) {
        return;
    }
    for (const auto& part : body) {
        if (engine::MeshRenderer* renderer = part.Get()) {
            renderer->SetSharedMaterial(material);
        }
    }
}
