/*
 * Checks the timing of a single tween: the frame in which it starts, steps and completes, and the
 * value it shows there. Expected numbers follow from adding up frame times, with a tween counting
 * from the frame after the one it was made in. Tests that record a frame number keep their own
 * counter, which callbacks capture by reference, so it has to be set before the tick. Further
 * tests cover loops, delays, pausing, restarting and callback order.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "tests/engine/tween/TweenWorldTest.h"

using engine::EnEase;
using engine::EnLoopType;
using engine::TweenHandle;
using engine::Tweens;

namespace {

using TweenTest = TweenWorldTest;

// Starts a tween from inside its Update in a chosen frame, like game code does.
class StartsTweenInUpdate : public engine::Component {
public:
    uint64_t startFrame = 1;
    float seconds = 0.1f;
    int completedIn = 0;
    void Update() override {
        engine::World& world = GetWorld();
        // Equality makes this start one tween, in a single frame, however long the component
        // lives.
        if (world.time.frameCount == startFrame) {
            // The captured world reference refers to the World itself, not to the local name, so
            // the callback can use it after Update has returned.
            Tweens::MoveX(GetTransform(), 1.0f, seconds).OnComplete([this, &world] {
                completedIn = static_cast<int>(world.time.frameCount);
            });
        }
    }
};

}  // namespace

TEST(TweenTimingTest, CompletesInTheFrameItsTimeIsReachedExactlyOnTheEndValue) {
    struct Case {
        const char* name;
        float seconds;
        double frame;
        float delay;
        int expectedFrame;
    };
    const Case cases[] = {
        {"0.1 s in 0.02 s frames", 0.1f, 0.02, 0.0f, 5},
        {"0.1 s in 0.03 s frames", 0.1f, 0.03, 0.0f, 4},
        {"0.05 s in 0.02 s frames", 0.05f, 0.02, 0.0f, 3},
        {"1 s in 60 fps frames", 1.0f, 1.0 / 60.0, 0.0f, 60},
        {"0.3 s in 0.1 s frames", 0.3f, 0.1, 0.0f, 3},
        {"delay 0.05 then 0.1 s", 0.1f, 0.02, 0.05f, 8},
        {"delay 0.1 then 0.1 s", 0.1f, 0.02, 0.1f, 10},
        {"no duration", 0.0f, 0.02, 0.0f, 1},
        {"no duration after a delay", 0.0f, 0.02, 0.06f, 3},
    };
    // The expected frame is delay plus duration, divided by the frame time and rounded up: 0.15 /
    // 0.02 = 7.5 gives 8, and 0.1 / 0.03 gives 4. Rows that divide evenly, such as 0.3 / 0.1, must
    // not lose a frame to rounding. Without a duration or delay the first frame completes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::Transform& t = world.CreateObject("Box")->GetTransform();
        t.SetPosition({0.3f, 0.0f, 0.0f});
        int frame = 0;
        int completedIn = 0;
        float before = 0.0f;
        const TweenHandle tween =
            Tweens::MoveX(t, 0.7f, c.seconds).SetDelay(c.delay).OnComplete([&] { completedIn = frame; });
        // The limit of 500 frames turns a tween that never completes into a failed check instead
        // of an endless loop.
        while (completedIn == 0 && frame < 500) {
            ++frame;
            // Read before the tick, so after the loop it holds the value from the frame before
            // completion, which must not have reached the end yet.
            before = t.Position().x;
            world.Tick(c.frame);
        }
        EXPECT_EQ(completedIn, c.expectedFrame);
        EXPECT_EQ(t.Position().x, 0.7f);
        if (c.expectedFrame > 1 && c.seconds > 0.0f) {
            EXPECT_LT(before, 0.7f);
        }
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, DelayHoldsTheValueAndStartsInTheFrameItEnds) {
    transform.SetPosition({0.0f, 0.0f, 0.0f});
    int startedIn = 0;
    int frame = 0;
    Tweens::MoveX(transform, 1.0f, 0.1f).SetDelay(0.05f).SetEase(EnEase::LINEAR).OnStart([&] {
        startedIn = frame;
    });
    // Two frames are 0.04 s, still inside the 0.05 s delay. The third reaches 0.06 s, and the 0.01
    // s left over is a tenth of the duration.
    for (frame = 1; frame <= 2; ++frame) {
        world.Tick(kFrame);
    }
    EXPECT_EQ(startedIn, 0);
    EXPECT_EQ(transform.Position().x, 0.0f);
    frame = 3;
    world.Tick(kFrame);
    EXPECT_EQ(startedIn, 3);
    // The 0.01 s past the delay already counts.
    EXPECT_NEAR(transform.Position().x, 0.1f, 1e-4f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::MoveX(transform, 1.0f, 0.2f);
    // Five frames are half of the 0.2 s. Out-quad gives 1 - (1 - 0.5)^2 = 0.75 there, where a
    // linear ease would give 0.5.
    Frames(5);
    EXPECT_NEAR(transform.Position().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, StartsCountingInTheFrameAfterTheOneItWasMadeIn) {
    auto* starter = object->AddComponent<StartsTweenInUpdate>();
    // Frames 3 to 7 make up the 0.1 s. If the frame of creation counted too, it would be done in
    // frame 6.
    starter->startFrame = 2;
    Frames(20);
    // Made in frame 2, five 0.02 s frames later it is done.
    EXPECT_EQ(starter->completedIn, 7);
}

TEST_F(TweenTest, ATweenMadeInACallbackWaitsForTheNextFrame) {
    int frame = 0;
    int secondDoneIn = 0;
    // The first move completes in frame 5, so the second counts frames 6 to 10. Counting the
    // callback's own frame would end it in frame 9.
    Tweens::MoveX(transform, 1.0f, 0.1f).OnComplete([&] {
        Tweens::MoveY(transform, 1.0f, 0.1f).OnComplete([&] { secondDoneIn = frame; });
    });
    for (frame = 1; frame <= 20; ++frame) {
        world.Tick(kFrame);
    }
    EXPECT_EQ(secondDoneIn, 10);
    EXPECT_EQ(transform.Position().y, 1.0f);
}

TEST(TweenLoopTest, LoopsShowTheRightValueAndCountSteps) {
    struct Case {
        const char* name;
        // The total number of plays, where -1 means endless.
        int loops;
        EnLoopType type;
        double frame;
        int frames;
        float expected;
        // How many loop ends were passed, which is how often OnStepComplete must have run.
        int steps;
        bool active;
    };
    // 0 -> 1 in 0.1 s, linear.
    const Case cases[] = {
        {"restart, second loop", 3, EnLoopType::RESTART, 0.02, 6, 0.2f, 1, true},
        {"restart, overshoot carries", 3, EnLoopType::RESTART, 0.03, 4, 0.2f, 1, true},
        {"restart, finished", 3, EnLoopType::RESTART, 0.02, 15, 1.0f, 3, false},
        {"yoyo, going back", 2, EnLoopType::YOYO, 0.02, 7, 0.6f, 1, true},
        {"yoyo, even count ends at start", 2, EnLoopType::YOYO, 0.02, 10, 0.0f, 2, false},
        {"yoyo, odd count ends at end", 3, EnLoopType::YOYO, 0.02, 15, 1.0f, 3, false},
        {"incremental, third loop", 3, EnLoopType::INCREMENTAL, 0.02, 12, 2.4f, 2, true},
        {"incremental, finished", 3, EnLoopType::INCREMENTAL, 0.02, 15, 3.0f, 3, false},
        {"endless restart", -1, EnLoopType::RESTART, 0.02, 101, 0.2f, 20, true},
        {"endless yoyo", -1, EnLoopType::YOYO, 0.02, 53, 0.6f, 10, true},
        {"endless yoyo, going back", -1, EnLoopType::YOYO, 0.02, 58, 0.4f, 11, true},
        {"endless incremental", -1, EnLoopType::INCREMENTAL, 0.02, 25, 5.0f, 5, true},
        {"a long frame passes several loops", 4, EnLoopType::RESTART, 0.25, 1, 0.5f, 2, true},
    };
    // The value comes from the total time split into 0.1 s loops. Four 0.03 s frames are one loop
    // plus 0.02 s, so restart shows 0.2. Seven 0.02 s frames put yoyo 0.04 s into its way back, at
    // 0.6. Twelve put incremental at 2 + 0.4. A single 0.25 s frame passes two loop ends, so
    // OnStepComplete runs twice in one tick.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::Transform& t = world.CreateObject("Box")->GetTransform();
        int steps = 0;
        const TweenHandle tween = Tweens::MoveX(t, 1.0f, 0.1f)
                                      .SetEase(EnEase::LINEAR)
                                      .SetLoops(c.loops, c.type)
                                      .OnStepComplete([&] { ++steps; });
        for (int i = 0; i < c.frames; ++i) {
            world.Tick(c.frame);
        }
        EXPECT_NEAR(t.Position().x, c.expected, 1e-4f);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(tween.IsActive(), c.active);
        // A finished tween has been removed, so its handle can no longer report loops.
        if (c.active) {
            EXPECT_EQ(tween.CompletedLoops(), c.steps);
        }
    }
}

TEST_F(TweenTest, CallbacksRunInOrderWithinTheCompletingFrame) {
    std::vector<std::string> log;
    int frame = 0;
    auto note = [&](const char* what) {
        // The text pointer is copied because the parameter is gone once note returns. The frame is
        // captured by reference, so the log shows the number at the time of the call.
        return [&log, &frame, what] { log.push_back(what + std::to_string(frame)); };
    };
    Tweens::MoveX(transform, 1.0f, 0.04f)
        .SetLoops(2)
        .OnStart(note("start"))
        .OnUpdate(note("update"))
        .OnStepComplete(note("step"))
        .OnComplete(note("complete"))
        .OnKill(note("kill"));
    // The two 0.04 s loops end in frames 2 and 4. Frames 5 and 6 show that nothing is called after
    // the kill.
    for (frame = 1; frame <= 6; ++frame) {
        world.Tick(kFrame);
    }
    const std::vector<std::string> expected = {"start1",  "update1", "update2",   "step2", "update3",
                                               "update4", "step4",   "complete4", "kill4"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, PauseStopsTheClockAndPlayResumesIt) {
    const TweenHandle tween = Tweens::MoveX(transform, 1.0f, 0.1f).SetEase(EnEase::LINEAR);
    Frames(2);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    Frames(10);
    EXPECT_NEAR(transform.Position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(tween.Elapsed(), 0.04f, 1e-5f);
    tween.Play();
    // The ten paused frames don't count: 0.04 s had been played, and the other 0.06 s take three
    // frames.
    EXPECT_EQ(FrameWhen([&] { return !tween.IsActive(); }), 3);
}

TEST_F(TweenTest, ElapsedAndDurationCountLoopsAndLeaveOutTheDelay) {
    const TweenHandle tween =
        Tweens::MoveX(transform, 1.0f, 0.1f).SetDelay(0.04f).SetLoops(3).SetAutoKill(false);
    // Three loops of 0.1 s; the 0.04 s delay isn't part of it. Passing false gives the length of
    // one loop.
    EXPECT_FLOAT_EQ(tween.Duration(), 0.3f);
    EXPECT_FLOAT_EQ(tween.Duration(false), 0.1f);
    Frames(10);  // 0.2 s: 0.16 s played, in the second loop
    EXPECT_NEAR(tween.Elapsed(), 0.16f, 1e-5f);
    // Within the current loop: 0.16 s less the 0.1 s of the first.
    EXPECT_NEAR(tween.Elapsed(false), 0.06f, 1e-5f);
    // 30 frames are 0.6 s, well past the end, yet the elapsed time stays at 0.3 s. The handle can
    // still be asked because auto-kill is off.
    Frames(20);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_NEAR(tween.Elapsed(), 0.3f, 1e-5f);
    EXPECT_TRUE(std::isinf(Tweens::MoveY(transform, 1.0f, 0.1f).SetLoops(-1).Duration()));
}

TEST_F(TweenTest, WithoutAutoKillAFinishedTweenCanBeRestarted) {
    int completions = 0;
    const TweenHandle tween =
        Tweens::MoveX(transform, 1.0f, 0.1f).SetAutoKill(false).OnComplete([&] { ++completions; });
    Frames(5);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsPlaying());
    // Restart writes the start value at once, without waiting for a tick, and the full 0.1 s then
    // plays again.
    tween.Restart();
    EXPECT_EQ(transform.Position().x, 0.0f);
    EXPECT_EQ(FrameWhen([&] { return completions == 2; }), 5);
    EXPECT_EQ(transform.Position().x, 1.0f);
}

TEST_F(TweenTest, RestartFromOnCompleteReplaysTheTween) {
    int completions = 0;
    TweenHandle tween;
    // A restart inside OnComplete must prevent the automatic kill that would follow. Two restarts
    // give three plays of five frames each, 15 in total; the third completion doesn't restart, so
    // the tween goes.
    tween = Tweens::MoveX(transform, 1.0f, 0.1f).OnComplete([&] {
        if (++completions < 3) {
            tween.Restart();
        }
    });
    EXPECT_EQ(FrameWhen([&] { return !tween.IsActive(); }), 15);
    EXPECT_EQ(completions, 3);
}

TEST_F(TweenTest, FromPlaysFromTheGivenValueBackToTheCurrentOne) {
    transform.SetPosition({2.0f, 0.0f, 0.0f});
    // From swaps the ends and applies the given value immediately, so x is -1 before any frame has
    // run.
    Tweens::MoveX(transform, -1.0f, 0.1f).From();
    EXPECT_EQ(transform.Position().x, -1.0f);
    Frames(5);
    EXPECT_EQ(transform.Position().x, 2.0f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Tweens::MoveX(transform, 1.0f, 0.1f).SetDelay(0.1f).SetEase(EnEase::LINEAR);
    Frames(2);
    // Moved in the middle of the delay. The tween must start from 0.5, giving 0.8 after 0.06 s; a
    // start value read at creation would give 0.6.
    transform.SetPosition({0.5f, 0.0f, 0.0f});
    Frames(6);  // started in frame 5 at the delay's end, now 0.06 s in
    EXPECT_NEAR(transform.Position().x, 0.5f + 0.5f * 0.6f, 1e-4f);
}
