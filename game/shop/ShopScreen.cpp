/*
 * Runs the shop screen by keeping three things in step: the open tab's index, the shop manager's
 * current group and the pages built from that group. A tab press raises the old tab's deselect
 * event and the new one's select event, recolours the tab buttons, then rebuilds the pages and
 * fills their cells. The select event has to come first, because the page code reads the group
 * through the manager's current data. Closing the screen keeps the index, so the next opening
 * selects the same tab again and rebuilds it. The width last laid out is remembered, and a change
 * in it moves the pages without rebuilding them.
 */
#include "game/shop/ShopScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagePoints.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollViewAlign.h"
#include "game/boxes/BoxesManager.h"
#include "game/characters/PlayerInput.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/AdMob.h"
#include "game/services/SoundManager.h"
#include "game/shop/ShopGroup.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"

namespace {

// Shared by the icon's colour, scale and rotation tweens, so the three finish together.
constexpr float kTabSeconds = 0.3f;
constexpr float kTowerSeconds = 0.5f;
// Compared with a strict "greater than", so level 2 shows no interstitial and level 3 is the first
// that does.
constexpr int kInterstitialAfterLevel = 2;

}  // namespace

// The two events stay out of the schema because ShopScreen::Start subscribes to them in code.
void ShopScreen::Tab::Describe(engine::Schema<Tab>& s) {
    s.Field("button", &Tab::button);
    s.Field("icon", &Tab::icon);
    s.Field("colorOn", &Tab::colorOn);
    s.Field("colorOff", &Tab::colorOff);
    s.Field("plateOn", &Tab::plateOn);
    s.Field("plateOff", &Tab::plateOff);
}

// The open index and the list of built pages are runtime state and are not read from content.
void ShopScreen::Describe(engine::Schema<ShopScreen>& s) {
    s.Field("buttonBack", &ShopScreen::buttonBack);
    s.Field("tabs", &ShopScreen::tabs);
    s.Field("contentParent", &ShopScreen::contentParent);
    s.Field("shopGroupTemplate", &ShopScreen::shopGroupTemplate);
    s.Field("countElementsInGroup", &ShopScreen::countElementsInGroup);
    s.Field("scrollViewAlign", &ShopScreen::scrollViewAlign);
    s.Field("pagePoints", &ShopScreen::pagePoints);
}

// The case order must match the tab order wired up in Start, since the same index picks both the
// store prefix and the showcase handler. Without a shop manager, or for another index, the prefix
// is empty.
std::string ShopScreen::GetPrefix(int indexTab) {
    const ShopManager* shop = ShopManager::Find();
    if (!shop) {
        return {};
    }
    switch (indexTab) {
        case 0:
            return shop->ballData.savePrefix;
        case 1:
            return shop->characterData.savePrefix;
        case 2:
            return shop->areaData.savePrefix;
        default:
            return {};
    }
}

// Measures the scroll view when there is one, otherwise the screen's own rect. The fixed 1080 is
// used only when the measured object has no rect at all.
float ShopScreen::PageWidth() const {
    const engine::ScrollViewAlign* align = scrollViewAlign.Get();
    const engine::RectTransform* rect =
        align ? align->GetComponent<engine::RectTransform>() : GetComponent<engine::RectTransform>();
    return rect ? rect->LocalRect().size.x : 1080.0f;
}

// Re-lays the pages only when the width differs from the last one used. The page in view is worked
// out with the old width, because the content's position is still expressed in it. Content x runs
// negative, hence the sign change: at -1080 with an old width of 1080, page 1 stays in view at the
// new width.
void ShopScreen::LateUpdate() {
    const float width = PageWidth();
    if (width == laidOutWidth || width <= 0.0f) {
        return;
    }
    const engine::RectTransform* content = contentParent.Get();
    const int page = content && laidOutWidth > 0.0f
                         ? -engine::ScrollViewAlign::NearestPage(content->anchoredPosition.x, laidOutWidth)
                         : 0;
    LayOutPages(width, page);
}

// With width 1080, three pages and page 1 showing, the pages start at 0, 1080 and 2160, the
// content is 3240 wide and sits at x = -1080. The width is stored first, so LateUpdate finds
// nothing to do until it changes again.
void ShopScreen::LayOutPages(float width, int page) {
    laidOutWidth = width;
    if (engine::ScrollViewAlign* align = scrollViewAlign.Get()) {
        align->SetWidthPage(width);
    }
    const int pages = static_cast<int>(currentGroups.size());
    for (int g = 0; g < pages; ++g) {
        if (ShopGroup* group = currentGroups[static_cast<size_t>(g)].Get()) {
            if (auto* rect = group->GetComponent<engine::RectTransform>()) {
                rect->sizeDelta.x = width;
                rect->anchoredPosition.x = width * static_cast<float>(g);
            }
        }
    }
    if (engine::RectTransform* content = contentParent.Get()) {
        content->sizeDelta.x = width * static_cast<float>(pages);
        content->anchoredPosition = {-width * static_cast<float>(page), 0.0f};
    }
    if (engine::PagePoints* points = pagePoints.Get()) {
        points->Init(pages, width);
    }
}

