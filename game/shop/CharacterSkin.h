#pragma once

#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAsset.h"

namespace engine {
class MeshRenderer;
}

// The parts of a character model that a catalogue character changes: the head piece, which takes
// the item's mesh and material, and the suit (body, sleeves, legs), which takes the material.
class CharacterSkin : public engine::Component {
public:
    static void Describe(engine::Schema<CharacterSkin>& s);

    engine::Handle<engine::MeshRenderer> head;
    std::vector<engine::Handle<engine::MeshRenderer>> body;

    void Wear(const engine::MeshAsset& headMesh, const engine::Asset<engine::Material>& material);
};
