/*
 * Describes a ball look for the content schema and applies its material through ShopManager, if
 * one exists.
 */
#include "game/shop/BallItem.h"

#include "game/shop/ShopManager.h"

void BallItem::Describe(engine::Schema<BallItem>& s) {
    DescribeItem(s);
    s.Field("material", &BallItem::material);
}

void BallItem::SetItem() const {
    if (ShopManager* manager = ShopManager::Find()) {
        manager->SetItemBall(material);
    }
}
