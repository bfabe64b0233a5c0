#pragma once

#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
class PagePoints;
class RectTransform;
class ScrollViewAlign;
}  // namespace engine
class GameManager;
class ShopGroup;

// The shop: three tabs (balls, characters, arenas) over the 3D showcase, each group's items on
// pages of eight cells that snap by the page, with a dot per page. Showing the screen clears the
// player's half of its towers and rebuilds the open tab's pages from the store, so an item won
// elsewhere shows as owned at once; leaving brings the towers, the boxes and the menu back.
class ShopScreen : public engine::Component {
public:
    struct Tab {
        static void Describe(engine::Schema<Tab>& s);

        engine::Handle<engine::Button> button;
        engine::Handle<engine::Image> icon;
        engine::Color colorOn{1.0f};
        engine::Color colorOff{1.0f};
        // The tab button's own plate, open and closed.
        engine::Color plateOn{1.0f};
        engine::Color plateOff{0.0f};
        engine::Event<> selectTab;
        engine::Event<> deselectTab;
    };

    static void Describe(engine::Schema<ShopScreen>& s);

    engine::Handle<engine::Button> buttonBack;
    int currentIndex = -1;
    std::vector<Tab> tabs;
    engine::Handle<engine::RectTransform> contentParent;
    engine::Asset<engine::Prefab> shopGroupTemplate;
    int countElementsInGroup = 8;
    engine::Handle<engine::ScrollViewAlign> scrollViewAlign;
    engine::Handle<engine::PagePoints> pagePoints;
    std::vector<engine::Handle<ShopGroup>> currentGroups;

    void ButtonTab(int index);
    void ButtonBack();
    static std::string GetPrefix(int indexTab);
    void UpdateSelectedInAllElements();
    // The width W of a page: the scroll view's (the screen's width on a phone held upright, the
    // grid's column on a wide window).
    float PageWidth() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // The scroll view changes width as the window turns: the pages follow it.
    void LateUpdate() override;

private:
    void UpdateTabView(int index);
    void CreateContentView(int indexSelected);
    // Places the pages side by side at `width` each, showing `page`.
    void LayOutPages(float width, int page);
    void ScaleTowers(float scale);

    bool started = false;
    float laidOutWidth = 0.0f;
};
