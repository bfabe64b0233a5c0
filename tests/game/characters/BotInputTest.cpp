/*
 * Exercises the decisions of computer-controlled characters: when they wait, chase or walk, where
 * they aim, how they fall when stunned and how they keep clear of moving obstacles. The tests
 * build a small physics world, usually through BotScene, then write the fields and ball position
 * that set up a decision, step a few frames and read back the target, timers, body or yaw. A frame
 * here is 0.02 s, so the frame counts below are durations: 50 frames make one second. Random
 * choices come from the world's seeded generator, which keeps runs repeatable and lets one test
 * replay the draws in advance.
 */
#include "game/characters/BotInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RaycastHit.h"
#include "game/characters/GoalkeeperInput.h"
#include "game/match/Gate.h"
#include "game/match/Obstacles.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "tests/game/characters/CharacterTestWorld.h"

namespace {

using charactertest::CharacterParts;
using charactertest::CharacterWorld;
using charactertest::kHeight;
using charactertest::Planar;

// A bot at the origin guarding x in [-5, 5], z in [-5, 5], past its entry animation, and a ball
// at rest. The bot's movement is held still (IsStop) so that only its decisions are watched.
struct BotScene {
    // The default ball lies at x 8, outside the rectangle, so a scene starts with the bot in its
    // idle walk until a test moves the ball.
    explicit BotScene(glm::vec2 ballAt = {8.0f, 0.0f}, uint64_t seed = 11) : scene(seed) {
        // The callback fills in the borders and links while the character is being made, ahead of
        // the first frame, so the bot never runs a frame with unset borders.
        bot = scene.MakeCharacter("Bot", {0.0f, 0.0f}, [&](CharacterParts& parts) {
            input = parts.root->AddComponent<BotInput>();
            input->leftBorder = -5.0f;
            input->rightBorder = 5.0f;
            input->downBorder = -5.0f;
            input->upBorder = 5.0f;
            input->animationController = parts.animation;
            input->botTakeBall = parts.takeBall;
        });
        ball = scene.MakeBall(ballAt);
        bot.move->Ball = &ball->GetTransform();
        bot.move->IsStop = true;
        scene.Frames(1);
        // Without this event the bot stays animation-blocked and takes no decisions, even when
        // active.
        bot.animation->CompleteSpawnEvent();
        input->SetIsActive(true);
    }

    // Positions on the floor are written as (x, z) pairs, so the second component of the vec2 goes
    // to world z and the height stays at kHeight.
    void PlaceBall(glm::vec2 at) { ball->GetTransform().SetPosition({at.x, kHeight, at.y}); }

