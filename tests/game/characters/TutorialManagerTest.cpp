#include "game/characters/TutorialManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/TutorialHideButton.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The hint overlay as the game lays it out: a full-screen canvas whose root is the overlay, one
// panel per step, and a full-screen hide element under them.
struct TutorialScene {
    explicit TutorialScene(bool storedComplete = false) {
        ui = engine::UiSystem::Install(world);
        ui->SetWindowSize({1080.0f, 1920.0f});
        if (storedComplete) {
            // Stored before the manager is created, so the completion is already there when the
            // manager comes up.
            SaveManager::SetKey(SaveKeys::kTutorialComplete, true);
        }
        world.BeginBatch();
        overlay = world.CreateObject("Tutorial");
        overlay->AddComponent<engine::Canvas>()->sortOrder = 10;
        overlay->AddComponent<engine::RectTransform>();
        engine::GameObject* hide = world.CreateObject("Hide", overlay);
        hide->AddComponent<engine::RectTransform>()->Stretch();
        hide->AddComponent<engine::Image>();
        hide->AddComponent<TutorialHideButton>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* step = world.CreateObject("Step" + std::to_string(i), overlay);
            step->AddComponent<engine::RectTransform>();
            steps.push_back(step);
        }
        manager = world.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
        // The parent and the step list are filled before the batch closes. The tests then expect
        // isShowingSteps to hold one entry for each of the three steps.
        manager->stepsUIParent = overlay;
        for (engine::GameObject* step : steps) {
            manager->steps.emplace_back(step);
        }
        world.EndBatch();
        // The overlay starts hidden, so a test that finds it active knows ShowStep turned it on.
        overlay->SetActive(false);
        world.Tick(kFrame);
    }

    // Which step panels are active, as a string of 0/1.
    std::string Shown() const {
        std::string out;
        for (const engine::GameObject* step : steps) {
            // Reads each panel's own flag, which does not depend on whether the overlay above it
            // is active.
            out += step->ActiveSelf() ? '1' : '0';
        }
        return out;
    }
    float TimeScale() const { return world.time.TimeScale(); }
    // Press and release get a frame each, so the UI sees the pointer go down before it goes up.
    void Tap(glm::vec2 p) {
        world.input.PressPointer(p);
        world.Tick(kFrame);
        world.input.ReleasePointer(p);
        world.Tick(kFrame);
    }

    engine::World world;
    engine::UiSystem* ui = nullptr;
    engine::GameObject* overlay = nullptr;
    std::vector<engine::GameObject*> steps;
    TutorialManager* manager = nullptr;
};

TEST(TutorialManager, EachStepShowsOncePerAttemptAndAgainAfterAReset) {
    TutorialScene scene;
    ASSERT_FALSE(scene.manager->isComplete);
    ASSERT_EQ(scene.manager->isShowingSteps, std::vector<bool>(3, false));

    scene.manager->ShowStep(1);
    // Exact comparison works because 0 and 1 have exact float values and are not the result of
    // rounding arithmetic here.
    EXPECT_EQ(scene.TimeScale(), 0.0f);
    EXPECT_TRUE(scene.overlay->ActiveSelf());
    EXPECT_EQ(scene.Shown(), "010");
    scene.manager->HideStep();
    EXPECT_EQ(scene.TimeScale(), 1.0f);
    EXPECT_FALSE(scene.overlay->ActiveSelf());

    // A second ball in the same attempt: no hint.
    scene.manager->ShowStep(1);
    EXPECT_EQ(scene.TimeScale(), 1.0f);
    EXPECT_FALSE(scene.overlay->ActiveSelf());

    // Another step still shows, and hides the panel of the previous one.
    scene.manager->ShowStep(2);
    EXPECT_EQ(scene.Shown(), "001");
    scene.manager->HideStep();

    // Clears the shown flags as a new attempt would, after which step 1 may stop the game again.
    scene.manager->ResetShowStatus();
    scene.manager->ShowStep(1);
    EXPECT_EQ(scene.TimeScale(), 0.0f);
    EXPECT_EQ(scene.Shown(), "010");
}

