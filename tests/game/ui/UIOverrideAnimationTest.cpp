/*
 * Plays the show and hide clips that AddPop puts on elements of a small UI shell, started through
 * UIManager or directly on the component. The scene's fixed ticks of 1/60 s move the clips on, so
 * each check falls at a known moment. The root group's interactable flag tells whether input is
 * blocked meanwhile.
 */
#include "game/ui/UIOverrideAnimation.h"

#include <gtest/gtest.h>

#include "engine/ui/UiStateAnimator.h"
#include "tests/game/ui/UiShellScene.h"

namespace {

// The windows' pop: one-second clips that end with "AnimationComplete" unless told otherwise.
engine::UiStateAnimator* AddPop(engine::GameObject& element,
                                const std::string& endEvent = "AnimationComplete") {
    auto* animator = element.AddComponent<engine::UiStateAnimator>();
    engine::UiAnimationState show{
        "Show", "show", 1.0f, {{0.0f, 0.8f, {0, 0}, 0.0f}, {1.0f, 1.0f, {0, 0}, 1.0f}}, endEvent};
    engine::UiAnimationState hide{
        "Hide", "hide", 1.0f, {{0.0f, 1.0f, {0, 0}, 1.0f}, {1.0f, 0.85f, {0, 0}, 0.0f}}, endEvent};
    animator->states = {show, hide};
    element.AddComponent<UIOverrideAnimation>();
    return animator;
}

TEST(UIOverrideAnimationTest, AWindowPlaysItsOwnShowAndHideForTheWindowTimeWithInputBlockedUntilTheirEnd) {
    UiShellScene scene;
    scene.manager->timeAnimationWindow = 0.25f;
    AddPop(*scene.windowA);
    scene.Seconds(0.5);

    UIManager::ShowWindow(scene.windowA);
    EXPECT_TRUE(scene.windowA->ActiveSelf());
    // 6 frames are 0.1 s, 40% of the 0.25 s window time, so the scale must lie strictly between
    // 0.8 and 1.
    scene.Frames(6);
    EXPECT_FALSE(scene.rootGroup->interactable);
    const float midScale = scene.windowA->GetTransform().LocalScale().x;
    EXPECT_GT(midScale, 0.8f);
    EXPECT_LT(midScale, 1.0f);
    // 24 frames in all make 0.4 s: past the window time but short of the clip's own second, so a
    // clip played at its authored speed would fail here.
    scene.Seconds(0.3);
    EXPECT_TRUE(scene.rootGroup->interactable);
    EXPECT_FLOAT_EQ(scene.windowA->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(UiShellScene::Alpha(scene.windowA), 1.0f);

    UIManager::HideWindow();
    scene.Frames(6);
    EXPECT_TRUE(scene.windowA->ActiveSelf()) << "active until the end of its hide";
    EXPECT_FALSE(scene.rootGroup->interactable);
    scene.Seconds(0.3);
    EXPECT_FALSE(scene.windowA->ActiveSelf());
    EXPECT_TRUE(scene.rootGroup->interactable);
}

TEST(UIOverrideAnimationTest, TheShowCallbackRunsOnceAtTheEndOfTheShowOnly) {
    UiShellScene scene;
    AddPop(*scene.gameScreen);
    scene.Seconds(0.5);
    int appeared = 0;
    UIManager::ShowScreen(scene.gameScreen, std::nullopt, std::nullopt, std::nullopt, [&] { ++appeared; });
    scene.Seconds(0.1);
    EXPECT_EQ(appeared, 0);
    scene.Seconds(0.3);
    EXPECT_EQ(appeared, 1);
    // The hide clip ends with the same event, so an unchanged count shows that the show's callback
    // does not run again for it.
    UIManager::BackToMainScreen();
    scene.Seconds(0.5);
    EXPECT_EQ(appeared, 1);
    EXPECT_FALSE(scene.gameScreen->ActiveSelf());
}

TEST(UIOverrideAnimationTest, AClipWithoutTheEndEventLeavesTheUiBlocked) {
    UiShellScene scene;
    AddPop(*scene.gameScreen, "");
    scene.Seconds(0.5);
    scene.gameScreen->GetComponent<UIOverrideAnimation>()->PlayAnimationShow(0.2f, {});
    // Five times the 0.2 s show, so the block seen here is not just a clip still under way.
    scene.Seconds(1.0);
    EXPECT_FALSE(scene.rootGroup->interactable);
}

}  // namespace
