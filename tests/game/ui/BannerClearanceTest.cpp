#include "game/ui/BannerClearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/AdNetwork.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxAdsScreen.h"
#include "game/boxes/BoxesManager.h"
#include "game/match/MainScreen.h"
#include "game/match/ViewLens.h"
#include "game/services/AdMob.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene on a window shape, with a banner that always loads.
class BannerClearanceScene : public GameSceneFixture, public ::testing::WithParamInterface<glm::vec2> {
protected:
    void BeforeSceneLoad() override {
        engine::UiSystem::Install(world)->SetWindowSize(GetParam());
        const auto settings =
            engine::ContentLibrary::Of(world)->Load<engine::AdNetworkSettings>("Ads/Network");
        ASSERT_TRUE(settings);
        network = engine::AdNetwork::Install(world, *settings, engine::AdFillMode::ALWAYS, 5);
    }
    // The rects of the buttons shown under `root`, in window pixels.
    std::vector<std::pair<std::string, engine::UiRect>> ShownButtons(const engine::GameObject* root) const {
        std::vector<std::pair<std::string, engine::UiRect>> found;
        for (const engine::Button* button : engine::UiSystem::Of(world)->Buttons()) {
            const engine::GameObject& object = button->GetGameObject();
            const auto* rect = object.GetComponent<engine::RectTransform>();
            if (!rect || !object.ActiveInHierarchy()) {
                continue;
            }
            for (const engine::GameObject* o = &object; o; o = o->Parent()) {
                if (o == root) {
                    found.emplace_back(object.PathName(), rect->ScreenRect());
                    break;
                }
            }
        }
        return found;
    }

    // A world point on the window, in pixels from the bottom-left, as the main camera shows it.
    glm::vec2 OnScreen(const glm::vec3& point) {
        const engine::Camera* camera = engine::Camera::Main(world);
        return camera ? glm::vec2(camera->WorldToScreenPoint(point, GetParam())) : glm::vec2(-1.0f);
    }

    engine::AdNetwork* network = nullptr;
};

bool Inside(const engine::UiRect& r, glm::vec2 p) {
    return p.x >= r.min.x && p.x <= r.Max().x && p.y >= r.min.y && p.y <= r.Max().y;
}

// The banner sits on the bottom edge, no wider than the window; every button of the menu stays
// above it and the camera's framing is given its place.
TEST_P(BannerClearanceScene, TheMenuStaysClearOfTheBanner) {
    Frames(120);
    ASSERT_TRUE(network->Overlay().BannerVisible());
    const glm::vec2 window = GetParam();
    const glm::vec2 banner = AdMob::Instance()->GetBannerSize();
    EXPECT_LE(banner.x, window.x);
    EXPECT_GT(banner.y, 0.0f);
    const engine::GameObject* menu = world.Find("/UI/Screens/MainScreen");
    ASSERT_NE(menu, nullptr);
    const auto inMenu = [menu](const engine::GameObject* o) {
        for (; o; o = o->Parent()) {
            if (o == menu) {
                return true;
            }
        }
        return false;
    };
    int buttons = 0;
    for (const engine::Button* button : engine::UiSystem::Of(world)->Buttons()) {
        const engine::GameObject& object = button->GetGameObject();
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (!rect || !inMenu(&object)) {
            continue;
        }
        ++buttons;
        EXPECT_GE(rect->ScreenRect().min.y, banner.y - 0.5f) << object.name << " reaches under the banner";
    }
    EXPECT_GE(buttons, 3);
    const engine::GameObject* area = world.Find("/UI/BannerArea");
    ASSERT_NE(area, nullptr);
    const engine::UiRect place = area->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(place.min.y, 0.0f, 0.5f);
    EXPECT_NEAR(place.size.y, banner.y, 0.5f);
}

struct Shown {
    const char* path;
    bool window;
    size_t atLeast;  // buttons it shows, so that a screen that failed to open cannot pass
};

