#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ShopElement;
class ShopScreen;

// One page of shop cells; the cells past the group's last item are hidden.
class ShopGroup : public engine::Component {
public:
    static void Describe(engine::Schema<ShopGroup>& s);

    std::vector<engine::Handle<ShopElement>> elements;

    void UpdateView(int startIndex, int countElements, ShopScreen& screen);
};
