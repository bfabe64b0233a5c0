/*
 * Connects the settings buttons to the managers and the save store that own the switches. The
 * window keeps no copy of a switch: each toggle handler changes the owner's state and then calls
 * UpdateButtonsView, which reads everything back and picks the icons. Start subscribes the clicks
 * once, and OnEnable refreshes the icons on each opening. The remaining buttons open a web address
 * or the name window.
 */
#include "game/ui/SettingsWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "game/ui/UIManager.h"

void SettingsWindow::Describe(engine::Schema<SettingsWindow>& s) {
    s.Field("buttonSound", &SettingsWindow::buttonSound);
    s.Field("iconSound", &SettingsWindow::iconSound);
    s.Field("soundOn", &SettingsWindow::soundOn);
    s.Field("soundOff", &SettingsWindow::soundOff);
    s.Field("buttonMusic", &SettingsWindow::buttonMusic);
    s.Field("iconMusic", &SettingsWindow::iconMusic);
    s.Field("musicOn", &SettingsWindow::musicOn);
    s.Field("musicOff", &SettingsWindow::musicOff);
    s.Field("buttonVibrate", &SettingsWindow::buttonVibrate);
    s.Field("iconVibrate", &SettingsWindow::iconVibrate);
    s.Field("vibrateOn", &SettingsWindow::vibrateOn);
    s.Field("vibrateOff", &SettingsWindow::vibrateOff);
    s.Field("buttonShadow", &SettingsWindow::buttonShadow);
    s.Field("mainLight", &SettingsWindow::mainLight);
    s.Field("iconShadow", &SettingsWindow::iconShadow);
    s.Field("shadowOn", &SettingsWindow::shadowOn);
    s.Field("shadowOff", &SettingsWindow::shadowOff);
    s.Field("buttonRate", &SettingsWindow::buttonRate);
    s.Field("buttonMoreGames", &SettingsWindow::buttonMoreGames);
    s.Field("linkMoreGamesAndroid", &SettingsWindow::linkMoreGamesAndroid);
    s.Field("buttonPrivacyPolicy", &SettingsWindow::buttonPrivacyPolicy);
    s.Field("linkPrivacyPolicy", &SettingsWindow::linkPrivacyPolicy);
    s.Field("applicationIdentifier", &SettingsWindow::applicationIdentifier);
    s.Field("buttonName", &SettingsWindow::buttonName);
    s.Field("loginWindow", &SettingsWindow::loginWindow);
}

namespace {

// Skips a button that isn't set, so a layout may leave some out. The listener keeps the raw window
// pointer, which therefore has to stay valid for as long as the button can be clicked.
void Bind(const engine::Handle<engine::Button>& button, SettingsWindow* window,
          void (SettingsWindow::*handler)()) {
    if (engine::Button* b = button.Get()) {
        b->onClick.Subscribe([window, handler] { (window->*handler)(); });
    }
}

// Sprites are chosen by name; an icon that isn't set is skipped.
void ShowState(const engine::Handle<engine::Image>& icon, bool on, const std::string& onSprite,
               const std::string& offSprite) {
    if (engine::Image* image = icon.Get()) {
        image->sprite = on ? onSprite : offSprite;
    }
}

}  // namespace

void SettingsWindow::Start() {
    Bind(buttonRate, this, &SettingsWindow::ButtonRate);
    Bind(buttonMoreGames, this, &SettingsWindow::ButtonMoreGames);
    Bind(buttonPrivacyPolicy, this, &SettingsWindow::ButtonPrivacyPolicy);
    Bind(buttonSound, this, &SettingsWindow::ButtonSound);
    Bind(buttonMusic, this, &SettingsWindow::ButtonMusic);
    Bind(buttonVibrate, this, &SettingsWindow::ButtonVibrate);
    Bind(buttonShadow, this, &SettingsWindow::ButtonShadow);
    Bind(buttonName, this, &SettingsWindow::ButtonName);
    UpdateButtonsView();
}

