/*
 * Binds one page's cells to a consecutive run of items in the open tab's group.
 */
#include "game/shop/ShopGroup.h"

#include "engine/core/GameObject.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"

void ShopGroup::Describe(engine::Schema<ShopGroup>& s) {
    s.Field("elements", &ShopGroup::elements);
}

void ShopGroup::UpdateView(int startIndex, int countElements, ShopScreen& screen) {
    const ShopManager* shop = ShopManager::Find();
    const TabData* data = shop ? shop->GetCurrentData() : nullptr;
    for (int k = 0; k < static_cast<int>(elements.size()); ++k) {
        ShopElement* element = elements[static_cast<size_t>(k)].Get();
        if (!element) {
            continue;
        }
        // Without an open group each linked cell is switched off. Otherwise startIndex 6 with
        // countElements 2 binds cells 0 and 1 to items 6 and 7 and hides the rest.
        const bool active = k < countElements && data;
        element->GetGameObject().SetActive(active);
        if (active) {
            const size_t index = static_cast<size_t>(startIndex + k);
            element->SetElement(startIndex + k, data->savePrefix, data->At(index), &screen);
        }
    }
}
