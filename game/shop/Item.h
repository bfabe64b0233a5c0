#pragma once

#include <string>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"

// One entry of the shop catalogue, a content record. An item's identity is its index in its
// group, so groups only ever grow at the end.
struct Item {
    enum class EnTypeCost { MONEY = 0, ADS = 1 };

    virtual ~Item() = default;

    EnTypeCost typeCost = EnTypeCost::MONEY;
    int cost = 0;      // coins for MONEY, videos to watch for ADS
    std::string icon;  // sprite path under the content folder

    // Puts the item on the scene through the shop manager.
    virtual void SetItem() const = 0;

protected:
    template <class T>
    static void DescribeItem(engine::Schema<T>& s) {
        s.Field("typeCost", &T::typeCost);
        s.Field("cost", &T::cost);
        s.Field("icon", &T::icon);
    }
};

template <>
struct engine::EnumNames<Item::EnTypeCost> {
    static constexpr std::array<std::string_view, 2> names{"MONEY", "ADS"};
};