// All subscriptions must be in place before the closing ButtonTab(0), which raises the first tab's
// select event. Each handler captures its index by value, since the loop variable is gone by the
// time it runs.
void ShopScreen::Start() {
    started = true;
    if (engine::Button* button = buttonBack.Get()) {
        button->onClick.Subscribe([this] { ButtonBack(); });
    }
    // The showcase follows the tabs: balls, characters, arenas.
    for (size_t i = 0; i < tabs.size(); ++i) {
        Tab& tab = tabs[i];
        const int index = static_cast<int>(i);
        if (engine::Button* button = tab.button.Get()) {
            button->onClick.Subscribe([this, index] { ButtonTab(index); });
        }
        // Icons begin in the closed colour, so the first tab's icon fades in from it.
        if (engine::Image* image = tab.icon.Get()) {
            image->color = tab.colorOff;
        }
        tab.selectTab.Subscribe([index] {
            ShopManager* shop = ShopManager::Find();
            if (!shop) {
                return;
            }
            if (index == 0) {
                shop->SelectBallTab();
            } else if (index == 1) {
                shop->SelectCharacterTab();
            } else if (index == 2) {
                shop->SelectAreaTab();
            }
        });
        tab.deselectTab.Subscribe([index] {
            ShopManager* shop = ShopManager::Find();
            if (!shop) {
                return;
            }
            if (index == 0) {
                shop->DeselectBallTab();
            } else if (index == 1) {
                shop->DeselectCharacterTab();
            } else if (index == 2) {
                shop->DeselectAreaTab();
            }
        });
    }
    // Passes ButtonTab's guard because the index is still -1. With no tabs configured it does
    // nothing.
    ButtonTab(0);
}

// Before the first tab has been opened the index is -1 and only the towers are handled; Start then
// opens tab 0. On later openings the select event is raised again, because ButtonBack deselected
// the tab without clearing the index.
void ShopScreen::OnEnable() {
    if (currentIndex != -1 && static_cast<size_t>(currentIndex) < tabs.size()) {
        tabs[static_cast<size_t>(currentIndex)].selectTab.Raise();
        // A box prize or a chest may have changed what is owned and selected while the shop
        // was closed: rebuild the open tab's pages from the store.
        CreateContentView(ShopManager::SelectedIndex(GetPrefix(currentIndex)));
        UpdateSelectedInAllElements();
    }
    ScaleTowers(0.0f);
}

// A screen disabled before it ever started leaves the towers' scale alone.
void ShopScreen::OnDisable() {
    if (started) {
        ScaleTowers(1.0f);
    }
}

// Scale 0 shrinks the player's towers out of sight and 1 restores them. Towers whose handle is
// empty are skipped, and without a game manager or player side nothing happens.
void ShopScreen::ScaleTowers(float scale) {
    const GameManager* game = GameManager::Find();
    const SideManager* side = game ? game->playerSide.Get() : nullptr;
    if (!side) {
        return;
    }
    for (const auto& handle : side->Towers) {
        if (Tower* tower = handle.Get()) {
            engine::Tweens::Scale(tower->GetGameObject().GetTransform(), scale, kTowerSeconds);
        }
    }
}

// Pressing the open tab again is ignored, so its pages are not rebuilt and no sound plays. The
// index is updated last, because the deselect step still needs the old one.
void ShopScreen::ButtonTab(int index) {
    if (index == currentIndex || index < 0 || static_cast<size_t>(index) >= tabs.size()) {
        return;
    }
    SoundManager::Play("tap");
    if (currentIndex != -1) {
        tabs[static_cast<size_t>(currentIndex)].deselectTab.Raise();
    }
    tabs[static_cast<size_t>(index)].selectTab.Raise();
    UpdateTabView(index);
    CreateContentView(ShopManager::SelectedIndex(GetPrefix(index)));
    UpdateSelectedInAllElements();
    currentIndex = index;
}

