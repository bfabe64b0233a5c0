#pragma once

#include <string>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/render/Material.h"
#include "game/shop/Item.h"

// An arena look: floor and gate materials, the screen background, aim and timer colours.
struct AreaItem : Item {
    static void Describe(engine::Schema<AreaItem>& s);

    engine::Asset<engine::Material> areaMaterial;
    engine::Asset<engine::Material> gateMaterial;
    std::string background;  // sprite path
    engine::Color aimColor{1.0f};
    engine::Color timerColor{1.0f};

    void SetItem() const override;
};
