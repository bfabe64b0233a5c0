/*
 * Lists an arena look's fields for the content schema, after those common to catalogue items, and
 * applies the look by passing all five to ShopManager; with no manager nothing happens.
 */
#include "game/shop/AreaItem.h"

#include "game/shop/ShopManager.h"

void AreaItem::Describe(engine::Schema<AreaItem>& s) {
    DescribeItem(s);
    s.Field("areaMaterial", &AreaItem::areaMaterial);
    s.Field("gateMaterial", &AreaItem::gateMaterial);
    s.Field("background", &AreaItem::background);
    s.Field("aimColor", &AreaItem::aimColor);
    s.Field("timerColor", &AreaItem::timerColor);
}

void AreaItem::SetItem() const {
    if (ShopManager* manager = ShopManager::Find()) {
        manager->SetItemArea(areaMaterial, gateMaterial, background, aimColor, timerColor);
    }
}
