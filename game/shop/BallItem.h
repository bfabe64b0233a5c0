#pragma once

#include "engine/content/Asset.h"
#include "engine/render/Material.h"
#include "game/shop/Item.h"

// A ball look: the match ball's and the display ball's material.
struct BallItem : Item {
    static void Describe(engine::Schema<BallItem>& s);

    engine::Asset<engine::Material> material;

    void SetItem() const override;
};