// Every screen and window with more than one way out, shown as the game shows it: each of its
// buttons lies whole inside the window and above the banner, no two of them overlap, and a
// screen's title ribbon is whole across.
TEST_P(BannerClearanceScene, ButtonsStayApartInsideTheWindowAndAboveTheBanner) {
    Frames(120);
    UIManager::HideAllWindows();
    Frames(30);
    ASSERT_TRUE(network->Overlay().BannerVisible());
    const glm::vec2 window = GetParam();
    const float banner = AdMob::Instance()->GetBannerSize().y;
    constexpr float kSlack = 0.5f;
    const Shown cases[] = {
        {"/UI/Screens/LoseScreen", false, 2},
        {"/UI/Screens/BoxAdsScreen", false, 2},
        {"/UI/Screens/RewardAfterLevelScreen", false, 1},
        {"/UI/Windows/PauseWindow", true, 2},
        {"/UI/Windows/SettingsWindow", true, 8},
        {"/UI/Windows/LoginWindow", true, 2},
        {"/UI/Windows/GetMoneyWindow", true, 2},
        {"/UI/Windows/AndroidRateWindow", true, 6},
        {"/UI/Windows/RouletteWindow", true, 1},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.path);
        engine::GameObject* target = world.Find(c.path);
        ASSERT_NE(target, nullptr);
        if (c.window) {
            UIManager::ShowWindow(target);
        } else {
            UIManager::ShowScreen(target, std::nullopt, std::nullopt, std::nullopt);
        }
        // Past the pop-in and the lose screen's late "no thanks".
        Frames(150);
        const auto buttons = ShownButtons(target);
        EXPECT_GE(buttons.size(), c.atLeast);
        for (const auto& [name, r] : buttons) {
            EXPECT_GE(r.min.x, -kSlack) << name << " leaves the window on the left";
            EXPECT_LE(r.Max().x, window.x + kSlack) << name << " leaves the window on the right";
            EXPECT_LE(r.Max().y, window.y + kSlack) << name << " leaves the window at the top";
            EXPECT_GE(r.min.y, banner - kSlack) << name << " reaches under the banner";
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::UiRect& a = buttons[i].second;
                const engine::UiRect& b = buttons[j].second;
                const glm::vec2 overlap = glm::min(a.Max(), b.Max()) - glm::max(a.min, b.min);
                EXPECT_FALSE(overlap.x > kSlack && overlap.y > kSlack)
                    << buttons[i].first << " overlaps " << buttons[j].first;
            }
        }
        // A screen's title ribbon stays whole across, however narrow the window.
        if (const engine::GameObject* ribbon = target->FindChild("Banner")) {
            const engine::UiRect r = ribbon->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(r.min.x, -kSlack) << "the title leaves the window on the left";
            EXPECT_LE(r.Max().x, window.x + kSlack) << "the title leaves the window on the right";
        }
        if (c.window) {
            UIManager::HideAllWindows();
        }
        Frames(30);
    }
}

// The shop on every tab: the open page's cells lie whole inside the window and above the banner,
// are no smaller than a finger's target, overlap neither each other nor the tabs and the home
// button, and leave the showcase (the character's body, the ball on show) uncovered.
TEST_P(BannerClearanceScene, TheShopGridFitsTheWindowBesideTheShowcase) {
    Frames(120);
    ASSERT_TRUE(network->Overlay().BannerVisible());
    const glm::vec2 window = GetParam();
    const float banner = AdMob::Instance()->GetBannerSize().y;
    constexpr float kSlack = 0.5f;
    constexpr float kFingerTarget = 140.0f;  // canvas units
    MainScreen* main = world.FindObjectOfType<MainScreen>(true);
    ASSERT_NE(main, nullptr);
    main->ButtonShop();
    Frames(90);
    engine::GameObject* screen = world.Find("/UI/Screens/ShopScreen");
    ASSERT_NE(screen, nullptr);
    ShopScreen* shop = screen->GetComponent<ShopScreen>();
    const ShopManager* manager = ShopManager::Find();
    ASSERT_TRUE(shop && manager && manager->player);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        shop->ButtonTab(tab);
        Frames(60);
        // The cells of the page on show: those inside the window's width.
        std::vector<std::pair<std::string, engine::UiRect>> cells;
        std::vector<std::pair<std::string, engine::UiRect>> controls;
        for (const auto& [name, r] : ShownButtons(screen)) {
            const engine::GameObject* object = world.Find(name);
            if (object && object->GetComponent<ShopElement>()) {
                if (r.Center().x > 0.0f && r.Center().x < window.x) {
                    cells.emplace_back(name, r);
                }
            } else {
                controls.emplace_back(name, r);
            }
        }
        ASSERT_GE(cells.size(), 4u);
        ASSERT_GE(controls.size(), 4u);  // home and the three tabs
        const float scale = screen->GetComponent<engine::RectTransform>()->RootCanvas()->ScaleFactor();
        for (const auto& [name, r] : cells) {
            EXPECT_GE(r.min.x, -kSlack) << name << " leaves the window on the left";
            EXPECT_LE(r.Max().x, window.x + kSlack) << name << " leaves the window on the right";
            EXPECT_LE(r.Max().y, window.y + kSlack) << name << " leaves the window at the top";
            EXPECT_GE(r.min.y, banner - kSlack) << name << " reaches under the banner";
            EXPECT_GE(std::min(r.size.x, r.size.y) / scale, kFingerTarget)
                << name << " is smaller than a finger";
            for (const auto& [other, o] : controls) {
                const glm::vec2 overlap = glm::min(r.Max(), o.Max()) - glm::max(r.min, o.min);
                EXPECT_FALSE(overlap.x > kSlack && overlap.y > kSlack) << name << " overlaps " << other;
            }
        }
        std::vector<std::pair<const char*, glm::vec3>> showcase;
        if (tab != 2) {  // the arena tab shows the arena from high up
            const glm::vec3 feet = manager->player->Position();
            showcase.emplace_back("the character's chest", feet + glm::vec3(0.0f, 1.1f, 0.0f));
        }
        if (tab == 0) {
            ASSERT_TRUE(manager->spawnedBall);
            showcase.emplace_back("the ball on show", manager->spawnedBall->GetTransform().Position());
        }
        for (const auto& [what, point] : showcase) {
            const glm::vec2 at = OnScreen(point);
            EXPECT_TRUE(at.x > 0.0f && at.x < window.x && at.y > banner && at.y < window.y)
                << what << " is off screen";
            for (const auto& [name, r] : cells) {
                EXPECT_FALSE(Inside(r, at)) << name << " covers " << what;
            }
            for (const auto& [name, r] : controls) {
                EXPECT_FALSE(Inside(r, at)) << name << " covers " << what;
            }
        }
    }
    // Turned the other way round, the pages follow the scroll view's new width: what shows of
    // them is one page, centred in it.
    engine::UiSystem::Of(world)->SetWindowSize({window.y, window.x});
    Frames(30);
    const engine::UiRect view = world.Find("/UI/Screens/ShopScreen/Panel/Scroll")
                                    ->GetComponent<engine::RectTransform>()
                                    ->ScreenRect();
    size_t shown = 0;
    float left = window.y;
    float right = 0.0f;
    for (const auto& [name, r] : ShownButtons(screen)) {
        const engine::GameObject* object = world.Find(name);
        if (object && object->GetComponent<ShopElement>() && r.Center().x > 0.0f && r.Center().x < window.y) {
            ++shown;
            left = std::min(left, r.min.x);
            right = std::max(right, r.Max().x);
            EXPECT_TRUE(Inside(view, r.Center())) << name << " shows outside the scroll view once turned";
        }
    }
    ASSERT_GE(shown, 4u);
    EXPECT_LE(shown, 8u);
    EXPECT_NEAR((left + right) * 0.5f, view.Center().x, 0.02f * window.y);
    // Back in the menu the picture is the menu view's again (on the turned window).
    shop->ButtonBack();
    Frames(60);
    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::GameObject* menuView = world.Find("/CameraViews/MenuPosition");
    ASSERT_TRUE(camera && menuView);
    const ViewLens* lens = menuView->GetComponent<ViewLens>();
    const bool wide = window.y > window.x;
    const glm::vec2 shift = wide && lens ? lens->wideShift : glm::vec2(0.0f);
    EXPECT_NEAR(camera->lensShift.x, shift.x, 1e-4f);
    EXPECT_NEAR(camera->lensShift.y, shift.y, 1e-4f);
    EXPECT_NEAR(camera->zoom, wide && lens ? lens->wideZoom : 1.0f, 1e-4f);
}

