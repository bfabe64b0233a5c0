/*
 * Checks how a character's movement component turns targets, body velocity, match state, stuns and
 * timed turns into motion, facing and animation values. Tests build a fresh MoveScene, so nothing
 * carries over between cases, set inputs on the component or body, advance the world with Frames,
 * then read the results back. Some effects are asserted before a frame runs, because they must
 * happen inside the call itself. A target lasts for one physics step, and a step without one stops
 * the body, so loops that need continued motion set their input again before each frame.
 */
#include "game/characters/CharacterMove.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Euler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/GameManager.h"
#include "tests/game/characters/CharacterTestWorld.h"

namespace {

using charactertest::CharacterParts;
using charactertest::CharacterWorld;
using charactertest::kFrame;

// The tolerance applies to each axis separately, not to the distance between the vectors, so a
// failure points at the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A started character at the origin, at rest.
struct MoveScene {
    MoveScene() : character(scene.MakeCharacter("Character", {0.0f, 0.0f})) { scene.Frames(1); }

    // Must stay declared before character: members are initialised in declaration order, and
    // character is made by calling into scene.
    CharacterWorld scene;
    CharacterParts character;
};

TEST(CharacterMoveApproach, VelocityGrowsWithTheDistanceUpToTheCeiling) {
    struct Case {
        const char* name;
        // Ground-plane coordinates: the second component is world z, so {0, -5} lies along -z.
        glm::vec2 target;
        glm::vec3 velocity;
    };
    // 1000 x step length x distance with the defaults, capped at 30.
    for (const Case& c : {Case{"half a unit along +x", {0.5f, 0.0f}, {10.0f, 0.0f, 0.0f}},
                          Case{"five units along -z", {0.0f, -5.0f}, {0.0f, 0.0f, -30.0f}},
                          Case{"slanted, under the ceiling", {0.3f, 0.4f}, {6.0f, 0.0f, 8.0f}},
                          Case{"the character's own spot", {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.name);
        MoveScene s;
        s.character.move->SetTargetPosition(c.target);
        // The velocity is ready as soon as the target is handed over, before any frame. For {0.3,
        // 0.4} the distance is 0.5, so the speed is 1000 x 0.02 x 0.5 = 10, split along (0.6, 0.8)
        // into 6 and 8. Five units would give 100 and is cut to 30.
        ExpectNear(s.character.move->direction, c.velocity, 1e-4f);
        s.scene.Frames(1);
        ExpectNear(s.character.body->Velocity(), c.velocity, 1e-4f);
        // The step that passes the velocity to the body also clears it, which is what makes a
        // target count only once.
        EXPECT_EQ(s.character.move->direction, glm::vec3(0.0f));
    }
}

TEST(CharacterMoveApproach, OnlyAFreshTargetMovesTheCharacter) {
    MoveScene s;
    s.character.move->SetTargetPosition({0.5f, 0.0f});
    s.scene.Frames(1);
    EXPECT_NEAR(s.character.body->Velocity().x, 10.0f, 1e-4f);
    s.scene.Frames(1);  // no target handed over since the last step
    EXPECT_EQ(s.character.body->Velocity(), glm::vec3(0.0f));

    // Two physics steps in one frame: the second finds no target and stops the character.
    const float before = s.character.root->GetTransform().Position().x;
    s.character.move->SetTargetPosition({before + 0.5f, 0.0f});
    // One tick of 0.04 s holds two steps of 0.02 s. Only the first moves the body, by 10 x 0.02 =
    // 0.2; had the second kept the velocity, the distance would be 0.4.
    s.scene.Frames(1, 2 * kFrame);
    EXPECT_EQ(s.character.body->Velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(s.character.root->GetTransform().Position().x - before, 10.0f * kFrame, 1e-4f);
}

TEST(CharacterMoveAnimation, DirectionFollowsTheLocalVelocityRoundedHalfToEven) {
    struct Case {
        const char* name;
        float yaw;
        glm::vec3 velocity;
        // The value reached after enough steps: the velocity in the character's own axes, each
        // component rounded. At yaw 90 the character faces world +x, so 3 along x becomes 3 along
        // its local z.
        glm::vec3 settled;
    };
    for (const Case& c :
         {Case{"halves go to the even neighbour", 0.0f, {0.5f, 0.0f, 1.5f}, {0.0f, 0.0f, 2.0f}},
          Case{"negative half", 0.0f, {-2.5f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}},
          Case{"in the character's own axes", 90.0f, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}}}) {
        SCOPED_TRACE(c.name);
        MoveScene s;
        s.character.root->GetTransform().SetRotation(engine::QuatFromEuler({0.0f, c.yaw, 0.0f}));
        s.character.body->SetVelocity(c.velocity);
        s.scene.Frames(1);
        // At most 0.1 per step towards the rounded value.
        EXPECT_NEAR(glm::length(s.character.move->animationDirection), 0.1f, 1e-5f);
        // With the first frame this makes 41 steps of at most 0.1, or 4.1 in total, enough for the
        // longest way here, 3. The velocity is set anew each time because a step without a target
        // zeroes it.
        for (int i = 0; i < 40; ++i) {
            s.character.body->SetVelocity(c.velocity);
            s.scene.Frames(1);
        }
        ExpectNear(s.character.move->animationDirection, c.settled, 1e-5f);
    }
}

TEST(CharacterMoveAnimation, SpeedIsOneAtRestAndSmoothedOtherwise) {
    struct Case {
        const char* name;
        glm::vec3 velocity;
        float speed;
    };
    // From 0.3 the smoothing alone would give 0.2 at rest; a moving body at 4 heads for 2.
    for (const Case& c :
         {Case{"at rest", {0.0f, 0.0f, 0.0f}, 1.0f}, Case{"moving", {4.0f, 0.0f, 0.0f}, 0.4f}}) {
        SCOPED_TRACE(c.name);
        MoveScene s;
        // Starting below 1 separates the two rules: at rest the value jumps straight to 1, while a
        // moving body gets one smoothing step, 0.3 + 0.1 = 0.4.
        s.character.move->animationSpeed = 0.3f;
        s.character.body->SetVelocity(c.velocity);
        s.scene.Frames(1);
        EXPECT_FLOAT_EQ(s.character.move->animationSpeed, c.speed);
    }
}

TEST(CharacterMoveFacing, TurnsToTheBallOnlyWhenFreeDuringAMatch) {
    struct Case {
        const char* name;
        bool isGame;
        bool stop;
        bool stun;
        bool turns;
    };
    for (const Case& c :
         {Case{"free in a match", true, false, false, true},
          Case{"holding the ball", true, true, false, false}, Case{"stunned", true, false, true, false},
          Case{"no match running", false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        MoveScene s;
        engine::GameObject* ball = s.scene.world.CreateObject("BallMark");
        // Off to +x, so facing it means yaw 90, and 2.5 above the character, so aiming straight at
        // it would also tilt the body.
        ball->GetTransform().SetPosition({5.0f, 3.0f, 0.0f});
        s.character.move->Ball = &ball->GetTransform();
        s.scene.manager->IsGame = c.isGame;
        s.character.move->IsStop = c.stop;
        if (c.stun) {
            s.character.move->SetIsStun(true);
        }
        s.scene.Frames(1);
        const glm::vec3 angles = s.character.root->GetTransform().EulerAngles();
        EXPECT_NEAR(angles.y, c.turns ? 90.0f : 0.0f, 1e-3f);
        // A pure turn about the vertical, whatever the ball's height.
        EXPECT_NEAR(engine::DeltaAngle(0.0f, angles.x), 0.0f, 1e-3f);
        // DeltaAngle compares around the circle, so an angle reported just below 360 still counts
        // as close to zero.
        EXPECT_NEAR(engine::DeltaAngle(0.0f, angles.z), 0.0f, 1e-3f);
    }
}

// The character keeps the manager it found: a manager destroyed (or being destroyed) and
// replaced must be let go of, and the new one's match state read.
TEST(CharacterMoveFacing, FollowsTheManagerThatReplacesTheOneItFound) {
    struct Case {
        const char* name;
        bool replace;         // a second manager takes over
        bool processDestroy;  // the first one is gone before the next step, not merely dying
        bool isGame;          // the match state the character should then read
        float yaw;
    };
    // The first manager still says a match is running when it is replaced. A character that kept
    // reading it would turn to -90 in the "no match" cases, and one that let go without finding
    // the new manager would stay at 90 in the "match" cases.
    for (const Case& c : {Case{"the same manager ends the match", false, false, false, 90.0f},
                          Case{"replaced, the new one runs no match", true, true, false, 90.0f},
                          Case{"replaced, the new one runs a match", true, true, true, -90.0f},
                          Case{"dying, the new one runs no match", true, false, false, 90.0f},
                          Case{"dying, the new one runs a match", true, false, true, -90.0f}}) {
        SCOPED_TRACE(c.name);
        MoveScene s;
        engine::World& world = s.scene.world;
        engine::GameObject* ball = world.CreateObject("BallMark");
        ball->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
        s.character.move->Ball = &ball->GetTransform();
        s.scene.manager->IsGame = true;
        // The turn to 90 proves the character has already read the first manager before it is
        // swapped out.
        s.scene.Frames(1);
        ASSERT_NEAR(engine::DeltaAngle(90.0f, s.character.root->GetTransform().EulerAngles().y), 0.0f, 1e-3f);

        if (c.replace) {
            world.Destroy(&s.scene.manager->GetGameObject());
            if (c.processDestroy) {
                // Zero seconds: carries out the pending destruction without advancing time.
                // Skipping it leaves the old manager marked for destruction while the new one
                // already exists.
                world.Tick(0.0);
            }
            GameManager* next = world.CreateObject("GameManager")->AddComponent<GameManager>();
            // Disabled like the scene's own manager, so IsGame stays as the test sets it.
            next->SetEnabled(false);
            next->IsGame = c.isGame;
        } else {
            s.scene.manager->IsGame = c.isGame;
        }
        // On the opposite side, so a turn shows as -90 and a character that no longer follows the
        // ball stays at 90.
        ball->GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
        s.scene.Frames(1);
        EXPECT_NEAR(engine::DeltaAngle(c.yaw, s.character.root->GetTransform().EulerAngles().y), 0.0f, 1e-3f);
    }
}

TEST(CharacterMoveFacing, HoldingTheBallKeepsTheCharacterStill) {
    MoveScene s;
    s.character.move->IsStop = true;
    s.character.move->SetTargetPosition({3.0f, 0.0f});
    s.scene.Frames(1);
    EXPECT_EQ(s.character.body->Velocity(), glm::vec3(0.0f));
}

TEST(CharacterMoveStun, LocksAtOnceAndReadsStunnedUntilTheGetUpHasFinished) {
    MoveScene s;
    CharacterMove& move = *s.character.move;
    s.character.body->SetAngularVelocity({0.0f, 3.0f, 0.0f});
    // Spin and a target are both pending when the stun arrives, so the lock has to override motion
    // already under way.
    move.SetTargetPosition({3.0f, 0.0f});
    move.SetIsStun(true);
    EXPECT_TRUE(move.IsStun());
    // Height and every turn locked; over the floor only what pushes it (walls, obstacles) moves it.
    EXPECT_EQ(s.character.body->constraints,
              static_cast<uint32_t>(engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION));
    EXPECT_EQ(s.character.body->AngularVelocity(), glm::vec3(0.0f));
    // Stops the test here if no cue was recorded, since the next line reads the last one.
    ASSERT_EQ(s.scene.haptics->CueCount(), 1u);
    EXPECT_EQ(s.scene.haptics->LastCue().timings.front(), 50);

    // Locked: targets handed over meanwhile move nothing.
    const glm::vec3 start = s.character.root->GetTransform().Position();
    // A fresh target before each frame matters: without it the character would stand still even if
    // it were not locked.
    for (int i = 0; i < 5; ++i) {
        move.SetTargetPosition({3.0f, 0.0f});
        s.scene.Frames(1);
    }
    ExpectNear(s.character.root->GetTransform().Position(), start, 1e-5f);

    // Ending the stun takes two stages. This call frees the turn about the vertical at once, but
    // IsStun stays true until the animation controller's FinishStunEvent; frames passing alone do
    // not clear it.
    move.SetIsStun(false);
    EXPECT_EQ(s.character.body->constraints,
              static_cast<uint32_t>(engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION_X |
                                    engine::FREEZE_ROTATION_Z));
    EXPECT_TRUE(move.IsStun());
    s.scene.Frames(3);
    EXPECT_TRUE(move.IsStun());
    s.character.animation->FinishStunEvent();
    EXPECT_FALSE(move.IsStun());
    EXPECT_EQ(s.scene.haptics->CueCount(), 1u);  // only getting knocked out vibrates

    // The released body slides again.
    move.SetTargetPosition({3.0f, 0.0f});
    s.scene.Frames(1);
    // One step at the ceiling covers 30 x 0.02 = 0.6, well clear of the 0.1 margin.
    EXPECT_GT(s.character.root->GetTransform().Position().x, start.x + 0.1f);
}

TEST(CharacterMoveRotate, ALaterTurnReplacesTheRunningOneAndStopsTheSpin) {
    MoveScene s;
    s.character.move->RotateTo(90.0f, 0.2f);
    // Five frames are 0.1 s, so the first turn is only halfway through its 0.2 s when the second
    // one is requested.
    s.scene.Frames(5);
    s.character.body->SetAngularVelocity({0.0f, 2.0f, 0.0f});
    s.character.move->RotateTo(-90.0f, 0.2f);
    EXPECT_EQ(s.character.body->AngularVelocity(), glm::vec3(0.0f));
    // 0.4 s is twice the new turn's duration, long enough for a first turn left running to show up
    // in the final angle.
    s.scene.Frames(20);
    EXPECT_NEAR(engine::DeltaAngle(-90.0f, s.character.root->GetTransform().EulerAngles().y), 0.0f, 1e-2f);
}

}  // namespace
