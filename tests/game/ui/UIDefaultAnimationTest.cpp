/*
 * Checks the fades that UIManager uses to show and hide interface elements. A fade is queued with
 * AddProcess, moves the alpha of the element's CanvasGroup frame by frame, blocks input through
 * the root group while it runs, and calls back at its end. A group has one fade at a time, and a
 * later one is dropped. Most tests first wait half a second so that the scene's own opening fade
 * does not mix with theirs.
 */
#include "game/ui/UIDefaultAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ui/UiShellScene.h"

namespace {

using EnTypeUI = UIManager::EnTypeUI;

TEST(UIDefaultAnimationTest,
     AShowFadesInOverTheWindowTimeActivatingOnTheFirstFrameAndAHideDeactivatesAtZero) {
    UiShellScene scene;
    scene.manager->timeAnimationWindow = 0.2f;
    scene.Seconds(0.5);
    int done = 0;
    scene.fader->AddProcess(*scene.windowA, true, EnTypeUI::WINDOW, [&] { ++done; });
    // The element is already active before a frame has run, though its alpha is still at the start
    // value on the first one.
    EXPECT_TRUE(scene.windowA->ActiveSelf());
    std::vector<float> alphas;
    for (int i = 0; i < 14; ++i) {
        scene.Frame();
        alphas.push_back(UiShellScene::Alpha(scene.windowA));
    }
    EXPECT_EQ(alphas.front(), 0.0f) << "the first frame shows the start value";
    // The alpha may stay equal from one frame to the next but must not fall.
    for (size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_GE(alphas[i], alphas[i - 1]);
    }
    EXPECT_EQ(alphas.back(), 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(scene.fader->IsFading(*scene.windowA));

    scene.fader->AddProcess(*scene.windowA, false, EnTypeUI::WINDOW, {});
    // Part of the way through, the window has to stay active, since deactivating it early would
    // cut the fade short.
    scene.Frames(6);
    EXPECT_TRUE(scene.windowA->ActiveSelf());
    EXPECT_GT(UiShellScene::Alpha(scene.windowA), 0.0f);
    scene.Frames(8);
    EXPECT_EQ(UiShellScene::Alpha(scene.windowA), 0.0f);
    EXPECT_FALSE(scene.windowA->ActiveSelf());
}

TEST(UIDefaultAnimationTest, ASecondFadeOnTheSameGroupIsDroppedAndTheRunningOneEndsAsItBegan) {
    UiShellScene scene;
    scene.fader->AddProcess(*scene.windowA, true, EnTypeUI::WINDOW, {});
    scene.Seconds(0.5);
    ASSERT_TRUE(UiShellScene::Shown(scene.windowA));
    int shown = 0;
    scene.fader->AddProcess(*scene.windowA, false, EnTypeUI::WINDOW, {});
    scene.Frames(3);
    // A show while it fades out: its start effects apply, then the fade-out goes on.
    scene.fader->AddProcess(*scene.windowA, true, EnTypeUI::WINDOW, [&] { ++shown; });
    // The dropped show has set the alpha to its start value of 0, but it adds no second process.
    EXPECT_EQ(UiShellScene::Alpha(scene.windowA), 0.0f);
    EXPECT_EQ(scene.fader->animationProcesses.size(), 1u);
    scene.Seconds(0.5);
    EXPECT_EQ(shown, 0) << "the dropped fade's callback never runs";
    EXPECT_FALSE(scene.windowA->ActiveSelf());
    // Input must come back even though two fades were asked for and one ran; a block taken for the
    // dropped one would remain.
    EXPECT_TRUE(scene.rootGroup->interactable);
}

TEST(UIDefaultAnimationTest, AZeroDurationCompletesOnTheSecondFrame) {
    UiShellScene scene;
    scene.Seconds(0.5);
    scene.manager->timeAnimationNotification = 0.0f;
    int done = 0;
    scene.fader->AddProcess(*scene.banner, true, EnTypeUI::NOTIFICATION, [&] { ++done; });
    // The first frame shows the start value even with no duration, so the end comes one frame
    // later. Input is blocked for that one frame.
    scene.Frame();
    EXPECT_EQ(UiShellScene::Alpha(scene.banner), 0.0f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(scene.rootGroup->interactable);
    scene.Frame();
    EXPECT_EQ(UiShellScene::Alpha(scene.banner), 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(scene.rootGroup->interactable);
}

TEST(UIDefaultAnimationTest, FadeOnlyWhenNeededActsOnlyAtTheOppositeEnd) {
    struct Case {
        float alpha;
        bool show;
        bool fades;
    };
    // A show starts only from alpha 0 and a hide only from alpha 1. At 0.5 neither does, so an
    // element already on its way is left alone.
    const Case cases[] = {{0.0f, true, true},  {0.5f, true, false},  {1.0f, true, false},
                          {1.0f, false, true}, {0.5f, false, false}, {0.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << (c.show ? " show" : " hide"));
        UiShellScene scene;
        scene.Seconds(0.5);
        // Made active by hand so that the alpha is the one thing that differs between the cases.
        scene.windowA->SetActive(true);
        scene.windowA->GetComponent<engine::CanvasGroup>()->alpha = c.alpha;
        scene.fader->AddProcessOfNecessity(*scene.windowA, c.show, EnTypeUI::WINDOW);
        EXPECT_EQ(scene.fader->IsFading(*scene.windowA), c.fades);
    }
}

TEST(UIDefaultAnimationTest, AnElementWithoutAGroupGetsOne) {
    UiShellScene scene;
    engine::GameObject* bare = scene.world.CreateObject("Bare", scene.root);
    bare->AddComponent<engine::RectTransform>();
    scene.fader->AddProcess(*bare, true, EnTypeUI::SCREEN, {});
    // The group is there as soon as the call returns, before any frame.
    ASSERT_NE(bare->GetComponent<engine::CanvasGroup>(), nullptr);
    scene.Seconds(0.5);
    EXPECT_EQ(UiShellScene::Alpha(bare), 1.0f);
}

TEST(UIDefaultAnimationTest, FadesRunInRealTimeWhileTheGameIsPaused) {
    UiShellScene scene;
    scene.Seconds(0.5);
    // With the scale at zero, game time stands still, so a fade measured in it would never end.
    scene.world.time.SetTimeScale(0.0f);
    UIManager::ShowWindow(scene.windowA);
    scene.Seconds(0.5);
    EXPECT_TRUE(UiShellScene::Shown(scene.windowA));
}

TEST(UIDefaultAnimationTest, AnElementDestroyedWhileFadingGivesInputBackAndSkipsItsCallback) {
    UiShellScene scene;
    scene.Seconds(0.5);
    int done = 0;
    scene.fader->AddProcess(*scene.windowA, true, EnTypeUI::WINDOW, [&] { ++done; });
    scene.Frames(3);
    // The fade is still running here. Its process must be removed without touching the destroyed
    // window, and the input block must be lifted, or the interface would stay dead.
    scene.world.Destroy(scene.windowA);
    scene.Frames(3);
    EXPECT_TRUE(scene.fader->animationProcesses.empty());
    EXPECT_TRUE(scene.rootGroup->interactable);
    EXPECT_EQ(done, 0);
}

}  // namespace
