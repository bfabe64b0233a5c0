#pragma once

#include "engine/content/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAsset.h"
#include "game/shop/Item.h"

// A character look: the head's mesh and the material of head and body.
struct CharacterItem : Item {
    static void Describe(engine::Schema<CharacterItem>& s);

    engine::MeshAsset head;
    engine::Asset<engine::Material> material;

    void SetItem() const override;
};
