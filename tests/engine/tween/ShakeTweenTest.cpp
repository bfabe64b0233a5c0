/*
 * Runs position and rotation shakes in a ticking world and checks how far, in which direction and
 * with which random draws they move a transform. RunShake starts a 0.5 s shake and returns one
 * offset from the start pose for each 0.02 s tick, so 25 ticks cover the whole shake. The tests
 * take their settings from a shared table, some by index. The seed tests build their own worlds,
 * because they compare whole runs that must start from the same random state.
 */
#include "engine/tween/ShakeTween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Euler.h"
#include "tests/engine/tween/TweenWorldTest.h"

using engine::TweenHandle;
using engine::Tweens;

namespace {

using ShakeTweenTest = TweenWorldTest;

// Strength is the largest offset per axis, in position units for position shakes and in degrees
// when rotation is set.
struct ShakeCase {
    const char* name;
    bool rotation;
    glm::vec3 strength;
    float randomness;
    bool fadeOut;
};

// Offsets from the start pose, frame by frame (degrees for rotation shakes).
std::vector<glm::vec3> RunShake(engine::World& world, engine::Transform& t, const ShakeCase& c, int frames) {
    // The pose has to be read before the shake starts, because the offsets are measured against
    // it.
    const glm::vec3 startPosition = t.LocalPosition();
    const glm::quat startRotation = t.LocalRotation();
    if (c.rotation) {
        Tweens::ShakeRotation(t, 0.5f, c.strength, 10.0f, c.randomness, c.fadeOut);
    } else {
        Tweens::ShakePosition(t, 0.5f, c.strength, 10.0f, c.randomness, c.fadeOut);
    }
    std::vector<glm::vec3> offsets;
    for (int i = 0; i < frames; ++i) {
        world.Tick(0.02);
        if (c.rotation) {
            // Multiplying by the inverse start rotation leaves just the turn the shake added.
            // DeltaAngle from 0 then gives signed angles, so a turn reported as 355 degrees counts
            // as -5 and can be compared with the strength.
            const glm::vec3 e = engine::EulerFromQuat(glm::inverse(startRotation) * t.LocalRotation());
            offsets.emplace_back(engine::DeltaAngle(0.0f, e.x), engine::DeltaAngle(0.0f, e.y),
                                 engine::DeltaAngle(0.0f, e.z));
        } else {
            offsets.push_back(t.LocalPosition() - startPosition);
        }
    }
    return offsets;
}

// Tests also pick rows by index: 0 must fade out, 3 must have zero randomness, and 1 must differ
// from 0. Append new rows at the end, or update those indices.
const ShakeCase kCases[] = {
    {"position, fading", false, {1.0f, 1.0f, 1.0f}, 90.0f, true},
    {"position, steady, wild", false, {0.5f, 2.0f, 1.0f}, 180.0f, false},
    {"position, flat", false, {1.0f, 1.0f, 0.0f}, 90.0f, true},
    {"position, one line", false, {1.0f, 1.0f, 1.0f}, 0.0f, false},
    {"rotation, fading", true, {10.0f, 20.0f, 30.0f}, 90.0f, true},
    {"rotation, steady", true, {15.0f, 15.0f, 15.0f}, 45.0f, false},
};

}  // namespace

TEST_F(ShakeTweenTest, StaysWithinStrengthAndReturnsExactlyToTheStart) {
    for (const ShakeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
        transform.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        const glm::vec3 startPosition = transform.LocalPosition();
        const glm::quat startRotation = transform.LocalRotation();
        const std::vector<glm::vec3> offsets = RunShake(world, transform, c, 25);
        glm::vec3 largest(0.0f);
        // The last of the 25 offsets is taken at 0.5 s, when the shake is over, so the loop leaves
        // it out and the pose checks below cover it.
        for (size_t i = 0; i + 1 < offsets.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                // The small absolute part of the tolerance keeps the limit above zero on an axis
                // without strength, where the relative part vanishes.
                EXPECT_LE(std::abs(offsets[i][axis]), c.strength[axis] * 1.0001f + 1e-4f) << i << " " << axis;
                largest[axis] = std::max(largest[axis], std::abs(offsets[i][axis]));
            }
        }
        // It really shakes, and only on the axes that have a strength.
        EXPECT_GT(glm::length(largest), 0.3f * glm::length(c.strength));
        for (int axis = 0; axis < 3; ++axis) {
            if (c.strength[axis] == 0.0f) {
                EXPECT_EQ(largest[axis], 0.0f);
            }
        }
        EXPECT_EQ(transform.LocalPosition(), startPosition);
        // The transform renormalises every rotation it is given, which may move the last bit.
        EXPECT_LT(glm::length(glm::vec4(transform.LocalRotation().x, transform.LocalRotation().y,
                                        transform.LocalRotation().z, transform.LocalRotation().w) -
                              glm::vec4(startRotation.x, startRotation.y, startRotation.z, startRotation.w)),
                  1e-6f);
    }
}

