#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Light;
}  // namespace engine

// The settings window: sound, music, vibration and shadow switches (each icon shows its state,
// the shadow one from the stored choice so it tells the truth after a restart), the rate,
// more-games and privacy links handed to the platform, and the way to the name window.
class SettingsWindow : public engine::Component {
public:
    static constexpr const char* kStorePagePrefix = "market://details?id=";

    static void Describe(engine::Schema<SettingsWindow>& s);

    engine::Handle<engine::Button> buttonSound;
    engine::Handle<engine::Image> iconSound;
    std::string soundOn;
    std::string soundOff;
    engine::Handle<engine::Button> buttonMusic;
    engine::Handle<engine::Image> iconMusic;
    std::string musicOn;
    std::string musicOff;
    engine::Handle<engine::Button> buttonVibrate;
    engine::Handle<engine::Image> iconVibrate;
    std::string vibrateOn;
    std::string vibrateOff;
    engine::Handle<engine::Button> buttonShadow;
    engine::Handle<engine::Light> mainLight;
    engine::Handle<engine::Image> iconShadow;
    std::string shadowOn;
    std::string shadowOff;
    engine::Handle<engine::Button> buttonRate;
    engine::Handle<engine::Button> buttonMoreGames;
    std::string linkMoreGamesAndroid;
    engine::Handle<engine::Button> buttonPrivacyPolicy;
    std::string linkPrivacyPolicy;
    // The game's identifier in the platform's store, for the rating page.
    std::string applicationIdentifier;
    // Opens the name window.
    engine::Handle<engine::Button> buttonName;
    engine::Handle<engine::GameObject> loginWindow;

    void UpdateButtonsView();
    void ButtonSound();
    void ButtonMusic();
    void ButtonVibrate();
    void ButtonShadow();
    void ButtonRate();
    void ButtonMoreGames();
    void ButtonPrivacyPolicy();
    void ButtonName();

    // The stored shadow choice: true unless the switch last turned shadows off.
    static bool IsShadowOn();
    // The store page of `applicationIdentifier`.
    std::string RatePageAddress() const;
    // Hands an address to the platform through the world's URL opener (the rating window too).
    static void OpenAddress(const std::string& address);

    void Start() override;
    void OnEnable() override;
};
