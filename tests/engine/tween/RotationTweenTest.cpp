/*
 * Checks rotation tweens: which way round they turn, that they end on the target, and how they
 * loop, work under a parent and run in reverse with From. Each test sets a starting rotation,
 * creates a tween and ticks the world in steps of 0.02 s, so a 0.2 s tween takes ten frames.
 * Linear easing is used where a rotation is measured midway, since the share of time then equals
 * the share of the angle.
 */
#include "engine/tween/RotationTween.h"

#include <gtest/gtest.h>

#include "engine/core/Euler.h"
#include "tests/engine/tween/TweenWorldTest.h"

using engine::EnEase;
using engine::EnLoopType;
using engine::EnRotateMode;
using engine::TweenHandle;
using engine::Tweens;

namespace {

using RotationTweenTest = TweenWorldTest;

// A yaw read back from a rotation is known only up to whole turns, so tests that may land near 0
// or 360 compare it through DeltaAngle.
float Yaw(const engine::Transform& t) {
    return t.EulerAngles().y;
}

}  // namespace

TEST(RotationTweenModeTest, ShortestWayAgainstBeyond360) {
    struct Case {
        const char* name;
        EnRotateMode mode;
        float fromYaw;
        float toYaw;
        int frames;  // of 10
        float expectedYaw;
    };
    // FAST from 350 to 10 turns +20, so halfway is 360, the same as 0; the literal way turns -340
    // and is at 350 - 170 = 180. FAST from 0 to 270 turns -90 and passes 315. Two turns after 3 of
    // 10 frames make 0.3 * 720 = 216.
    const Case cases[] = {
        {"short way across 0", EnRotateMode::FAST, 350.0f, 10.0f, 5, 0.0f},
        {"literal way round", EnRotateMode::FAST_BEYOND_360, 350.0f, 10.0f, 5, 180.0f},
        {"short way backwards", EnRotateMode::FAST, 0.0f, 270.0f, 5, 315.0f},
        {"literal three quarters", EnRotateMode::FAST_BEYOND_360, 0.0f, 270.0f, 5, 135.0f},
        {"full turn, halfway", EnRotateMode::FAST_BEYOND_360, 0.0f, 360.0f, 5, 180.0f},
        {"full turn, quarter", EnRotateMode::FAST_BEYOND_360, 0.0f, 360.0f, 2, 72.0f},
        {"two turns", EnRotateMode::FAST_BEYOND_360, 0.0f, 720.0f, 3, 216.0f},
        {"negative target", EnRotateMode::FAST_BEYOND_360, 0.0f, -90.0f, 5, 315.0f},
        {"360 the short way is no turn", EnRotateMode::FAST, 0.0f, 360.0f, 5, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::Transform& t = world.CreateObject("Turner")->GetTransform();
        t.SetEulerAngles({0.0f, c.fromYaw, 0.0f});
        Tweens::Rotate(t, {0.0f, c.toYaw, 0.0f}, 0.2f, c.mode).SetEase(EnEase::LINEAR);
        for (int i = 0; i < c.frames; ++i) {
            world.Tick(0.02);
        }
        EXPECT_NEAR(engine::DeltaAngle(c.expectedYaw, Yaw(t)), 0.0f, 0.05f) << Yaw(t);
        for (int i = c.frames; i < 10; ++i) {
            world.Tick(0.02);
        }
        EXPECT_NEAR(engine::DeltaAngle(c.toYaw, Yaw(t)), 0.0f, 0.01f);
    }
}

TEST_F(RotationTweenTest, EndsExactlyOnTheTargetRotation) {
    const glm::vec3 target(20.0f, 200.0f, -35.0f);
    Tweens::Rotate(transform, target, 0.1f);
    Frames(5);
    // Exact equality, component by component: the last frame has to yield the target itself, since
    // an interpolated result could differ in the last digits.
    EXPECT_EQ(transform.Rotation(), engine::QuatFromEuler(target));
}

TEST_F(RotationTweenTest, ShortestWayTurnsAlongOneArc) {
    transform.SetEulerAngles({10.0f, 40.0f, 0.0f});
    const glm::quat start = transform.Rotation();
    const glm::quat end = engine::QuatFromEuler({30.0f, 250.0f, 40.0f});
    Tweens::Rotate(transform, {30.0f, 250.0f, 40.0f}, 0.2f).SetEase(EnEase::LINEAR);
    const float total = glm::angle(glm::inverse(start) * end);
    // A quaternion and its negative are the same rotation, so glm::angle may measure the long way
    // round. Folding turns 200 degrees into 160; the travelled angle below is folded likewise.
    const float wrapped = total > glm::pi<float>() ? glm::two_pi<float>() - total : total;
    EXPECT_LE(wrapped, glm::pi<float>());
    for (int frame = 1; frame <= 10; ++frame) {
        world.Tick(kFrame);
        float travelled = glm::angle(glm::inverse(start) * transform.Rotation());
        travelled = travelled > glm::pi<float>() ? glm::two_pi<float>() - travelled : travelled;
        // The angle from the start must grow evenly, by a tenth of the arc a frame. Interpolating
        // the three Euler angles separately would not generally do that.
        EXPECT_NEAR(travelled, wrapped * static_cast<float>(frame) / 10.0f, 1e-3f) << frame;
    }
}

TEST_F(RotationTweenTest, IncrementalLoopsSpinForever) {
    struct Case {
        EnRotateMode mode;
        float step;
        float expectedYaw;
    };
    // Each loop starts where the last one ended, so two and a half loops turn 2.5 * 360 = 900,
    // which reads as 180, and 2.5 * 90 = 225.
    for (const Case c :
         {Case{EnRotateMode::FAST_BEYOND_360, 360.0f, 180.0f}, Case{EnRotateMode::FAST, 90.0f, 225.0f}}) {
        SCOPED_TRACE(c.step);
        transform.SetEulerAngles(glm::vec3(0.0f));
        const TweenHandle spin = Tweens::Rotate(transform, {0.0f, c.step, 0.0f}, 0.2f, c.mode)
                                     .SetEase(EnEase::LINEAR)
                                     .SetLoops(-1, EnLoopType::INCREMENTAL);
        Frames(25);  // two and a half loops
        EXPECT_NEAR(engine::DeltaAngle(c.expectedYaw, Yaw(transform)), 0.0f, 0.05f) << Yaw(transform);
        EXPECT_TRUE(spin.IsActive());
        // The tween has no end of its own, and the next case turns the same transform; left
        // running, it would turn it too.
        spin.Kill();
    }
}

TEST_F(RotationTweenTest, LocalRotateWorksUnderATurnedParent) {
    engine::Transform& child = world.CreateObject("Child", object)->GetTransform();
    transform.SetEulerAngles({0.0f, 90.0f, 0.0f});
    Tweens::LocalRotate(child, {0.0f, 45.0f, 0.0f}, 0.1f);
    Frames(5);
    EXPECT_NEAR(child.LocalEulerAngles().y, 45.0f, 1e-3f);
    // Both turns are about the y axis, so they simply add up: 90 from the parent and 45 of its
    // own.
    EXPECT_NEAR(child.EulerAngles().y, 135.0f, 1e-3f);
}

TEST_F(RotationTweenTest, FromTurnsBackToTheCurrentRotation) {
    transform.SetEulerAngles({0.0f, 30.0f, 0.0f});
    // From swaps the ends: the given 120 becomes the start and is applied at once, before a frame
    // has run, and the current 30 becomes the target.
    Tweens::Rotate(transform, {0.0f, 120.0f, 0.0f}, 0.1f).From();
    EXPECT_NEAR(Yaw(transform), 120.0f, 1e-3f);
    Frames(5);
    EXPECT_NEAR(Yaw(transform), 30.0f, 1e-3f);
}
