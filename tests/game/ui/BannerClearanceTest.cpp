#include "game/ui/BannerClearance.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdMob.h"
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

    engine::AdNetwork* network = nullptr;
};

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

INSTANTIATE_TEST_SUITE_P(Windows, BannerClearanceScene,
                         ::testing::Values(glm::vec2(540, 960), glm::vec2(450, 1050), glm::vec2(1280, 720),
                                           glm::vec2(960, 540), glm::vec2(1920, 1080)));

}  // namespace
