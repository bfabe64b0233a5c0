/*
 * Checks that the Tweens shortcuts drive the right property in the right space, by playing 0.1 s
 * tweens for five 0.02 s frames and comparing end values exactly. Children under a moved parent
 * show world and local moves apart. Further tests cover scale, tweens through a getter and setter,
 * and killing by target.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "tests/engine/tween/TweenWorldTest.h"

using engine::EnEase;
using engine::TweenHandle;
using engine::Tweens;

namespace {

using TweensTest = TweenWorldTest;

class Tinted : public engine::Component {
public:
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec2 size{100.0f, 50.0f};
};

}  // namespace

TEST_F(TweensTest, AxisMovesTouchOnlyTheirAxis) {
    struct Case {
        const char* name;
        // A plain function pointer lets one loop run the six movers, so they must keep this same
        // signature.
        TweenHandle (*move)(engine::Transform&, float, float);
        glm::vec3 expectedWorld;
    };
    // The child sits at local (1, 1, 1) under a parent at (10, 0, 0).
    const Case cases[] = {
        {"MoveX", &Tweens::MoveX, {5.0f, 1.0f, 1.0f}},
        {"MoveY", &Tweens::MoveY, {11.0f, 5.0f, 1.0f}},
        {"MoveZ", &Tweens::MoveZ, {11.0f, 1.0f, 5.0f}},
        {"LocalMoveX", &Tweens::LocalMoveX, {15.0f, 1.0f, 1.0f}},
        {"LocalMoveY", &Tweens::LocalMoveY, {11.0f, 5.0f, 1.0f}},
        {"LocalMoveZ", &Tweens::LocalMoveZ, {11.0f, 1.0f, 5.0f}},
    };
    transform.SetPosition({10.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child for each row, so no row starts from where the previous one ended.
        engine::Transform& child = world.CreateObject(c.name, object)->GetTransform();
        child.SetLocalPosition(glm::vec3(1.0f));
        // MoveX to 5 ends at world x = 5 despite the parent, while LocalMoveX to 5 ends at 10 + 5
        // = 15.
        c.move(child, 5.0f, 0.1f);
        Frames(5);
        EXPECT_EQ(child.Position(), c.expectedWorld);
    }
}

TEST_F(TweensTest, MoveAndLocalMoveUseTheirSpace) {
    transform.SetPosition({10.0f, 0.0f, 0.0f});
    engine::Transform& a = world.CreateObject("A", object)->GetTransform();
    engine::Transform& b = world.CreateObject("B", object)->GetTransform();
    Tweens::Move(a, {1.0f, 2.0f, 3.0f}, 0.1f);
    Tweens::LocalMove(b, {1.0f, 2.0f, 3.0f}, 0.1f);
    Frames(5);
    EXPECT_EQ(a.Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(b.Position(), glm::vec3(11.0f, 2.0f, 3.0f));
}

TEST_F(TweensTest, ScaleTweensTheLocalScale) {
    Tweens::Scale(transform, {2.0f, 3.0f, 4.0f}, 0.1f).SetEase(EnEase::LINEAR);
    Frames(1);
    // One frame is a fifth of the way, so y is 1 + 2 * 0.2 = 1.4.
    EXPECT_NEAR(transform.LocalScale().y, 1.4f, 1e-4f);
    Frames(4);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(2.0f, 3.0f, 4.0f));
    Tweens::Scale(transform, 0.0f, 0.1f);
    Frames(5);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(0.0f));
}

TEST_F(TweensTest, ValueTweensThroughGetterAndSetter) {
    auto* tinted = object->AddComponent<Tinted>();
    Tweens::To<glm::vec4>(
        *tinted, [tinted] { return tinted->colour; }, [tinted](const glm::vec4& c) { tinted->colour = c; },
        glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), 0.1f)
        .SetEase(EnEase::LINEAR);
    // Goes through the manager instead of the static call above, so both ways of tweening a value
    // are covered.
    tweens
        .To<glm::vec2>(
            *tinted, [tinted] { return tinted->size; }, [tinted](const glm::vec2& s) { tinted->size = s; },
            glm::vec2(200.0f, 0.0f), 0.1f)
        .SetEase(EnEase::LINEAR);
    Frames(3);
    // Three of five frames are 0.6 of the way: green and alpha fall from 1 to 0.4, and the width
    // grows from 100 to 160.
    EXPECT_NEAR(tinted->colour.g, 0.4f, 1e-4f);
    EXPECT_NEAR(tinted->colour.a, 0.4f, 1e-4f);
    EXPECT_NEAR(tinted->size.x, 160.0f, 1e-3f);
    Frames(2);
    EXPECT_EQ(tinted->colour, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(tinted->size, glm::vec2(200.0f, 0.0f));
    // Both tweens finished and were removed, so there is nothing left to kill on this target.
    EXPECT_EQ(Tweens::Kill(*tinted), 0);
}

TEST_F(TweensTest, KillReachesTheCurrentWorld) {
    Tweens::MoveX(transform, 1.0f, 1.0f);
    // An appended tween belongs to its sequence and isn't counted by itself, so the kill reports
    // two: the MoveX and the sequence. SetTarget is what ties the sequence to the transform.
    Tweens::NewSequence().Append(Tweens::MoveY(transform, 1.0f, 1.0f)).SetTarget(transform);
    EXPECT_EQ(Tweens::Kill(transform), 2);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}
