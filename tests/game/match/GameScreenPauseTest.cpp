/*
 * Checks that sending the application to the background pauses a match in progress and leaves the
 * menus alone. Each case builds a fresh scene, optionally opens the game screen and pauses it,
 * then goes to the background and returns. Window state, window count and time scale must agree at
 * each stage.
 */
#include <gtest/gtest.h>

#include "game/match/GameScreen.h"
#include "game/ui/PauseWindow.h"
#include "tests/game/ui/UiShellScene.h"

namespace {

// The game screen with its pause window (window A), as the match has them.
struct MatchScene : UiShellScene {
    MatchScene() {
        windowA->AddComponent<PauseWindow>();
        screen = gameScreen->AddComponent<GameScreen>();
        // ButtonPause and the background pause need this link to have a window to show.
        screen->pauseWindow = engine::Handle<engine::GameObject>(windowA);
        Seconds(0.5);
    }
    // The half second lets the window's opening or closing finish before anything is checked.
    void Background(bool paused) {
        world.SetApplicationPaused(paused);
        Seconds(0.5);
    }
    GameScreen* screen = nullptr;
};

TEST(GameScreenPauseTest, GoingToTheBackgroundPausesOnlyARunningMatch) {
    struct Case {
        const char* what;
        bool onGameScreen;
        bool alreadyPaused;
        bool windowUp;
        int windows;
    };
    // The second case guards against a second window being stacked on the first.
    const Case cases[] = {
        {"a running match waits behind its pause window", true, false, true, 1},
        {"a paused match keeps its one pause window", true, true, true, 1},
        {"the menus are left alone", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchScene scene;
        if (c.onGameScreen) {
            UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt);
            scene.Seconds(0.5);
        }
        if (c.alreadyPaused) {
            scene.screen->ButtonPause();
            scene.Seconds(0.5);
        }
        scene.Background(true);
        EXPECT_EQ(scene.windowA->ActiveSelf(), c.windowUp);
        EXPECT_EQ(scene.manager->GetCountWindowInStack(), c.windows);
        EXPECT_EQ(scene.world.time.TimeScale(), c.windowUp ? 0.0f : 1.0f);
        // Back in front, the game stays paused until the person resumes it.
        scene.Background(false);
        EXPECT_EQ(scene.windowA->ActiveSelf(), c.windowUp);
        EXPECT_EQ(scene.world.time.TimeScale(), c.windowUp ? 0.0f : 1.0f);
    }
}

}  // namespace