TEST(TutorialManager, StoredCompletionShowsNothingAndLeavesTimeAlone) {
    TutorialScene scene(true);
    EXPECT_TRUE(scene.manager->isComplete);
    for (int step = 0; step < 3; ++step) {
        scene.manager->ShowStep(step);
    }
    EXPECT_EQ(scene.TimeScale(), 1.0f);
    EXPECT_FALSE(scene.overlay->ActiveSelf());

    // 0.5 differs from both the frozen 0 and the normal 1, so any write to the time scale by
    // HideStep would be noticed. With no hint up, it must leave a scale set elsewhere alone.
    scene.world.time.SetTimeScale(0.5f);
    scene.manager->HideStep();
    EXPECT_EQ(scene.TimeScale(), 0.5f);
}

TEST(TutorialManager, StepOutsideTheListIsIgnored) {
    TutorialScene scene;
    // Covers an index below the list, the first one past its end and one far beyond. None may
    // freeze time, since no panel would be there to close.
    for (int step : {-1, 3, 100}) {
        SCOPED_TRACE(step);
        scene.manager->ShowStep(step);
        EXPECT_EQ(scene.TimeScale(), 1.0f);
        EXPECT_FALSE(scene.overlay->ActiveSelf());
    }
    EXPECT_EQ(scene.manager->isShowingSteps, std::vector<bool>(3, false));
}

TEST(TutorialManager, TouchOnTheOverlayClosesWhicheverHintIsUp) {
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        TutorialScene scene;
        scene.manager->ShowStep(step);
        scene.world.Tick(kFrame);  // a frame frozen with the hint up
        ASSERT_EQ(scene.TimeScale(), 0.0f);
        // The pointer is routed in real time, so the frozen game still hears the touch.
        scene.Tap({200.0f + 300.0f * static_cast<float>(step), 900.0f});
        EXPECT_EQ(scene.TimeScale(), 1.0f);
        EXPECT_FALSE(scene.overlay->ActiveSelf());
    }
}

// Each hint closes the way it says and no other: a drag hint at a drag, a kick hint at the
// kick, a timed one by itself in real seconds while play stays frozen; the tap backdrop shows only
// with a tap hint, so the other hints let the touch through to the field.
TEST(TutorialManager, AHintClosesByWhatItAsksForOrByItself) {
    using Close = TutorialManager::EnClose;
    struct Case {
        const char* name;
        TutorialManager::Closing closing;
        std::vector<Close> reported;  // before the last report nothing closes
        int framesAfter = 0;          // then this many frames with nothing reported
        bool closed;
    };
    const Case cases[] = {
        {"drag hint, dragged", {Close::DRAG, 0.0f}, {Close::KICK, Close::DRAG}, 0, true},
        {"drag hint, kicked", {Close::DRAG, 0.0f}, {Close::KICK}, 0, false},
        {"kick hint, dragged", {Close::KICK, 0.0f}, {Close::DRAG}, 0, false},
        {"kick hint, kicked", {Close::KICK, 0.0f}, {Close::DRAG, Close::KICK}, 0, true},
        {"timed, not yet", {Close::KICK, 1.0f}, {}, 50, false},
        {"timed, over", {Close::KICK, 1.0f}, {}, 70, true},
        {"untimed waits", {Close::DRAG, 0.0f}, {}, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialScene scene;
        engine::GameObject* backdrop = scene.world.Find("Tutorial/Hide");
        ASSERT_NE(backdrop, nullptr);
        scene.manager->tapElements.emplace_back(backdrop);
        scene.manager->closings = {c.closing, c.closing, c.closing};
        scene.manager->ShowStep(1);
        ASSERT_EQ(scene.TimeScale(), 0.0f);
        EXPECT_FALSE(backdrop->ActiveSelf()) << "the touch must reach the field";
        for (const Close action : c.reported) {
            TutorialManager::Report(action);
        }
        for (int i = 0; i < c.framesAfter; ++i) {
            scene.world.Tick(kFrame);
        }
        EXPECT_EQ(!scene.overlay->ActiveSelf(), c.closed);
        EXPECT_EQ(scene.TimeScale(), c.closed ? 1.0f : 0.0f);
        EXPECT_EQ(scene.manager->ShownStep(), c.closed ? -1 : 1);
    }
}

// A hint the player has gone past stays away: the "run" hint never follows the "aim" one.
TEST(TutorialManager, AnEarlierHintDoesNotFollowALaterOne) {
    TutorialScene scene;
    scene.manager->ShowStep(1);
    scene.manager->HideStep();
    scene.manager->ShowStep(0);
    EXPECT_FALSE(scene.overlay->ActiveSelf());
    EXPECT_EQ(scene.TimeScale(), 1.0f);
    scene.manager->ShowStep(2);
    EXPECT_EQ(scene.Shown(), "001");
}

}  // namespace
