/*
 * Drives a UI state animator through triggers and world ticks, and checks what it does to the
 * element's scale, position and opacity. Every test starts from the same window with a Show and a
 * Hide state, each one second long and ending with a Done event. A listener on the same object
 * records the events, so the tests can tell a state that ran to its end from one that was cut
 * short.
 */
#include "engine/ui/UiStateAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationEventListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct EventLog final : Component, AnimationEventListener {
    // The name arrives as a view, so a copy is stored that outlives the call.
    void OnAnimationEvent(std::string_view name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

struct AnimatedElement {
    AnimatedElement() {
        world.BeginBatch();
        element = world.CreateObject("Window");
        rect = element->AddComponent<RectTransform>();
        // The resting position. The offsets in the keys are added to it and do not replace it.
        rect->anchoredPosition = {10.0f, 20.0f};
        animator = element->AddComponent<UiStateAnimator>();
        // Each state gives its name, trigger, length in seconds, keys and end event. A key is
        // time, scale, offset and opacity.
        animator->states = {
            {"Show", "show", 1.0f, {{0.0f, 0.5f, {0, -100}, 0.0f}, {1.0f, 1.0f, {0, 0}, 1.0f}}, "Done"},
            {"Hide",
             "hide",
             1.0f,
             {{0.0f, 1.0f, {0, 0}, 1.0f}, {0.5f, 1.2f, {0, 0}, 0.5f}, {1.0f, 0.0f, {0, 0}, 0.0f}},
             "Done"}};
        log = element->AddComponent<EventLog>();
        world.EndBatch();
    }
    void Seconds(double s) {
        // Adding a half rounds to the nearest tick, so a product that falls just short of a whole
        // number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) {
            world.Tick(0.01);
        }
    }
    float Scale() const { return element->GetTransform().LocalScale().x; }
    // The fixture adds no CanvasGroup itself; the test relies on one being there once the animator
    // is set up.
    float Alpha() const { return element->GetComponent<CanvasGroup>()->alpha; }

    World world;
    GameObject* element = nullptr;
    RectTransform* rect = nullptr;
    UiStateAnimator* animator = nullptr;
    EventLog* log = nullptr;
};

TEST(UiStateAnimatorTest, ATriggerPlaysItsStateAtTheSpeedParameterAndEndsWithTheEvent) {
    AnimatedElement e;
    e.animator->SetFloat("speed", 4.0f);  // a one-second clip in a quarter of a second
    e.animator->SetTrigger("show");
    // At speed four this is about half the clip: scale midway between 0.5 and 1, opacity near a
    // half, and 50 of the 100 units of offset left.
    e.Seconds(0.13);
    EXPECT_EQ(e.animator->CurrentStateName(), "Show");
    EXPECT_NEAR(e.Scale(), 0.75f, 0.05f);
    EXPECT_NEAR(e.Alpha(), 0.5f, 0.1f);
    EXPECT_NEAR(e.rect->anchoredPosition.y, 20.0f - 50.0f, 10.0f) << "offsets are from where it rests";
    EXPECT_TRUE(e.log->events.empty());
    // Now 0.33 seconds in all, past the quarter second the clip takes at this speed.
    e.Seconds(0.2);
    EXPECT_EQ(e.log->events, std::vector<std::string>{"Done"});
    EXPECT_FALSE(e.animator->IsPlaying());
    EXPECT_FLOAT_EQ(e.Scale(), 1.0f);
    EXPECT_EQ(e.rect->anchoredPosition, glm::vec2(10.0f, 20.0f));
    e.Seconds(0.5);
    EXPECT_EQ(e.log->events.size(), 1u) << "the end event fires once";
}

TEST(UiStateAnimatorTest, ItRunsInRealTimeWhileTheGameIsPausedAndSamplesEveryKey) {
    AnimatedElement e;
    // With the time scale at zero, only unscaled time can move the animation on.
    e.world.time.SetTimeScale(0.0f);
    e.animator->SetTrigger("hide");
    e.Seconds(0.51);
    // The middle key's values. Blending straight from the first key to the last would give a scale
    // near 0.5 here.
    EXPECT_NEAR(e.Scale(), 1.2f, 0.02f);
    EXPECT_NEAR(e.Alpha(), 0.5f, 0.02f);
    e.Seconds(0.6);
    EXPECT_FLOAT_EQ(e.Scale(), 0.0f);
    EXPECT_EQ(e.Alpha(), 0.0f);
    EXPECT_EQ(e.log->events.size(), 1u);
}

TEST(UiStateAnimatorTest, ANewTriggerRestartsFromItsOwnFirstKeyAndUnknownTriggersAreDropped) {
    AnimatedElement e;
    e.animator->SetTrigger("show");
    e.Seconds(0.5);
    // No state has this trigger, so it must neither stop Show nor get in the way of the hide
    // trigger that follows.
    e.animator->SetTrigger("bounce");
    e.animator->SetTrigger("hide");
    e.world.Tick(0.01);
    EXPECT_EQ(e.animator->CurrentStateName(), "Hide");
    // Show was about halfway, near a scale of 0.75. Hide starts at its own first key of 1 and does
    // not blend from there.
    EXPECT_NEAR(e.Scale(), 1.0f, 0.001f);
    EXPECT_TRUE(e.log->events.empty()) << "a state cut short sends no end event";
}

}  // namespace
}  // namespace engine
