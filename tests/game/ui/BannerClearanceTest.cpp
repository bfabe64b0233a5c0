#include "game/ui/BannerClearance.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdMob.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The game scene's menu on a window shape, with a banner that always loads.
class BannerClearanceScene : public GameSceneFixture, public ::testing::WithParamInterface<glm::vec2> {
protected:
    void BeforeSceneLoad() override {
        engine::UiSystem::Install(world)->SetWindowSize(GetParam());
        const auto settings =
            engine::ContentLibrary::Of(world)->Load<engine::AdNetworkSettings>("Ads/Network");
        ASSERT_TRUE(settings);
        network = engine::AdNetwork::Install(world, *settings, engine::AdFillMode::ALWAYS, 5);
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

INSTANTIATE_TEST_SUITE_P(Windows, BannerClearanceScene,
                         ::testing::Values(glm::vec2(540, 960), glm::vec2(450, 1050), glm::vec2(1280, 720),
                                           glm::vec2(1920, 1080)));

}  // namespace
