/*
 * Tests the UI parts that depend on the screen or device, each in a small world built by hand
 * instead of the game scene. A test installs the services its component reads, such as device
 * information, the UI system, screen capture or an ad network, then adds the component and ticks
 * at 60 frames per second. Results are read from the component's fields, its RectTransform or the
 * service. Setup comes before the first tick, and changes made between ticks check how the
 * component reacts to a new screen, focus or ad result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdsManager.h"
#include "game/ui/BannerResizer.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/NotchController.h"
#include "game/ui/ScreenShot.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A space between the dash and the number is accepted, so "API- 21" gives 21. The Linux string
// also has digits after its first dash but must give no level, and neither may "API-" with nothing
// behind it.
TEST(NotchController, ReadsTheApiLevelAfterTheFirstDash) {
    struct Case {
        const char* os;
        std::optional<int> level;
    };
    for (const Case& c :
         {Case{"Android OS 8.0.0 / API-26 (OPR6/123)", 26}, Case{"Android OS 9 / API-28 (PPR1)", 28},
          Case{"Android OS 5 / API- 21 (x)", 21}, Case{"Linux 6.1.0-13-amd64", std::nullopt},
          Case{"Windows 10", std::nullopt}, Case{"API-", std::nullopt}}) {
        EXPECT_EQ(NotchController::ApiLevel(c.os), c.level) << c.os;
    }
}

// The safe area covers 100 to 1900 of 2000, which makes the anchors 0.05 and 0.95. On levels 26
// and 27 the top is multiplied by 0.95 once more, giving 0.9025. The Linux case has no level, so
// the panel must keep the anchors it started with.
TEST(NotchController, FitsThePanelToTheSafeAreaWithTheTopCutOnApi26And27) {
    struct Case {
        const char* os;
        glm::vec2 anchorMax;
    };
    // A 1000 x 2000 screen whose safe area is x 0..1000, y 100..1900.
    for (const Case& c :
         {Case{"Android OS 8.0.0 / API-26 (a)", {1.0f, 0.95f * 0.95f}},
          Case{"Android OS 8.1.0 / API-27 (a)", {1.0f, 0.95f * 0.95f}},
          Case{"Android OS 10 / API-29 (a)", {1.0f, 0.95f}}, Case{"Linux 6.1.0-13-amd64", {0.7f, 0.8f}}}) {
        engine::World world;
        auto* device = world.services.Set(std::make_unique<engine::DeviceInfo>());
        device->operatingSystem = c.os;
        device->SetScreen({1000.0f, 2000.0f}, {0.0f, 100.0f, 1000.0f, 1800.0f});
        world.BeginBatch();
        engine::GameObject* panel = world.CreateObject("Panel");
        auto* rect = panel->AddComponent<engine::RectTransform>();
        // Starting anchors differ from every fitted value, so a panel that was left alone can be
        // told from one that was fitted.
        rect->anchorMin = {0.3f, 0.2f};
        rect->anchorMax = {0.7f, 0.8f};
        panel->AddComponent<NotchController>();
        world.EndBatch();
        world.Tick(kFrame);
        EXPECT_NEAR(rect->anchorMax.x, c.anchorMax.x, 1e-5f) << c.os;
        EXPECT_NEAR(rect->anchorMax.y, c.anchorMax.y, 1e-5f) << c.os;
        EXPECT_NEAR(rect->anchorMin.y, NotchController::ApiLevel(c.os) ? 0.05f : 0.2f, 1e-5f) << c.os;
    }
}

// The system string holds no API level, so displayInsets alone must bring about the fit here.
TEST(NotchController, WithDisplayInsetsFitsOnAnySystemAndFollowsTheTurnedScreen) {
    engine::World world;
    auto* device = world.services.Set(std::make_unique<engine::DeviceInfo>());
    device->operatingSystem = "Emscripten 3.1.6";
    device->displayInsets = true;
    // Portrait 1000 x 2000 with a notch at the top (100) and a home bar at the bottom (60).
    device->SetScreen({1000.0f, 2000.0f}, {0.0f, 60.0f, 1000.0f, 1840.0f});
    world.BeginBatch();
    engine::GameObject* panel = world.CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    panel->AddComponent<NotchController>();
    world.EndBatch();
    world.Tick(kFrame);
    // The bottom is 60 / 2000 = 0.03 and the top (60 + 1840) / 2000 = 0.95, without the extra cut
    // used on levels 26 and 27.
    EXPECT_NEAR(rect->anchorMin.y, 0.03f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax.y, 0.95f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax.x, 1.0f, 1e-5f);
    // Turned to landscape the notch is on the left, the bar still at the bottom.
    device->SetScreen({2000.0f, 1000.0f}, {100.0f, 40.0f, 1800.0f, 960.0f});
    // One more tick must be enough to refit, with no new component and no call to it. The sides
    // become 100 / 2000 = 0.05 and 1900 / 2000 = 0.95, the bottom 40 / 1000 = 0.04 and the top
    // 1000 / 1000 = 1.
    world.Tick(kFrame);
    EXPECT_NEAR(rect->anchorMin.x, 0.05f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax.x, 0.95f, 1e-5f);
    EXPECT_NEAR(rect->anchorMin.y, 0.04f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax.y, 1.0f, 1e-5f);
}

TEST(FPSDisplay, SizesItsLabelFromTheScreenHeightAndFormatsTimeAndRate) {
    engine::World world;
    engine::UiSystem::Install(world)->SetWindowSize({1080.0f, 1920.0f});
    auto* fps = world.CreateObject("FPS")->AddComponent<FPSDisplay>();
    world.Tick(kFrame);
    // Two percent of the 1920 high window is 38.4, which becomes 38 as a whole number; the label
    // is as tall as its font and as wide as the window.
    EXPECT_EQ(fps->fontSize, 38);
    EXPECT_EQ(fps->labelRect, glm::vec4(0.0f, 0.0f, 1080.0f, 38.0f));
    EXPECT_EQ(FPSDisplay::Format(0.016667f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.05f), "50.0 ms (20 fps)");
    // Smoothed: a tenth of the way to each new frame time.
    EXPECT_NEAR(fps->deltaTime, 0.1f * static_cast<float>(kFrame), 1e-6f);
}

TEST(ScreenShot, NamesItsPicturesScreenshotHashPng) {
    const std::string a = ScreenShot::FileName("2026-12-24 21:00:00.123");
    // The minus sign is optional because the number in the name may be negative. Equal time
    // strings must give equal names, and a difference of one millisecond must give another name.
    EXPECT_TRUE(std::regex_match(a, std::regex("screenshot-?[0-9]+\\.png"))) << a;
    EXPECT_EQ(a, ScreenShot::FileName("2026-12-24 21:00:00.123"));
    EXPECT_NE(a, ScreenShot::FileName("2026-12-24 21:00:00.124"));
}

// Space asks for a picture, except while a text field is being typed into.
TEST(ScreenShot, SpaceTakesAPictureUnlessATextFieldHasTheFocus) {
    engine::World world;
    engine::UiSystem* ui = engine::UiSystem::Install(world);
    ui->SetWindowSize({540.0f, 960.0f});
    auto* capture = world.services.Set(std::make_unique<engine::ScreenCapture>("shots"));
    world.BeginBatch();
    engine::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* fieldObject = world.CreateObject("Name", root);
    fieldObject->AddComponent<engine::RectTransform>();
    auto* field = fieldObject->AddComponent<engine::InputField>();
    auto* shot = world.CreateObject("ScreenShot")->AddComponent<ScreenShot>();
    world.EndBatch();
    world.Tick(kFrame);
    // Press and release each get a tick of their own, so every call is a fresh key press. Take
    // must also clear the request: otherwise the first picture would still be there on the second
    // call and hide that typing a space asked for none.
    const auto space = [&] {
        world.input.PressKey(engine::KeyCode::SPACE);
        world.Tick(kFrame);
        world.input.ReleaseKey(engine::KeyCode::SPACE);
        world.Tick(kFrame);
        return capture->Take().has_value();
    };
    EXPECT_TRUE(space());
    ui->SetFocus(field);
    EXPECT_FALSE(space()) << "typed into the field";
    ui->SetFocus(nullptr);
    EXPECT_TRUE(space());
    // Three presses but two pictures: the one typed into the field must not advance the counter.
    EXPECT_EQ(shot->i, 2);
}

// The banner panel over a network whose banner fails first and then loads.
TEST(BannerResizer, AFailureBeforeAnyLoadLeavesThePanelHiddenAndALaterLoadSizesItOnce) {
    engine::World world;
    engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
    auto* device = world.services.Set(std::make_unique<engine::DeviceInfo>());
    device->SetScreen({540.0f, 960.0f}, {0.0f, 30.0f, 540.0f, 900.0f});
    engine::AdNetworkSettings settings;
    // Equal bounds fix the load time at half a second, which lets the frame counts below be chosen
    // exactly.
    settings.loadSecondsMin = settings.loadSecondsMax = 0.5f;
    settings.noFillMessage = "Network error";  // "No fill" would size the panel at the failure
    auto* network = engine::AdNetwork::Install(world, settings, engine::AdFillMode::NEVER, 1);
    world.BeginBatch();
    AdsManager* ads = world.CreateObject("Ads")->AddComponent<AdsManager>();
    ads->reloadBannersIfNotLoaded = true;
    ads->bannersCheckTime = 1.0f;
    engine::GameObject* root = world.CreateObject("BannerCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->matchWidthOrHeight = 1.0f;
    root->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* panel = world.CreateObject("Panel", root);
    auto* panelRect = panel->AddComponent<engine::RectTransform>();
    panel->AddComponent<engine::Image>();
    auto* resizer = root->AddComponent<BannerResizer>();
    resizer->banner = engine::Handle<engine::RectTransform>(panelRect);
    resizer->bannerDefaultColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    world.EndBatch();

    // 45 frames are 0.75 s: past the 0.5 s load, so the failure has arrived, but short of the one
    // second banner check.
    for (int i = 0; i < 45; ++i) {
        world.Tick(kFrame);
    }
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(resizer->isInit);
    EXPECT_EQ(panel->GetComponent<engine::Image>()->color, resizer->bannerDefaultColor);

    // No banner is requested by the test here; the retry has to come from the manager's own check.
    // 120 frames are 2 s, room for the one second interval and a half second load.
    network->SetFillMode(engine::AdFillMode::ALWAYS);
    for (int i = 0; i < 120; ++i) {
        world.Tick(kFrame);
    }
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(resizer->isInit);
    EXPECT_EQ(resizer->bannerSize, glm::vec2(480.0f, 75.0f));
    EXPECT_EQ(resizer->safeAreaOffset, 30);
    // The panel's height is the safe area offset of 30, the banner's 75 and a margin of 5, so 110
    // in all.
    EXPECT_EQ(panelRect->sizeDelta.y, 30.0f + 75.0f + 5.0f);
    // With the canvas matching height, a reference height equal to the window's 960 gives a scale
    // of 1, so the banner's pixel size can be used as it is.
    EXPECT_EQ(canvas->referenceResolution.y, 960.0f);  // canvas units are window pixels now
    // Sized once: a later load shows it again without measuring anew.
    device->SetScreen({540.0f, 960.0f}, {0.0f, 0.0f, 540.0f, 960.0f});
    ads->RequestBanner();
    for (int i = 0; i < 10; ++i) {
        world.Tick(kFrame);
    }
    EXPECT_EQ(resizer->safeAreaOffset, 30);
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
