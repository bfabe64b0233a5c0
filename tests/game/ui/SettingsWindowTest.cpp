/*
 * Checks that the settings switches change the running game, the saved value and the icon
 * together, and that the link and name buttons reach the right target. The scene wires a
 * SettingsWindow on window A by hand and opens it. One test leaves the window out and starts a
 * ShadowSetting on its own, to show that a saved shadow choice is applied at start. SaveManager is
 * what the two share.
 */
#include "game/ui/SettingsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"
#include "engine/render/Light.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "game/ui/ShadowSetting.h"
#include "tests/game/ui/UiShellScene.h"

namespace {

// The settings window on window A with its icons, the scene's light and a recording URL opener.
struct SettingsScene : UiShellScene {
    SettingsScene() {
        // Registered as the world's service, this opener records the addresses, which the link
        // test reads back.
        opener = world.services.Set(std::make_unique<engine::UrlOpener>());
        light = world.CreateObject("Sun")->AddComponent<engine::Light>();
        settings = windowA->AddComponent<SettingsWindow>();
        settings->mainLight = light;
        // Walks over the addresses of the four icon members, so that each gets an Image of its own
        // under the window.
        for (auto* icon :
             {&settings->iconSound, &settings->iconMusic, &settings->iconVibrate, &settings->iconShadow}) {
            icon->Reset(world.CreateObject("Icon", windowA)->AddComponent<engine::Image>());
        }
        // Sprite names that are just "on" and "off" let Icons() read a switch's state straight
        // from its picture.
        settings->soundOn = "on";
        settings->soundOff = "off";
        settings->musicOn = "on";
        settings->musicOff = "off";
        settings->vibrateOn = "on";
        settings->vibrateOff = "off";
        settings->shadowOn = "on";
        settings->shadowOff = "off";
        settings->applicationIdentifier = "com.example.game";
        settings->linkMoreGamesAndroid = "https://example.com/more";
        settings->linkPrivacyPolicy = "https://example.com/privacy";
        // Opened last, when the light, icons, sprite names and links are all in place.
        UIManager::ShowWindow(windowA);
        Seconds(0.5);
    }
    // Sound, music, vibration and shadow icons, as "on"/"off".
    std::vector<std::string> Icons() const {
        return {settings->iconSound->sprite, settings->iconMusic->sprite, settings->iconVibrate->sprite,
                settings->iconShadow->sprite};
    }

    engine::UrlOpener* opener = nullptr;
    engine::Light* light = nullptr;
    SettingsWindow* settings = nullptr;
};

using Icons = std::vector<std::string>;

TEST(SettingsWindowTest, OnAFreshInstallTheShadowSwitchFirstTurnsShadowsOffThenSoftShadowsOn) {
    SettingsScene scene;
    // No saved value counts as shadows on, which is why the first press below turns them off.
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::kShadow));
    EXPECT_EQ(scene.Icons()[3], "on");
    scene.settings->ButtonShadow();
    EXPECT_EQ(scene.light->shadows, engine::EnLightShadows::NONE);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kShadow, -1), 0);
    EXPECT_EQ(scene.Icons()[3], "off");
    scene.settings->ButtonShadow();
    EXPECT_EQ(scene.light->shadows, engine::EnLightShadows::SOFT);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kShadow, -1), 1);
    EXPECT_EQ(scene.Icons()[3], "on");
}

TEST(SettingsWindowTest, TheStoredShadowChoiceHoldsAfterARestart) {
    struct Case {
        int stored;
        engine::EnLightShadows expected;
        const char* icon;
    };
    // Only 1 means on. The 7 shows that another non-zero number counts as off and is not taken as
    // true.
    const Case cases[] = {{0, engine::EnLightShadows::NONE, "off"},
                          {1, engine::EnLightShadows::SOFT, "on"},
                          {7, engine::EnLightShadows::NONE, "off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::World world;
        // Saved before the component exists, because the setting is applied at start and no tick
        // follows.
        SaveManager::SetKey(SaveKeys::kShadow, c.stored);
        world.BeginBatch();
        engine::GameObject* sun = world.CreateObject("Sun");
        auto* light = sun->AddComponent<engine::Light>();
        // HARD is not an expected result in any case, so a light that was never touched fails the
        // test.
        light->shadows = engine::EnLightShadows::HARD;
        // The light is assigned after the component is added. The batch must therefore stay open
        // until this line is done, or the setting would start without its light.
        world.CreateObject("ShadowSetting")->AddComponent<ShadowSetting>()->mainLight = light;
        world.EndBatch();
        EXPECT_EQ(light->shadows, c.expected);
        EXPECT_EQ(SettingsWindow::IsShadowOn(), c.stored == 1);
    }
}

TEST(SettingsWindowTest, SoundMusicAndVibrationSwitchesFlipTheirStateAndIcon) {
    SettingsScene scene;
    EXPECT_EQ(scene.Icons(), (Icons{"on", "on", "on", "on"}));
    scene.settings->ButtonSound();
    EXPECT_FALSE(SoundManager::GetStateSound());
    // Comparing all four icons shows that a press leaves the other switches alone.
    EXPECT_EQ(scene.Icons(), (Icons{"off", "on", "on", "on"}));
    scene.settings->ButtonMusic();
    EXPECT_FALSE(SoundManager::GetStateMusic());
    scene.settings->ButtonVibrate();
    EXPECT_FALSE(VibrateManager::Instance()->IsVibrate);
    EXPECT_EQ(scene.Icons(), (Icons{"off", "off", "off", "on"}));
    // The fallback is 1, the opposite of what is expected, so a key that was not saved fails here.
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kSound, 1), 0);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMusic, 1), 0);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kVibrate, 1), 0);
    scene.settings->ButtonSound();
    EXPECT_TRUE(SoundManager::GetStateSound());
    EXPECT_EQ(scene.Icons()[0], "on");
}

TEST(SettingsWindowTest, TheLinksHandTheirAddressesToThePlatform) {
    SettingsScene scene;
    // The rating address is built from applicationIdentifier, while the other two links are passed
    // on unchanged.
    scene.settings->ButtonRate();
    scene.settings->ButtonMoreGames();
    scene.settings->ButtonPrivacyPolicy();
    EXPECT_EQ(scene.opener->Opened(),
              (std::vector<std::string>{"market://details?id=com.example.game", "https://example.com/more",
                                        "https://example.com/privacy"}));
}

TEST(SettingsWindowTest, TheNameButtonOpensTheNameWindowOverTheSettings) {
    SettingsScene scene;
    // Window B takes the part of the name window; the settings stay below it in the stack, hence
    // the count of two.
    scene.settings->loginWindow = scene.windowB;
    scene.settings->ButtonName();
    scene.Seconds(0.5);
    EXPECT_EQ(scene.manager->TopWindow(), scene.windowB);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 2);
}

}  // namespace