// Runs over every tab rather than just the two that changed, so each one ends in the state that
// matches the given index.
void ShopScreen::UpdateTabView(int index) {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const bool open = static_cast<int>(i) == index;
        const Tab& tab = tabs[i];
        if (engine::Image* image = tab.icon.Get()) {
            // The tween's callbacks hold a handle instead of the raw pointer, so an image
            // destroyed mid-fade is simply skipped.
            engine::Handle<engine::Image> shown(image);
            engine::Tweens::To<glm::vec4>(
                *image, [shown] { return shown ? shown->color : glm::vec4(1.0f); },
                [shown](const glm::vec4& c) {
                    if (engine::Image* i = shown.Get()) {
                        i->color = c;
                    }
                },
                open ? tab.colorOn : tab.colorOff, kTabSeconds);
            engine::Transform& transform = image->GetGameObject().GetTransform();
            engine::Tweens::Scale(transform, open ? 1.1f : 1.0f, kTabSeconds);
            engine::Tweens::LocalRotate(transform, {0.0f, 0.0f, open ? 20.0f : 0.0f}, kTabSeconds);
        }
        if (engine::Button* button = tab.button.Get()) {
            if (auto* background = button->GetComponent<engine::Image>()) {
                // The plate changes at once, while the icon above eases over.
                background->color = open ? tab.plateOn : tab.plateOff;
            }
        }
    }
}

// Rebuilds from scratch: old pages are destroyed, then one is created per started group of items.
// With 20 items and 8 per page, (20 + 7) / 8 gives 3 pages, and selected item 9 opens page 9 / 8 =
// 1. The cells stay unfilled until UpdateSelectedInAllElements runs. A page size of zero or less
// is refused, as it is a divisor here.
void ShopScreen::CreateContentView(int indexSelected) {
    engine::RectTransform* content = contentParent.Get();
    const ShopManager* shop = ShopManager::Find();
    const TabData* data = shop ? shop->GetCurrentData() : nullptr;
    if (!content || !data || countElementsInGroup <= 0) {
        return;
    }
    const auto& children = content->GetGameObject().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children already on their way out can still be in the list, and are not destroyed twice.
        if (!(*it)->IsDestroying()) {
            GetWorld().Destroy(it->get());
        }
    }
    currentGroups.clear();
    const int count = static_cast<int>(data->Count());
    const int pages = (count + countElementsInGroup - 1) / countElementsInGroup;
    for (int g = 0; g < pages && shopGroupTemplate; ++g) {
        engine::GameObject* page = shopGroupTemplate->Instantiate(GetWorld(), &content->GetGameObject());
        if (page) {
            currentGroups.emplace_back(page->GetComponent<ShopGroup>());
        }
    }
    LayOutPages(PageWidth(), indexSelected / countElementsInGroup);
}

// Gives each page its first item and its item count. With 20 items and 8 per page, page 2 starts
// at 16; 16 + 8 passes 20, so it gets 20 % 8 = 4. The remainder cannot be zero there, because an
// exactly full last page does not pass the total.
void ShopScreen::UpdateSelectedInAllElements() {
    const ShopManager* shop = ShopManager::Find();
    const TabData* data = shop ? shop->GetCurrentData() : nullptr;
    if (!data) {
        return;
    }
    const int total = static_cast<int>(data->Count());
    for (size_t g = 0; g < currentGroups.size(); ++g) {
        ShopGroup* group = currentGroups[g].Get();
        if (!group) {
            continue;
        }
        const int start = static_cast<int>(g) * countElementsInGroup;
        int count = countElementsInGroup;
        if (start + count > total) {
            count = total % countElementsInGroup;
        }
        group->UpdateView(start, count, *this);
    }
}

// Navigation, camera, boxes, player input and the possible interstitial are handled in that order.
// Going back and showing the boxes do not depend on a game manager being present; the camera,
// input and ad steps do.
void ShopScreen::ButtonBack() {
    SoundManager::Play("tap");
    if (currentIndex != -1) {
        tabs[static_cast<size_t>(currentIndex)].deselectTab.Raise();
    }
    UIManager::BackToMainScreen();
    GameManager* game = GameManager::Find();
    if (game) {
        if (CameraPosition* camera = game->cameraPosition.Get()) {
            camera->MoveToMenuPosition();
        }
    }
    if (BoxesManager* boxes = BoxesManager::Find()) {
        boxes->ShowBoxes();
    }
    if (game) {
        if (PlayerInput* input = game->playerInput.Get()) {
            input->GetGameObject().SetActive(true);
        }
        if (game->Level() > kInterstitialAfterLevel) {
            if (AdMob* ads = AdMob::Instance()) {
                ads->ShowInterstitialBanner();
            }
        }
    }
}