TEST_F(ShakeTweenTest, WithoutRandomnessItSwingsAlongOneLine) {
    const std::vector<glm::vec3> offsets = RunShake(world, transform, kCases[3], 24);
    // The first offset must not be zero, since a zero vector has no direction to normalise.
    const glm::vec3 line = glm::normalize(offsets[0]);
    bool crossedOver = false;
    for (const glm::vec3& offset : offsets) {
        // With a unit line, the length of the cross product is the offset's distance from that
        // line.
        EXPECT_LT(glm::length(glm::cross(line, offset)), 1e-4f);
        // A negative dot product puts the offset on the opposite side of the start. Without this
        // check, a shake that stayed on one side would pass.
        crossedOver = crossedOver || glm::dot(line, offset) < -0.1f;
    }
    EXPECT_TRUE(crossedOver);
}

TEST_F(ShakeTweenTest, FadeOutShrinksTheShakes) {
    const std::vector<glm::vec3> offsets = RunShake(world, transform, kCases[0], 25);
    float early = 0.0f;
    float late = 0.0f;
    // Compares the first ten frames (up to 0.2 s) with the last ten (0.32 s to 0.5 s); the five
    // between count for neither.
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (i < 10) {
            early = std::max(early, glm::length(offsets[i]));
        } else if (i >= 15) {
            late = std::max(late, glm::length(offsets[i]));
        }
    }
    EXPECT_LT(late, 0.5f * early);
}

TEST(ShakeTweenSeedTest, SameSeedSameShake) {
    auto shake = [](uint64_t seed) {
        // A new world for every call means the seed is the one thing that differs between runs.
        engine::World world;
        world.effectsRandom.SetSeed(seed);
        engine::Transform& t = world.CreateObject("Camera")->GetTransform();
        return RunShake(world, t, kCases[0], 20);
    };
    EXPECT_EQ(shake(7), shake(7));
    EXPECT_NE(shake(7), shake(8));
}

// A shake is a look: it takes nothing from the game's draws, and what other looks draw (particles)
// does not move it, since the camera it shakes is what finger rays go through.
TEST(ShakeTweenSeedTest, DrawsNeitherFromTheGameNorFromOtherLooks) {
    constexpr uint64_t kGameSeed = 3;
    // The second of two shakes, with `otherLookDraws` draws of other looks between them.
    auto secondShake = [](int otherLookDraws, int& nextGameDraw) {
        engine::World world;
        world.random.SetSeed(kGameSeed);
        world.effectsRandom.SetSeed(5);
        engine::Transform& t = world.CreateObject("Camera")->GetTransform();
        // 40 frames are 0.8 s, longer than the 0.5 s shake, so the second shake starts after the
        // first has ended.
        RunShake(world, t, kCases[0], 40);
        for (int i = 0; i < otherLookDraws; ++i) {
            world.effectsRandom.Value();
        }
        const std::vector<glm::vec3> second = RunShake(world, t, kCases[1], 20);
        // Drawn after both shakes: if either had used the game's generator, this number would
        // differ from the first draw of a fresh generator with the same seed.
        nextGameDraw = world.random.Range(0, 1 << 30);
        return second;
    };
    const int untouched = engine::Random(kGameSeed).Range(0, 1 << 30);
    int quietDraw = 0;
    int busyDraw = 0;
    const std::vector<glm::vec3> alone = secondShake(0, quietDraw);
    EXPECT_EQ(secondShake(25, busyDraw), alone);
    EXPECT_EQ(quietDraw, untouched);
    EXPECT_EQ(busyDraw, untouched);
}
