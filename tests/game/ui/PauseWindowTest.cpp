/*
 * Checks the two ways out of the pause: continuing, which closes the window and lets a tween raise
 * the time scale, and the menu button, which sets the scale to 1 at once. The scene's Pause() can
 * be called again while a resume is running.
 */
#include "game/ui/PauseWindow.h"

#include <gtest/gtest.h>

#include "tests/game/ui/UiShellScene.h"

namespace {

// The pause window on window A; pausing is what the game screen's pause button does.
struct PauseScene : UiShellScene {
    PauseScene() {
        pause = windowA->AddComponent<PauseWindow>();
        Seconds(0.5);
    }
    void Pause() {
        UIManager::ShowWindow(windowA);
        // Ends a rise still in progress, which would otherwise go on and overwrite the zero set
        // next.
        pause->StopResume();
        world.time.SetTimeScale(0.0f);
    }
    float Scale() const { return world.time.TimeScale(); }

    PauseWindow* pause = nullptr;
};

TEST(PauseWindowTest, ContinueRaisesTheTimeScaleToOneOverTwoRealSeconds) {
    PauseScene scene;
    scene.Pause();
    scene.Seconds(0.5);
    scene.pause->ButtonContinue();
    scene.Seconds(1.0);
    EXPECT_GT(scene.Scale(), 0.3f);
    EXPECT_LT(scene.Scale(), 1.0f);
    EXPECT_TRUE(scene.pause->timeTween.IsActive());
    // Together with the second above this makes 2.1 s, just past the end of the rise.
    scene.Seconds(1.1);
    EXPECT_FLOAT_EQ(scene.Scale(), 1.0f);
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
}

TEST(PauseWindowTest, PausingAgainDuringTheResumeStopsTheRiseAndFreezesAtOnce) {
    PauseScene scene;
    scene.Pause();
    scene.Seconds(0.5);
    scene.pause->ButtonContinue();
    scene.Seconds(0.8);
    ASSERT_GT(scene.Scale(), 0.0f);
    scene.Pause();
    EXPECT_EQ(scene.Scale(), 0.0f);
    EXPECT_FALSE(scene.pause->timeTween.IsActive());
    // Longer than a whole two-second rise, so a tween that survived would show in the scale.
    scene.Seconds(2.5);
    EXPECT_EQ(scene.Scale(), 0.0f) << "the old rise must not go on";
}

TEST(PauseWindowTest, MenuRestoresNormalSpeedAtOnceAndGoesHome) {
    PauseScene scene;
    UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt);
    scene.Seconds(0.5);
    scene.Pause();
    scene.Seconds(0.5);
    scene.pause->ButtonMenu();
    EXPECT_EQ(scene.Scale(), 1.0f);
    scene.Seconds(0.5);
    EXPECT_TRUE(scene.manager->IsSelectedMainScreen());
    EXPECT_EQ(scene.manager->GetCountWindowInStack(), 0);
    EXPECT_FALSE(scene.windowA->ActiveSelf());
}

}  // namespace
