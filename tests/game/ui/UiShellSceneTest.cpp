/*
 * Drives the real game scene's menus as a player would, by tapping element centres and typing, and
 * checks windows, texts, sprites, saved values and recorded sound events. The fixture installs the
 * UI system, device language and link opener before the scene loads, so the scene starts with them
 * in place. Its helpers find objects by path on each call, and Tap lets frames run so that a
 * transition ends before the next step. Steps within a test build on each other: each tap relies
 * on the window that earlier ones left open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/services/Localizations.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilitieRestart.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The real game scene with the pointer routed at phone size, on a device of `language`.
class UiShellSceneTest : public GameSceneFixture {
protected:
    // Read once in BeforeSceneLoad, so a derived fixture must change it before calling the base
    // version.
    std::string language = "ru";

    void BeforeSceneLoad() override {
        ui = engine::UiSystem::Install(world);
        ui->SetWindowSize({540.0f, 960.0f});
        world.services.Set(std::make_unique<engine::SystemLanguage>(language));
        // The world's services own the opener; the fixture keeps a plain pointer to read what was
        // opened.
        opener = world.services.Set(std::make_unique<engine::UrlOpener>());
    }

    engine::GameObject* Object(const std::string& path) {
        engine::GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Presses and lifts the finger on the middle of the element, then lets transitions end.
    void Tap(const std::string& path) {
        engine::GameObject* o = Object(path);
        ASSERT_NE(o, nullptr);
        // The centre is taken at the moment of the tap, so an element must have stopped moving by
        // then. Nothing touches the object after the release, which allows a tap to destroy it, as
        // the restart button does.
        const glm::vec2 at = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        world.input.PressPointer(at);
        Frames(1);
        world.input.ReleasePointer(at);
        Frames(30);
    }
    // The path must exist and carry a Text, as the result is dereferenced at once; the same holds
    // for Sprite and its Image.
    std::string TextOf(const std::string& path) { return Object(path)->GetComponent<engine::Text>()->text; }
    std::string Sprite(const std::string& path) {
        return Object(path)->GetComponent<engine::Image>()->sprite;
    }
    UIManager* Ui() { return UIManager::Instance(); }

    engine::UiSystem* ui = nullptr;
    engine::UrlOpener* opener = nullptr;
};

constexpr const char* kSettings = "UI/Windows/SettingsWindow";
constexpr const char* kPanel = "UI/Windows/SettingsWindow/Body/Panel";

TEST_F(UiShellSceneTest, SettingsAndTheNameWindowWorkByPointerInRussian) {
    Frames(30);
    Tap("UI/TopBar/ButtonSettings");
    ASSERT_EQ(Ui()->TopWindow(), Object(kSettings)) << "the top bar's gear opens the settings";
    EXPECT_EQ(TextOf(std::string(kPanel) + "/Ribbon/Face/Title"), "НАСТРОЙКИ");
    EXPECT_EQ(TextOf(std::string(kPanel) + "/SoundLabel"), "Звук");

    // Counting first keeps earlier sounds out of the check: the tap must add exactly one.
    const size_t soundsBefore = Events("sound").size();
    Tap(std::string(kPanel) + "/ButtonSound");
    EXPECT_FALSE(SoundManager::GetStateSound());
    const auto sounds = Events("sound");
    ASSERT_EQ(sounds.size(), soundsBefore + 1);
    EXPECT_EQ(sounds.back()["key"], "tap");
    EXPECT_EQ(sounds.back()["muted"], false) << "the tap sounds before the switch turns sound off";
    EXPECT_EQ(Sprite(std::string(kPanel) + "/ButtonSound/Face/Icon"), "sprites/SpeakerOff.png");
    // The fallback of -1 tells a key that was never saved from a saved 0, which stands for off.
    EXPECT_EQ(store->GetInt("TBSound").value_or(-1), 0);

    Tap(std::string(kPanel) + "/ButtonShadow");
    EXPECT_EQ(Object("Sun")->GetComponent<engine::Light>()->shadows, engine::EnLightShadows::NONE);
    EXPECT_EQ(store->GetInt("TBShadow").value_or(-1), 0);
    EXPECT_EQ(Sprite(std::string(kPanel) + "/ButtonShadow/Face/Icon"), "sprites/SunOff.png");

    Tap(std::string(kPanel) + "/ButtonRate");
    ASSERT_EQ(opener->Opened().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the id open.
    EXPECT_EQ(opener->Opened().front().rfind("market://details?id=", 0), 0u);

    Tap(std::string(kPanel) + "/ButtonName");
    // The name window opens on top of the settings instead of replacing them, so accepting a name
    // must close one window and uncover the other.
    ASSERT_EQ(Ui()->GetCountWindowInStack(), 2);
    const std::string field = "UI/Windows/LoginWindow/Body/Panel/Field";
    EXPECT_EQ(Object(field)->GetComponent<engine::InputField>()->text, "Player27");
    Tap(field);  // selects the default name: typing replaces it
    ui->OnTextInput("Ника");
    Tap("UI/Windows/LoginWindow/Body/Panel/ButtonAccept");
    EXPECT_EQ(store->GetString("TBNick").value_or(""), "Ника");
    EXPECT_EQ(Ui()->TopWindow(), Object(kSettings)) << "back to the settings";

    Tap(std::string(kPanel) + "/ButtonClose");
    EXPECT_EQ(Ui()->GetCountWindowInStack(), 0);
    EXPECT_FALSE(Object("UI/Blackout")->ActiveSelf());
}

class UiShellSceneEnglishTest : public UiShellSceneTest {
protected:
    void BeforeSceneLoad() override {
        // Set ahead of the base call, which hands the language to the service. German has no texts
        // of its own here, so English is expected.
        language = "de";
        UiShellSceneTest::BeforeSceneLoad();
    }
};

TEST_F(UiShellSceneEnglishTest, EveryWindowTextIsTranslatedAndShownInEnglishOnAGermanDevice) {
    Frames(2);
    for (const char* window : {"UI/Windows/PauseWindow", kSettings, "UI/Windows/LoginWindow"}) {
        SCOPED_TRACE(window);
        UIManager::ShowWindow(Object(window));
        Frames(30);
        std::vector<Localizations*> texts;
        Object(window)->GetComponentsInChildren<Localizations>(texts);
        // Without a minimum, a window in which no localised text was found would pass, as the loop
        // below would check nothing.
        EXPECT_GE(texts.size(), 2u);
        for (Localizations* loc : texts) {
            SCOPED_TRACE(loc->GetGameObject().PathName());
            EXPECT_FALSE(loc->rusText.empty());
            EXPECT_FALSE(loc->engText.empty());
            EXPECT_EQ(loc->GetComponent<engine::Text>()->text, loc->engText);
        }
        // Each window is closed before the next is shown, so every round starts without the
        // previous one open.
        UIManager::HideAllWindows();
        Frames(30);
    }
    EXPECT_EQ(TextOf("UI/Windows/PauseWindow/Body/Panel/ButtonContinue/Face/Label"), "CONTINUE");
}

TEST_F(UiShellSceneTest, ARestartButtonReloadsTheSceneAfresh) {
    Frames(30);
    world.BeginBatch();
    // This button exists only in the running world, not in the scene, so its absence later shows
    // that the scene was really loaded again.
    engine::GameObject* restart = world.CreateObject("ButtonRestart", Object("UI"));
    restart->AddComponent<engine::RectTransform>()->sizeDelta = {300.0f, 300.0f};
    restart->AddComponent<engine::Image>()->raycastTarget = true;
    restart->AddComponent<engine::Button>();
    restart->AddComponent<UtilitieRestart>();
    world.EndBatch();
    // A handle turns false once its object is destroyed, whereas a raw pointer could not be tested
    // after the reload.
    engine::Handle<engine::GameObject> oldRoot(Object("UI"));
    UIManager::ShowWindow(Object(kSettings));
    Frames(30);
    UIManager::HideAllWindows();
    Frames(30);
    // The reload is a later start: the day's roulette has been offered already.
    world.services.Set(std::make_unique<engine::Clock>())->SetToday({2025, 5, 1});
    // The clock and the saved day number use the same date, so the day counts as already rewarded
    // and no window should be open after the reload.
    SaveManager::SetKey(SaveKeys::kNumberDayReward, engine::LocalDate{2025, 5, 1}.DayOfYear());
    Tap("UI/ButtonRestart");
    Frames(2);
    EXPECT_FALSE(oldRoot) << "everything not kept across loads starts afresh";
    EXPECT_EQ(world.ActiveSceneName(), "Game");
    EXPECT_EQ(world.Find("UI/ButtonRestart"), nullptr);
    // The reload builds a new manager, so it is looked up again and must exist before the checks
    // below use it.
    ASSERT_NE(UIManager::Instance(), nullptr);
    Frames(30);
    EXPECT_EQ(UIManager::Instance()->GetCountWindowInStack(), 0);
    EXPECT_TRUE(UIManager::Instance()->IsSelectedMainScreen());
}

}  // namespace
