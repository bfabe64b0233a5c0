/*
 * Describes a character look for the content schema and hands its head mesh and material to
 * ShopManager, if one exists.
 */
#include "game/shop/CharacterItem.h"

#include "game/shop/ShopManager.h"

void CharacterItem::Describe(engine::Schema<CharacterItem>& s) {
    DescribeItem(s);
    s.Field("head", &CharacterItem::head);
    s.Field("material", &CharacterItem::material);
}

void CharacterItem::SetItem() const {
    if (ShopManager* manager = ShopManager::Find()) {
        manager->SetItemCharacter(head, material);
    }
}