// The locked box's video offer: the box stands whole between the title and the offer's button.
TEST_P(BannerClearanceScene, TheLockedBoxStandsAboveItsOffer) {
    Frames(120);
    BoxesManager* boxes = BoxesManager::Find();
    ASSERT_NE(boxes, nullptr);
    while (boxes->CanAddBox()) {
        boxes->AddBox();
    }
    Frames(60);
    ASSERT_GT(boxes->boxes.size(), 1u);
    Box* box = boxes->boxes[1].Get();
    ASSERT_NE(box, nullptr);
    box->Tap();
    Frames(150);
    const engine::GameObject* screen = world.Find("/UI/Screens/BoxAdsScreen");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ActiveInHierarchy());
    const BoxAdsScreen* offer = screen->GetComponent<BoxAdsScreen>();
    ASSERT_TRUE(offer && offer->buttonOpen);
    const engine::UiRect button = offer->buttonOpen->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::GameObject* ribbon = screen->FindChild("Banner");
    ASSERT_NE(ribbon, nullptr);
    const engine::UiRect title = ribbon->GetComponent<engine::RectTransform>()->ScreenRect();
    // The box (0.9 m, its lid on top, turned a corner to the camera): its nearest bottom corner
    // and the far edge of its lid, where it stands now.
    const glm::vec3 centre = box->GetTransform().Position();
    const float bottom = OnScreen(centre + glm::vec3(0.0f, -0.45f, -0.64f)).y;
    const float top = OnScreen(centre + glm::vec3(0.0f, 0.59f, 0.71f)).y;
    EXPECT_GT(bottom, button.Max().y)
        << "the offer's button covers the box: " << bottom << " " << button.Max().y;
    EXPECT_LT(top, title.min.y) << "the title covers the box: " << top << " " << title.min.y;
}

INSTANTIATE_TEST_SUITE_P(Windows, BannerClearanceScene,
                         ::testing::Values(glm::vec2(540, 960), glm::vec2(450, 1050), glm::vec2(1280, 720),
                                           glm::vec2(960, 540), glm::vec2(1920, 1080)));

}  // namespace