void SettingsWindow::OnEnable() {
    // The switches may have changed elsewhere (another settings view, a restart).
    UpdateButtonsView();
}

// Shadows count as on until the player first switches them, because a missing key reads as 1. Any
// stored value other than 1 means off.
bool SettingsWindow::IsShadowOn() {
    return SaveManager::GetKey(SaveKeys::kShadow, 1) == 1;
}

// Refreshes all four icons even after a single toggle, so they can't drift from the stored state.
void SettingsWindow::UpdateButtonsView() {
    ShowState(iconSound, SoundManager::GetStateSound(), soundOn, soundOff);
    ShowState(iconMusic, SoundManager::GetStateMusic(), musicOn, musicOff);
    const VibrateManager* vibrate = VibrateManager::Instance();
    // Without a vibration manager the icon shows the off picture.
    ShowState(iconVibrate, vibrate && vibrate->IsVibrate, vibrateOn, vibrateOff);
    ShowState(iconShadow, IsShadowOn(), shadowOn, shadowOff);
}

// The tap is requested before the switch flips, so it goes out under the old setting; ButtonMusic
// keeps the same order.
void SettingsWindow::ButtonSound() {
    SoundManager::Play("tap");
    SoundManager::ActivateSound(!SoundManager::GetStateSound());
    UpdateButtonsView();
}

void SettingsWindow::ButtonMusic() {
    SoundManager::Play("tap");
    SoundManager::ActivateMusic(!SoundManager::GetStateMusic());
    UpdateButtonsView();
}

void SettingsWindow::ButtonVibrate() {
    SoundManager::Play("tap");
    // Without a manager the press changes nothing, and the refresh below shows the same icon
    // again.
    if (VibrateManager* vibrate = VibrateManager::Instance()) {
        vibrate->ChangeVibrate();
    }
    UpdateButtonsView();
}

void SettingsWindow::ButtonShadow() {
    SoundManager::Play("tap");
    // Read once before anything changes, so the light and the stored value get the same answer: a
    // stored 1 leads to NONE and 0, a stored 0 to SOFT and 1.
    const bool turnOff = IsShadowOn();
    // The choice is saved even when this window has no light to apply it to.
    if (engine::Light* light = mainLight.Get()) {
        light->shadows = turnOff ? engine::EnLightShadows::NONE : engine::EnLightShadows::SOFT;
    }
    // Must come before the refresh, which reads the shadow state back from the store.
    SaveManager::SetKey(SaveKeys::kShadow, turnOff ? 0 : 1);
    UpdateButtonsView();
}

// Joins the store prefix and the configured application identifier, so a wrong identifier leads to
// the wrong page.
std::string SettingsWindow::RatePageAddress() const {
    return kStorePagePrefix + applicationIdentifier;
}

// The common path of the three link buttons; without a current world the request is dropped.
void SettingsWindow::OpenAddress(const std::string& address) {
    engine::World* world = engine::World::Current();
    if (!world) {
        return;
    }
    engine::UrlOpener* opener = world->services.Get<engine::UrlOpener>();
    if (!opener) {
        // The opener is created on first use and kept in the world's services, so later clicks
        // reuse it, and one registered earlier takes precedence.
        opener = world->services.Set(std::make_unique<engine::UrlOpener>());
    }
    opener->Open(address);
}

void SettingsWindow::ButtonRate() {
    SoundManager::Play("tap");
    OpenAddress(RatePageAddress());
}

void SettingsWindow::ButtonMoreGames() {
    SoundManager::Play("tap");
    OpenAddress(linkMoreGamesAndroid);
}

void SettingsWindow::ButtonPrivacyPolicy() {
    SoundManager::Play("tap");
    OpenAddress(linkPrivacyPolicy);
}

// The name window opens through UIManager, which also closes it once a name is accepted.
void SettingsWindow::ButtonName() {
    SoundManager::Play("tap");
    UIManager::ShowWindow(loginWindow.Get());
}
