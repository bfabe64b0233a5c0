#pragma once

#include <string>
#include <string_view>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class CheckAds;
class ShopScreen;
struct Item;

// One cell of a shop page: the item's icon, its price plate while it is locked (coins or videos
// left, greyed while a video-priced one has no video ready), the check on the selected item. A
// tap buys a locked item or selects an owned one.
class ShopElement : public engine::Component {
public:
    static void Describe(engine::Schema<ShopElement>& s);

    engine::Handle<engine::Image> icon;
    engine::Handle<engine::GameObject> costBackground;
    engine::Handle<engine::Text> costView;
    engine::Handle<engine::GameObject> moneyIcon;
    engine::Handle<engine::GameObject> adsIcon;
    engine::Handle<engine::GameObject> selected;
    // Over the price plate of a video-priced item while no video is ready: the cell looks greyed,
    // not bright and then refusing.
    engine::Handle<engine::GameObject> adsNotReady;
    int index = 0;
    std::string prefixElement;
    engine::Handle<ShopScreen> shopScreen;
    engine::Handle<CheckAds> checkAds;

    const Item* GetItem() const { return item; }
    bool IsOpen() const;
    int AdsLeft() const;

    void SetElement(int elementIndex, const std::string& prefix, const Item* shown, ShopScreen* screen);
    void UpdateView();
    void Tap();
    void BuyElement();
    void SelectElement();
    void OpenItem();
    void CompleteShowAds();

    void Awake() override;
    void Start() override;

private:
    void TracePurchase(std::string_view currency) const;

    const Item* item = nullptr;
};
