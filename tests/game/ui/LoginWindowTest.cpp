/*
 * Checks what the name window shows when it opens and what it stores when the name is accepted.
 * The scene puts the window and its input field on window A, opens it through UIManager and waits
 * half a second before a test reads the field.
 */
#include "game/ui/LoginWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/InputField.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "tests/game/ui/UiShellScene.h"

namespace {

struct LoginScene : UiShellScene {
    LoginScene() {
        login = windowA->AddComponent<LoginWindow>();
        login->field = world.CreateObject("Field", windowA)->AddComponent<engine::InputField>();
        Open();
    }
    void Open() {
        UIManager::ShowWindow(windowA);
        Seconds(0.5);
    }
    std::string Field() const { return login->field->text; }

    LoginWindow* login = nullptr;
};

TEST(LoginWindowTest, ShowsTheDefaultNameUntilOneIsStoredAndTheStoredOneOnEveryOpening) {
    LoginScene scene;
    EXPECT_EQ(scene.Field(), "Player27");
    scene.login->field->SetText("Masha");
    scene.login->ButtonAccept();
    scene.Seconds(0.5);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kNick, ""), "Masha");
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
    // This text never reaches the store, so the next opening must overwrite it with the accepted
    // name.
    scene.login->field->SetText("typed but not accepted");
    scene.Open();
    EXPECT_EQ(scene.Field(), "Masha");
}

TEST(LoginWindowTest, AnEmptyNameBecomesPlayerWithANumberButASingleBlankIsKept) {
    for (int run = 0; run < 20; ++run) {
        LoginScene scene;
        scene.world.random.SetSeed(static_cast<uint64_t>(run));
        scene.login->field->SetText("");
        scene.login->ButtonAccept();
        const std::string nick = SaveManager::GetKey(SaveKeys::kNick, "");
        // Stops the test before the parsing below, which throws on a name of another form.
        // "Player27" has its number from index 6, giving 27, the lowest value allowed.
        ASSERT_EQ(nick.rfind("Player", 0), 0u) << nick;
        const int number = std::stoi(nick.substr(6));
        EXPECT_GE(number, 27);
        EXPECT_LE(number, 99);
    }
    LoginScene scene;
    scene.login->field->SetText(" ");
    scene.login->ButtonAccept();
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kNick, ""), " ");
}

}  // namespace