    // Declared first so that it is built before the pointers below are filled and destroyed after
    // them. The pointers own nothing; the objects belong to this world.
    CharacterWorld scene;
    CharacterParts bot;
    BotInput* input = nullptr;
    Ball* ball = nullptr;
};

// Being active is not enough to move: the entry animation holds the bot until its event fires. No
// ball is made here, so the velocity seen afterwards comes from the idle walk.
TEST(BotInputSpawn, TheBotWaitsForItsEntryAnimation) {
    CharacterWorld scene;
    BotInput* input = nullptr;
    const CharacterParts bot = scene.MakeCharacter("Bot", {0.0f, 0.0f}, [&](CharacterParts& parts) {
        input = parts.root->AddComponent<BotInput>();
        // Borders of -5 to 5 on both axes give the walk room to pick a point away from the origin,
        // which the final velocity check needs.
        input->rightBorder = input->upBorder = 5.0f;
        input->leftBorder = input->downBorder = -5.0f;
        input->animationController = parts.animation;
    });
    input->SetIsActive(true);
    scene.Frames(10);
    EXPECT_TRUE(input->IsAnimationBlock);
    EXPECT_EQ(bot.body->Velocity(), glm::vec3(0.0f));
    bot.animation->CompleteSpawnEvent();
    EXPECT_FALSE(input->IsAnimationBlock);
    scene.Frames(2);
    EXPECT_GT(glm::length(bot.body->Velocity()), 0.0f);
}

TEST(BotInputChase, OnlyAFreeBallStrictlyInsideTheRectangleIsChased) {
    struct Case {
        const char* name;
        glm::vec2 ball;
        bool tied;
        bool chases;
    };
    for (const Case& c :
         {Case{"inside", {4.9f, -4.9f}, false, true}, Case{"on the right border", {5.0f, 0.0f}, false, false},
          Case{"on the lower border", {0.0f, -5.0f}, false, false},
          Case{"outside", {7.0f, 2.0f}, false, false}, Case{"inside but held", {1.0f, 1.0f}, true, false}}) {
        SCOPED_TRACE(c.name);
        BotScene s;
        s.PlaceBall(c.ball);
        s.ball->IsTied = c.tied;
        s.scene.Frames(1);
        EXPECT_EQ(s.input->ballInBotHalfFirstTime, c.chases);
        if (c.chases) {
            // The offset places the bot beside the ball in x, but at least 0.5 beyond it in z, so
            // it comes at the ball from the positive z side.
            const glm::vec2 offset = s.input->randomOffsetHit;
            EXPECT_GE(offset.x, -1.0f);
            EXPECT_LE(offset.x, 1.0f);
            EXPECT_GE(offset.y, 0.5f);
            EXPECT_LE(offset.y, 1.0f);
            // The sum is not clamped to the rectangle. With the ball at (4.9, -4.9), an offset of
            // (0.5, 0.75) and no error, the target is (5.4, -4.15), past the right border.
            const glm::vec2 expected =
                Planar(s.ball->GetTransform().Position()) + offset + s.input->errorOffset;
            EXPECT_NEAR(s.input->targetPosition.x, expected.x, 1e-5f);
            EXPECT_NEAR(s.input->targetPosition.y, expected.y, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(s.input->timeBallInBotHalf, 0.0f);
        }
    }
}

// Chances of 0 and 100 take luck out of the test: either no visit errs or each one does. The error
// acts on x alone and stays within errorValue.
TEST(BotInputChase, TheChaseErrorFollowsItsChanceAndWearsOffAfterTwoSeconds) {
    struct Case {
        int chance;
        bool erring;
    };
    for (const Case& c : {Case{0, false}, Case{100, true}}) {
        SCOPED_TRACE(c.chance);
        BotScene s;
        s.input->errorChance = c.chance;
        for (int visit = 0; visit < 10; ++visit) {
            s.PlaceBall({1.0f, 1.0f});
            s.scene.Frames(1);
            const glm::vec2 error = s.input->errorOffset;
            EXPECT_EQ(error.y, 0.0f);
            EXPECT_LE(std::abs(error.x), s.input->errorValue);
            EXPECT_EQ(error.x != 0.0f, c.erring) << "visit " << visit;
            // One frame with the ball outside ends the visit. Without it the next pass would
            // continue the same visit and no new error would be drawn.
            s.PlaceBall({8.0f, 1.0f});
            s.scene.Frames(1);
        }
        // A long visit: the error holds through 2 s of chasing and is gone after.
        s.PlaceBall({1.0f, 1.0f});
        // 95 frames bring the chase to 1.9 s, still short of the limit, and the next 10 bring it
        // to 2.1 s, just past it.
        s.scene.Frames(95);
        EXPECT_EQ(s.input->errorOffset.x != 0.0f, c.erring);
        s.scene.Frames(10);
        EXPECT_GT(s.input->timeBallInBotHalf, s.input->timeRemoveError);
        EXPECT_EQ(s.input->errorOffset, glm::vec2(0.0f));
    }
}

// The clock and both offsets belong to one visit. The old values are saved first, and the fixed
// seed keeps the inequality checks from failing by a chance repeat.
TEST(BotInputChase, ANewVisitDrawsNewOffsetsAndRestartsTheErrorClock) {
    BotScene s;
    s.input->errorChance = 100;
    s.PlaceBall({1.0f, 1.0f});
    s.scene.Frames(10);
    const glm::vec2 firstOffset = s.input->randomOffsetHit;
    const glm::vec2 firstError = s.input->errorOffset;
    EXPECT_NEAR(s.input->timeBallInBotHalf, 0.2f, 1e-4f);

    s.PlaceBall({8.0f, 1.0f});
    const glm::vec2 walkBefore = s.input->targetPosition;
    s.scene.Frames(1);
    EXPECT_FALSE(s.input->ballInBotHalfFirstTime);
    EXPECT_FLOAT_EQ(s.input->timeBallInBotHalf, 0.0f);
    EXPECT_NE(s.input->targetPosition, walkBefore);  // a fresh walk point once the visit ends

    s.PlaceBall({1.0f, 1.0f});
    s.scene.Frames(1);
    EXPECT_NE(s.input->randomOffsetHit, firstOffset);
    EXPECT_NE(s.input->errorOffset, firstError);
    // One frame's worth of time shows that the clock restarted; carried over from the first visit
    // it would read 0.22.
    EXPECT_NEAR(s.input->timeBallInBotHalf, 0.02f, 1e-5f);
}

TEST(BotInputWalk, AWalkPointNeedsAClearLineAndIsUsedAnywayAfterTwentyBlockedTries) {
    struct Case {
        const char* name;
        int point;  // which drawn point is used (1 = the first)
    };
    for (const Case& c : {Case{"open field", 1}, Case{"first point walled off", 2}, Case{"penned in", 21}}) {
        SCOPED_TRACE(c.name);
        BotScene s;
        // The rectangle is moved off to one side of the bot at the origin, so each line to a walk
        // point crosses open floor where a wall can be placed without touching the bot.
        s.input->leftBorder = 3.0f;
        s.input->rightBorder = 8.0f;
        s.input->downBorder = -2.0f;
        s.input->upBorder = 2.0f;

        // A copy of the generator, so drawing from it does not advance the world's own. It is
        // taken after the scene's setup has used its draws, and x must be drawn before z to match
        // the order of the code under test.
        engine::Random replay = s.scene.world.random;
        std::vector<glm::vec2> drawn;
        for (int i = 0; i < 21; ++i) {
            const float x = replay.Range(3.0f, 8.0f);
            const float z = replay.Range(-2.0f, 2.0f);
            drawn.push_back({x, z});
        }
        // The pause is drawn right after the point that is used.
        engine::Random waitReplay = s.scene.world.random;
        // Each point costs two draws, whatever the range, so the pause follows 2 * point of them.
        // For point 2 four draws are skipped and the fifth is the pause; for point 21 it is the
        // 43rd.
        for (int i = 0; i < 2 * c.point; ++i) {
            waitReplay.Range(0.0f, 1.0f);
        }
        const float wait = waitReplay.Range(s.input->minWaitTimer, s.input->maxWaitTimer);

        if (c.point == 2) {
            // Halfway along the line to the first point: for a point at (4, 1) the block stands at
            // (2, 0.5), which hides the point without covering it or the bot.
            s.scene.Wall("Block", drawn[0] * 0.5f, {0.6f, 2.0f, 0.6f});
            // Guards the setup rather than the bot: if the block also hid the second point, a
            // third would be used and the case would fail for the wrong reason. The ray runs one
            // unit past the point.
            engine::RaycastHit hit;
            const glm::vec3 origin = s.bot.root->GetTransform().Position();
            const glm::vec3 towards = glm::vec3(drawn[1].x, 0.1f, drawn[1].y) - origin;
            ASSERT_FALSE(
                s.scene.physics->Raycast(origin, glm::normalize(towards), glm::length(towards) + 1.0f, hit))
                << "the second point must be in the open for this case";
        }
        // Four walls overlapping at the corners close a ring around the bot, so every line out is
        // blocked. After twenty refusals the 21st point is taken as it is, which keeps the search
        // from running for ever.
        if (c.point == 21) {
            s.scene.Wall("PenEast", {1.5f, 0.0f}, {0.4f, 2.0f, 3.4f});
            s.scene.Wall("PenWest", {-1.5f, 0.0f}, {0.4f, 2.0f, 3.4f});
            s.scene.Wall("PenNorth", {0.0f, 1.5f}, {3.4f, 2.0f, 0.4f});
            s.scene.Wall("PenSouth", {0.0f, -1.5f}, {3.4f, 2.0f, 0.4f});
        }
        s.input->SetIdleValues();
        const glm::vec2 expected = drawn[static_cast<size_t>(c.point - 1)];
        EXPECT_EQ(s.input->targetPosition, expected);
        EXPECT_FLOAT_EQ(s.input->waitTimer, wait);
    }
}

// Covers a block met on the way, as opposed to one seen when the point is drawn.
TEST(BotInputWalk, BumpingIntoSomethingPicksANewPointAtOnce) {
    BotScene s;
    s.bot.move->IsStop = false;
    s.scene.Wall("Wall", {0.0f, 1.5f}, {6.0f, 2.0f, 0.4f});
    const glm::vec2 behindTheWall{0.0f, 4.0f};
    // Written straight into the field, since a point behind the wall would normally be refused for
    // lack of a clear line.
    s.input->targetPosition = behindTheWall;
    s.input->isWaitTimer = false;
    int frames = 0;
    while (frames < 30 && s.input->targetPosition == behindTheWall) {
        s.scene.Frames(1);
        ++frames;
    }
    EXPECT_NE(s.input->targetPosition, behindTheWall);
    EXPECT_GT(frames, 1);  // it walked up to the wall first
    // The new point is followed straight away, without the pause that goes with an idle stop.
    EXPECT_FALSE(s.input->isWaitTimer);
    EXPECT_LT(s.bot.root->GetTransform().Position().z, 1.5f);
}

// The attacked half: a SideManager with the given towers and a gate behind them.
struct AttackedSide {
    // Creates everything in the given world and keeps plain pointers to it, so the world must
    // outlive this object. The towers are children of the side object and are also listed in
    // Towers. The caller still has to hand the side to the aiming character with SetSide.
    AttackedSide(CharacterWorld& scene, const std::vector<glm::vec2>& towerSpots, glm::vec2 gateAt) {
        engine::GameObject* gateObject = scene.world.CreateObject("Gate");
        gateObject->GetTransform().SetPosition({gateAt.x, 0.0f, gateAt.y});
        gate = gateObject->AddComponent<Gate>();
        engine::GameObject* sideObject = scene.world.CreateObject("Side");
        side = sideObject->AddComponent<SideManager>();
        side->gate = gate;
        for (const glm::vec2 spot : towerSpots) {
            engine::GameObject* towerObject = scene.world.CreateObject("Tower", sideObject);
            towerObject->GetTransform().SetPosition({spot.x, 0.0f, spot.y});
            side->Towers.emplace_back(towerObject->AddComponent<Tower>());
        }
    }

    Gate* gate = nullptr;
    SideManager* side = nullptr;
};

// Covers the order of choice: the random percentage is decided first, even with a tower standing,
// then a tower, then the gate when there is none. Bot and goalkeeper go through the same BotAiming
// calls.
TEST(BotAimingTargets, ThrowsGoAtTowersAtTheGateWhenNoneStandsOrNowAndThenAtRandom) {
    enum class EnKind { BOT, GOALKEEPER };
    struct Case {
        const char* name;
        EnKind kind;
        std::vector<glm::vec2> towers;
        int percentRandom;
    };
    const glm::vec2 gateAt{0.0f, -20.0f};
    for (const Case& c : {Case{"bot, towers", EnKind::BOT, {{-4.0f, -10.0f}, {4.0f, -12.0f}}, 0},
                          Case{"bot, no towers", EnKind::BOT, {}, 0},
                          Case{"goalkeeper, no towers", EnKind::GOALKEEPER, {}, 0},
                          Case{"goalkeeper, always random", EnKind::GOALKEEPER, {{-4.0f, -10.0f}}, 100}}) {
        SCOPED_TRACE(c.name);
        CharacterWorld scene;
        BotAiming* aiming = nullptr;
        scene.MakeCharacter("Catcher", {0.0f, 0.0f}, [&](CharacterParts& parts) {
            if (c.kind == EnKind::BOT) {
                aiming = parts.root->AddComponent<BotInput>();
            } else {
                auto* keeper = parts.root->AddComponent<GoalkeeperInput>();
                keeper->points = {{0.0f, 0.0f}};
                aiming = keeper;
            }
        });
        AttackedSide attacked(scene, c.towers, gateAt);
        aiming->SetSide(attacked.side);
        aiming->percentRandomDirection = c.percentRandom;
        aiming->aimError = {0.5f, 0.25f};
        aiming->minRandomPositionX = -3.0f;
        aiming->maxRandomPositionX = 3.0f;
        aiming->randomPositionY = -15.0f;
        int nearSecondTower = 0;
        for (int i = 0; i < 50; ++i) {
            const glm::vec2 target = aiming->ThrowTarget();
            if (c.percentRandom == 100) {
                // Targets are (x, z) pairs too, so y here is the fixed world z of a random throw;
                // only x varies.
                EXPECT_GE(target.x, -3.0f);
                EXPECT_LE(target.x, 3.0f);
                EXPECT_EQ(target.y, -15.0f);
                continue;
            }
            std::vector<glm::vec2> aims = c.towers.empty() ? std::vector<glm::vec2>{gateAt} : c.towers;
            bool near = false;
            for (size_t k = 0; k < aims.size(); ++k) {
                // The error is a box around the aim: for the tower at (4, -12) x may be 3.5 to 4.5
                // and z -12.25 to -11.75. The towers are 8 apart in x, so a target can match just
                // one of them.
                if (std::abs(target.x - aims[k].x) <= 0.5f && std::abs(target.y - aims[k].y) <= 0.25f) {
                    near = true;
                    nearSecondTower += k == 1 ? 1 : 0;
                }
            }
            EXPECT_TRUE(near) << target.x << ", " << target.y;
        }
        if (c.towers.size() == 2 && c.percentRandom == 0) {
            // An even choice gives about 25 of 50. The wide bounds allow for uneven draws and
            // still catch a choice that favours one tower heavily.
            EXPECT_GT(nearSecondTower, 10);  // both towers are picked
            EXPECT_LT(nearSecondTower, 40);
        }
    }
}

// A short turn lasts 0.3 s, so 0.6 s is the least that holds two. At 0.59 s there is one turn over
// the whole time, and after 0.3 s the yaw is 90 * 0.3 / 0.59, about 45.8. At 0.6 s the short turn
// already reaches 90.
TEST(BotAimingTurns, TwoTurnsOfTimeLeftMakeAShortTurnFirstElseOneLinearTurnToTheThrow) {
    struct Case {
        float aimTime;
        float leftAfterFirst;
        float yawAfterMinAimTime;  // the tower is at yaw 90
    };
    for (const Case& c : {Case{0.59f, 0.0f, 90.0f * 0.3f / 0.59f}, Case{0.6f, 0.3f, 90.0f}}) {
        SCOPED_TRACE(c.aimTime);
        BotScene s;
        AttackedSide attacked(s.scene, {{10.0f, 0.0f}}, {0.0f, -20.0f});
        s.input->SetSide(attacked.side);
        // No random direction and no error, so the aim is exactly the tower at +x and the expected
        // yaw can be computed.
        s.input->percentRandomDirection = 0;
        s.input->aimError = glm::vec2(0.0f);
        // The state is set by hand because StartAiming would draw the aiming time itself, while
        // these cases need an exact one.
        s.input->isAiming = true;
        s.input->aimTimer = c.aimTime;
        s.input->TakeAimingTurn();
        // The time of a turn is taken off the timer when the turn starts, so it is checked before
        // any frame runs: 0.59 falls to 0 and 0.6 to 0.3.
        EXPECT_NEAR(s.input->aimTimer, c.leftAfterFirst, 1e-6f);
        s.scene.Frames(15);
        EXPECT_NEAR(s.bot.root->GetTransform().EulerAngles().y, c.yawAfterMinAimTime, 1.0f);
        EXPECT_TRUE(s.input->isAiming);
        s.scene.Frames(15);
        EXPECT_FALSE(s.input->isAiming);  // thrown after the whole aiming time
        EXPECT_NEAR(s.bot.root->GetTransform().EulerAngles().y, 90.0f, 1e-2f);
    }
}

// The drawn time is not known here, so the test waits out the longest one; 51 frames are 1.02 s,
// one frame over.
TEST(BotAimingTurns, StartAimingDrawsTheTimeAndAimsUntilTheThrow) {
    BotScene s;
    AttackedSide attacked(s.scene, {{10.0f, 0.0f}}, {0.0f, -20.0f});
    s.input->SetSide(attacked.side);
    s.input->StartAiming({0.0f, 0.0f}, {0.0f, 1.0f});
    EXPECT_TRUE(s.input->isAiming);
    s.scene.Frames(51);  // a full second: the longest aiming time
    EXPECT_FALSE(s.input->isAiming);
}

// The body lies down for the stun (on the fallen layer the ball passes through, or, with no such
// layer, with the capsule switched off) and stands up again, on its own layer, when it ends.
TEST(BotAimingStun, TheBodyLiesDownForTheStunAndStandsUpWhenItEnds) {
    constexpr int kFallenLayer = 13;
    // The body can still slide across the floor in x and z, but it cannot sink or roll. The height
    // lock matters most with the capsule off, when nothing else would hold it up.
    constexpr uint32_t kStunLocks = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION;
    for (const int fallenLayer : {kFallenLayer, -1}) {
        SCOPED_TRACE(fallenLayer);
        BotScene s;
        s.input->fallenLayer = fallenLayer;
        // The standing shape is recorded before the stun changes it, and is compared exactly
        // afterwards.
        const int ownLayer = s.bot.root->layer;
        const int standingDirection = s.bot.capsule->direction;
        const float standingHeight = s.bot.capsule->height;
        const glm::vec3 standingCenter = s.bot.capsule->center;
        s.input->Stun();
        EXPECT_TRUE(s.bot.move->IsStun());
        EXPECT_EQ(s.bot.body->constraints, kStunLocks);
        if (fallenLayer >= 0) {
            EXPECT_EQ(s.bot.root->layer, kFallenLayer);
            EXPECT_TRUE(s.bot.capsule->IsEnabled());
            EXPECT_EQ(s.bot.capsule->direction, 2);  // lying along the facing
            EXPECT_EQ(s.bot.capsule->height, s.input->fallenHeight);
            EXPECT_LT(s.bot.capsule->center.z, 0.0f);  // behind the feet
        } else {
            EXPECT_FALSE(s.bot.capsule->IsEnabled());
        }
        // 1.9 s into the stun the body is still down; after ten more frames, at 2.1 s, it has been
        // restored.
        s.scene.Frames(95);
        EXPECT_EQ(s.bot.body->constraints, kStunLocks);
        s.scene.Frames(10);
        // The stun ends in two steps: time gives back the layer, capsule and constraints, and the
        // animation event then clears IsStun. A change that joins the two would free the bot
        // before it has got up.
        EXPECT_NE(s.bot.body->constraints, kStunLocks);
        EXPECT_TRUE(s.bot.move->IsStun());  // until the get-up animation ends
        EXPECT_EQ(s.bot.root->layer, ownLayer);
        EXPECT_TRUE(s.bot.capsule->IsEnabled());
        EXPECT_EQ(s.bot.capsule->direction, standingDirection);
        EXPECT_EQ(s.bot.capsule->height, standingHeight);
        EXPECT_EQ(s.bot.capsule->center, standingCenter);
        s.bot.animation->FinishStunEvent();
        EXPECT_FALSE(s.bot.move->IsStun());
    }
}

// A moving obstacle of the bot's rectangle: a kinematic box with its motions.
Obstacles* AddObstacle(CharacterWorld& scene, glm::vec2 at, glm::vec3 size, void (*set)(Obstacles&)) {
    // The whole object is built inside one batch, so the collider, the body and the motion fields
    // written by set are in place before EndBatch. The callback is a plain function pointer, so
    // the lambdas passed in cannot capture anything.
    scene.world.BeginBatch();
    engine::GameObject* object = scene.world.CreateObject("Obstacle");
    object->GetTransform().SetPosition({at.x, kHeight, at.y});
    object->AddComponent<engine::BoxCollider>()->size = size;
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    Obstacles* obstacle = object->AddComponent<Obstacles>();
    set(*obstacle);
    scene.world.EndBatch();
    return obstacle;
}

// Walk points and chase targets keep off the floor moving obstacles sweep: a post rising out of
// its hatch or a bar sliding along its run would otherwise stand in the bot.
TEST(BotInputNavigation, NeverHeadsOntoTheFloorAMovingObstacleSweeps) {
    // The post covers x -3.5 to -0.5 and z -1.5 to 1.5 as it rises. The bar's run covers x -4.9 to
    // 4.9 and z 2.8 to 3.2. Both lie inside the bot's rectangle, so plain random points would
    // often land on them.
    BotScene s;
    const Obstacles* post = AddObstacle(s.scene, {-2.0f, 0.0f}, {3.0f, 0.8f, 3.0f}, [](Obstacles& o) {
        o.canMoveY = true;
        o.downPoint = -1.0f;
        o.upPoint = kHeight;
    });
    const Obstacles* bar = AddObstacle(s.scene, {0.0f, 3.0f}, {1.8f, 0.8f, 0.4f}, [](Obstacles& o) {
        o.canMoveXZ = true;
        o.startPoint = {-4.0f, 3.0f};
        o.finishPoint = {4.0f, 3.0f};
    });
    s.scene.Frames(1);
    // Many picks are needed because each one is random; a single good point would prove little.
    for (int i = 0; i < 200; ++i) {
        s.input->SetIdleValues();
        ASSERT_FALSE(post->Sweeps(s.input->targetPosition, 0.35f)) << i;
        ASSERT_FALSE(bar->Sweeps(s.input->targetPosition, 0.35f)) << i;
    }
    // The ball on the bar's run: the bot runs to the edge of the run, not onto it.
    s.bot.move->IsStop = false;
    // The hit offset adds 0.5 to 1 in z, so the raw target falls at z 2.7 to 3.2. That is within
    // the bar's band widened by 0.35, 2.45 to 3.55, and it has to be moved off while x stays
    // close.
    s.PlaceBall({1.0f, 2.2f});
    s.scene.Frames(1);
    EXPECT_FALSE(bar->Sweeps(s.input->targetPosition, 0.35f));
    EXPECT_NEAR(s.input->targetPosition.x, 1.0f + s.input->randomOffsetHit.x, 0.5f);
}

// A bar sliding through where a knocked-out bot lies (it came after the fall, which would have
// turned away from its run) pushes the body along instead of passing through it.
TEST(BotAimingStun, ASlidingBarPushesAFallenBodyAside) {
    BotScene s;
    s.input->fallenLayer = 13;
    s.input->Stun();
    s.scene.Frames(1);
    const glm::vec3 fallenAt = s.bot.root->GetTransform().Position();
    // The run at z -1 crosses the space behind the bot's feet, where the lying capsule extends.
    AddObstacle(s.scene, {-3.0f, -1.0f}, {1.8f, 0.8f, 0.4f}, [](Obstacles& o) {
        o.canMoveXZ = true;
        o.startPoint = {-3.0f, -1.0f};
        o.finishPoint = {3.0f, -1.0f};
        o.moveXZTime = 1.5f;
    });
    const engine::Transform* bar = &s.scene.world.Find("Obstacle")->GetTransform();
    // The greatest overlap seen over the whole run, since one bad frame in the middle would be
    // missed by a check at the end.
    float deepest = 0.0f;
    for (int i = 0; i < 75; ++i) {  // one run of the bar, within the stun
        s.scene.Frames(1);
        // How far the bar's box reaches into the lying capsule's segment (radius included).
        const engine::CapsuleCollider& capsule = *s.bot.capsule;
        const engine::Transform& body = s.bot.root->GetTransform();
        // Samples the capsule's core segment, which is its height less a radius at each end, in
        // steps of a tenth of its length.
        for (float t = -0.5f; t <= 0.5f; t += 0.1f) {
            const glm::vec3 at =
                body.Position() +
                body.Rotation() *
                    (capsule.center + glm::vec3(0.0f, 0.0f, t * (capsule.height - 2.0f * capsule.radius)));
            const glm::vec2 local = Planar(at - bar->Position());
            // 0.9 and 0.2 are half the bar's size in x and z. A positive value is a distance
            // beyond that face, a negative one lies within it.
            const float outX = std::abs(local.x) - 0.9f;
            const float outZ = std::abs(local.y) - 0.2f;
            // A signed distance to the box: a sample at (1.2, 0.6) from its centre is 0.3 and 0.4
            // out, so 0.5 away, while one at (0, 0.1) is inside and gives -0.1. Taking it from the
            // radius gives the overlap.
            const float outside = outX > 0.0f || outZ > 0.0f
                                      ? std::sqrt(std::max(outX, 0.0f) * std::max(outX, 0.0f) +
                                                  std::max(outZ, 0.0f) * std::max(outZ, 0.0f))
                                      : -std::min(-outX, -outZ);
            deepest = std::max(deepest, capsule.radius - outside);
        }
    }
    // A little overlap is allowed while the contact pushes the body out. A bar that missed the
    // body would pass this check as well, so the distance moved is tested too.
    EXPECT_LT(deepest, 0.15f);
    EXPECT_GT(glm::distance(s.bot.root->GetTransform().Position(), fallenAt), 0.3f);  // pushed, not passed
}

// 110 frames are 2.2 s, past the moment the stun would end, so whatever is still pending comes due
// after the character has gone. From Destroy on, the pointers in bot and input must not be used;
// the final check looks the object up by name instead.
TEST(BotAimingStun, AStunOutlivingItsCharacterDoesNothing) {
    BotScene s;
    s.input->Stun();
    s.scene.world.Destroy(s.bot.root);
    s.scene.Frames(110);
    EXPECT_FALSE(s.scene.world.Find("Bot"));
}

}  // namespace
