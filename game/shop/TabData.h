#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/shop/Item.h"

// One group of the catalogue: where the showcase camera looks while its tab is open, its items
// (an item's identity is its index) and the text that names the group in every store key.
struct TabData {
    virtual ~TabData() = default;

    engine::Handle<engine::Transform> cameraPosition;
    std::string savePrefix;

    virtual size_t Count() const = 0;
    // Null past the end or for an item that failed to load.
    virtual const Item* At(size_t index) const = 0;
};

template <class T>
struct TabDataOf : TabData {
    static void Describe(engine::Schema<TabDataOf>& s) {
        s.Field("cameraPosition", &TabDataOf::cameraPosition);
        s.Field("items", &TabDataOf::items);
        s.Field("savePrefix", &TabDataOf::savePrefix);
    }

    std::vector<engine::Asset<T>> items;

    size_t Count() const override { return items.size(); }
    const T* Get(size_t index) const { return index < items.size() ? items[index].Get() : nullptr; }
    const Item* At(size_t index) const override { return Get(index); }
};
