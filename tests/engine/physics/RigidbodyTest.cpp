/*
 * Runs small physics scenes step by step and checks how rigid bodies bounce, stay locked, stop at
 * thin walls, push others while kinematic, and join or leave the simulation. A scene is built
 * first, then stepped, and the results are read from transforms, velocities and the contacts that
 * a ContactLog has collected. Fifty steps make one second, as the distances in the tests show, so
 * each step is 0.02 s. Some checks ask for exact equality on purpose, where a value must not drift
 * at all.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physicstest::ContactLog;
using physicstest::Mover;
using physicstest::PhysicsScene;

// Which way each arena wall pushes: the normal a ball must see when it hits it.
const std::map<std::string, glm::vec3> kAwayFromWall = {
    {"wall+x", {-1, 0, 0}}, {"wall-x", {1, 0, 0}}, {"wall+z", {0, 0, -1}},
    {"wall-z", {0, 0, 1}},  {"floor", {0, 1, 0}},
};

// Two things must hold for five simulated seconds: no speed is lost or gained, and each logged
// contact normal points from the wall towards the ball.
TEST(RigidbodyBounce, FullBounceKeepsTheSpeedAndNormalsPointAwayFromTheWall) {
    struct Case {
        const char* name;
        glm::vec3 velocity;
    };
    for (const Case c : {Case{"slow along x", {10, 0, 0}}, Case{"fast along z", {0, 0, 50}},
                         Case{"diagonal", {14, 0, -9}}, Case{"fast diagonal", {-31, 0, 39}}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.Arena(4.0f);
        GameObject* ball = scene.Ball("ball", {0, 0.3f, 0}, c.velocity);
        auto* log = ball->AddComponent<ContactLog>();
        // Only one wall is watched. A ball that never reaches it, as may happen when it runs along
        // z, leaves this log empty, and the last loop then checks nothing.
        auto* wallLog = scene.world.Find("wall+x")->AddComponent<ContactLog>();
        auto* body = ball->GetComponent<Rigidbody>();
        const float speed = glm::length(c.velocity);
        for (int i = 0; i < 250; ++i) {
            // One step at a time, so that a speed error is caught in the step where it arises and
            // not evened out later.
            scene.Steps(1);
            ASSERT_NEAR(glm::length(body->Velocity()), speed, speed * 1e-4f) << "step " << i;
        }
        size_t wallHits = 0;
        for (const auto& e : log->entries) {
            ASSERT_EQ(e.what, "collision");
            // The lookup throws for a name that is not in the map, so a ball that touches anything
            // else fails the test.
            const glm::vec3 away = kAwayFromWall.at(e.other);
            ASSERT_FALSE(e.collision.contacts.empty());
            for (const ContactPoint& p : e.collision.contacts) {
                EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-4f);
                EXPECT_GT(glm::dot(p.normal, away), 0.999f) << e.other;
            }
            // The ball glides over the floor, so its velocity is at right angles to the floor's
            // normal. The two checks on relative velocity only make sense for walls.
            if (e.other != "floor") {
                ++wallHits;
                EXPECT_EQ(e.collision.rigidbody, nullptr);
                // The wall stands still, so the ball sees it come at it with the ball's own speed.
                EXPECT_NEAR(glm::length(e.collision.relativeVelocity), speed, speed * 1e-3f);
                // Relative velocity is the other side's velocity minus one's own: 0 - v for a
                // wall, which points away from it as the ball arrives.
                EXPECT_GT(glm::dot(e.collision.relativeVelocity, away), 0.0f);
            }
        }
        // Without a minimum, a ball that never bounced would pass all the checks in the loop.
        EXPECT_GE(wallHits, 2u);
        // The same contact from the wall's side: the normal is turned round, here towards +x, and
        // the body named is the ball's. Each side is told about the other one.
        for (const auto& e : wallLog->entries) {
            EXPECT_EQ(e.other, "ball");
            EXPECT_EQ(e.collision.rigidbody, body);
            EXPECT_GT(glm::dot(e.collision.contacts.front().normal, glm::vec3(1, 0, 0)), 0.999f);
        }
    }
}

// AVERAGE gives way to each of the other three modes, whichever side has it. The rows work out as
// max(1, 0) = 1, (1 + 0) / 2 = 0.5, min(1, 0) = 0 and 0.8 * 0.5 = 0.4. How the other three rank
// among themselves is not covered.
TEST(RigidbodyBounce, MaterialsCombineByTheStrongerMode) {
    struct Case {
        float ballBounce;
        EnPhysicMaterialCombine ballMode;
        float wallBounce;
        EnPhysicMaterialCombine wallMode;
        float keptShare;
    };
    using M = EnPhysicMaterialCombine;
    for (const Case c :
         {Case{1.0f, M::MAXIMUM, 0.0f, M::AVERAGE, 1.0f}, Case{1.0f, M::AVERAGE, 0.0f, M::AVERAGE, 0.5f},
          Case{1.0f, M::AVERAGE, 0.0f, M::MINIMUM, 0.0f}, Case{0.8f, M::MULTIPLY, 0.5f, M::AVERAGE, 0.4f}}) {
        SCOPED_TRACE(testing::Message() << c.ballBounce << "/" << static_cast<int>(c.ballMode) << " vs "
                                        << c.wallBounce << "/" << static_cast<int>(c.wallMode));
        PhysicsScene scene;
        GameObject* wall = scene.Box("wall", {3, 0, 0}, {0.5f, 3, 3});
        // A reference into the collider, so the edits below change the wall's own material before
        // the first step.
        PhysicMaterial& wallMaterial = wall->GetComponent<BoxCollider>()->material;
        wallMaterial.bounciness = c.wallBounce;
        wallMaterial.bounceCombine = c.wallMode;
        wallMaterial.dynamicFriction = wallMaterial.staticFriction = 0.0f;
        GameObject* ball = scene.Ball("ball", {0, 0, 0}, {10, 0, 0});
        PhysicMaterial& ballMaterial = ball->GetComponent<SphereCollider>()->material;
        ballMaterial.bounciness = c.ballBounce;
        ballMaterial.bounceCombine = c.ballMode;
        // The wall's near face is at x = 2.75 and the ball's radius is 0.3, so at speed 10 they
        // meet after about 0.25 s. Forty steps are 0.8 s, which leaves the bounce well behind.
        scene.Steps(40);
        // The ball comes back along -x, so the sign is turned to compare with the share of 10 that
        // was kept.
        EXPECT_NEAR(-ball->GetComponent<Rigidbody>()->Velocity().x, 10.0f * c.keptShare, 0.05f);
    }
}

// Pushes its object along the locked axes in every step, and spins it.
class Shaker : public Component {
public:
    // The push has a part on all three axes, so the free axes move whatever is locked. The force
    // swings and changes sign, while the impulse adds up in one direction and would expose a lock
    // that leaks a little in each step.
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        ++step;
        body->AddForce(glm::vec3(std::sin(step * 0.7f), std::cos(step * 1.3f), std::sin(step * 0.3f)) *
                       40.0f);
        body->AddForce(glm::vec3(0.3f, -0.2f, 0.1f), EnForceMode::IMPULSE);
        // Sets the spin afresh each time, so stopping the rotation once is not enough for a lock.
        body->SetAngularVelocity(glm::vec3(3, -2, 1));
    }
    int step = 0;
};

// The start velocity has x and z parts, so a lock on either of those must take away motion that is
// already there as well as resist new pushes.
TEST(RigidbodyLocks, LockedCoordinatesStayExactlyPutOver1000Steps) {
    struct Case {
        const char* name;
        uint32_t locks;
    };
    for (const Case c :
         {Case{"height and rotation", FREEZE_POSITION_Y | FREEZE_ROTATION}, Case{"x only", FREEZE_POSITION_X},
          Case{"z and rotation", FREEZE_POSITION_Z | FREEZE_ROTATION}, Case{"everything", FREEZE_ALL}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        scene.Arena(4.0f);
        GameObject* ball = scene.Ball("ball", {0.5f, 0.3f, -0.7f}, {17, 0, 23});
        auto* body = ball->GetComponent<Rigidbody>();
        body->constraints = c.locks;
        ball->AddComponent<Shaker>();
        const glm::vec3 start = ball->GetTransform().Position();
        const glm::quat startRotation = ball->GetTransform().Rotation();
        for (int i = 0; i < 1000; ++i) {
            scene.Steps(1);
            const glm::vec3 p = ball->GetTransform().Position();
            const glm::vec3 v = body->Velocity();
            for (int axis = 0; axis < 3; ++axis) {
                // Shifting the x flag reaches y and z only while the three position flags are
                // neighbouring bits in that order.
                if (c.locks & (FREEZE_POSITION_X << axis)) {
                    // Exact comparison: a lock that puts the ball back only nearly in place would
                    // creep over 1000 steps.
                    ASSERT_EQ(p[axis], start[axis]) << "axis " << axis << " step " << i;
                    ASSERT_EQ(v[axis], 0.0f) << "axis " << axis << " step " << i;
                }
            }
            // Compares with the whole mask, so the rotation is only expected to stand still if all
            // of its bits are locked.
            if ((c.locks & FREEZE_ROTATION) == FREEZE_ROTATION) {
                ASSERT_EQ(ball->GetTransform().Rotation(), startRotation) << "step " << i;
                ASSERT_EQ(body->AngularVelocity(), glm::vec3(0.0f));
            }
        }
        if (c.locks != FREEZE_ALL) {
            EXPECT_GT(glm::distance(ball->GetTransform().Position(), start), 0.1f);  // free axes did move
        }
    }
}

TEST(RigidbodyLocks, LockSetAtRuntimeHoldsTheValueOfThatMoment) {
    PhysicsScene scene;
    GameObject* ball = scene.Ball("ball", {0, 10, 0}, {1, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    // Clears any locks first, so that the ball can fall.
    body->constraints = FREEZE_NONE;
    scene.Steps(10);
    const float height = ball->GetTransform().Position().y;
    EXPECT_LT(height, 10.0f);  // fell under gravity
    // The lock takes hold at once: the fall speed is gone before another step runs, and the height
    // reached so far becomes the fixed one.
    body->SetConstraints(FREEZE_POSITION_Y);
    EXPECT_EQ(body->Velocity().y, 0.0f);
    scene.Steps(100);
    EXPECT_EQ(ball->GetTransform().Position().y, height);
    // The sideways motion goes on: 110 steps at speed 1 come to about 2.2.
    EXPECT_GT(ball->GetTransform().Position().x, 1.5f);
}

// At speed 50 the ball moves 1.0 in a step, twice the wall's thickness, so checking for overlap
// only at the end of steps could miss the wall.
TEST(RigidbodyContinuous, FastBallNeverTunnelsThroughAThinWall) {
    struct Case {
        float speed;
        float startX;  // varies where in a step the ball reaches the wall
        float angleDegrees;
        bool bouncy;
    };
    // Three speeds with four starts and two angles each, plus one ball per speed that does not
    // bounce: 27 cases.
    std::vector<Case> cases;
    for (const float speed : {20.0f, 35.0f, 50.0f}) {
        for (const float startX : {0.0f, 0.23f, 0.51f, 0.77f}) {
            for (const float angle : {0.0f, 35.0f}) {
                cases.push_back({speed, startX, angle, true});
            }
        }
        cases.push_back({speed, 0.4f, 0.0f, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " from x " << c.startX << " at "
                                        << c.angleDegrees << " degrees" << (c.bouncy ? "" : ", no bounce"));
        PhysicsScene scene;
        // The wall is 40 long in z so that slanting balls still meet it: at 35 degrees the ball is
        // about 4 to the side when it arrives.
        scene.Box("wall", {6.25f, 0, 0}, {0.5f, 3, 40});  // near face at x = 6
        const float a = glm::radians(c.angleDegrees);
        GameObject* ball =
            scene.Ball("ball", {c.startX, 0, 0}, glm::vec3(std::cos(a), 0, std::sin(a)) * c.speed);
        if (!c.bouncy) {
            ball->GetComponent<SphereCollider>()->material = PhysicMaterial();
        }
        auto* log = ball->AddComponent<ContactLog>();
        for (int i = 0; i < 40; ++i) {
            scene.Steps(1);
            // The ball's centre may come to 6 - 0.3 = 5.7; the 0.05 allows for slight overlap.
            // This is checked after each step, so a ball that passes through and comes back is
            // also caught.
            ASSERT_LT(ball->GetTransform().Position().x, 6.0f - 0.3f + 0.05f) << "step " << i;
        }
        // One hit must be reported once, both for a ball that leaves again and for one that stays
        // against the wall.
        EXPECT_EQ(log->Count("collision"), 1u);
        const glm::vec3 v = ball->GetComponent<Rigidbody>()->Velocity();
        if (c.bouncy) {
            EXPECT_LT(v.x, 0.0f);
            EXPECT_NEAR(glm::length(v), c.speed, c.speed * 1e-4f);
        } else {
            EXPECT_NEAR(v.x, 0.0f, 0.05f);
        }
    }
}

// Both ways of moving a kinematic body must give it a velocity that contacts can see. A body
// merely placed anew each step would push the ball out of the way without handing on its speed.
TEST(RigidbodyKinematic, MovingKinematicBodyPushesADynamicOne) {
    for (const bool viaMovePosition : {false, true}) {
        SCOPED_TRACE(viaMovePosition ? "MovePosition" : "Transform");
        PhysicsScene scene;
        GameObject* pusher = scene.Box("pusher", {0, 0, 0}, {1, 1, 1});
        pusher->AddComponent<Rigidbody>()->isKinematic = true;
        pusher->AddComponent<Mover>(glm::vec3(3, 0, 0), viaMovePosition);
        GameObject* ball = scene.Ball("ball", {1.0f, 0, 0}, {0, 0, 0});
        // The default material does not bounce, so the ball travels along in front of the pusher
        // instead of being thrown ahead.
        ball->GetComponent<SphereCollider>()->material = PhysicMaterial();
        auto* log = ball->AddComponent<ContactLog>();
        scene.Steps(50);
        const float pusherX = pusher->GetTransform().Position().x;
        EXPECT_NEAR(pusherX, 3.0f, 1e-3f);
        // The ball's centre must stay ahead of the pusher by half its width, 0.5, and the ball's
        // radius, 0.3, less a little overlap: beyond about 3.75.
        EXPECT_GT(ball->GetTransform().Position().x, pusherX + 0.5f + 0.3f - 0.05f);
        EXPECT_GE(ball->GetComponent<Rigidbody>()->Velocity().x, 2.9f);
        ASSERT_GE(log->Count("collision"), 1u);
        EXPECT_EQ(log->entries.front().collision.rigidbody, pusher->GetComponent<Rigidbody>());
        // The pusher's 3 minus the resting ball's 0, seen from the ball.
        EXPECT_GT(log->entries.front().collision.relativeVelocity.x, 2.9f);
    }
}

TEST(RigidbodyKinematic, MovePositionLandsAtTheNextStep) {
    PhysicsScene scene;
    GameObject* o = scene.Box("platform", {0, 0, 0}, {1, 1, 1});
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // Lets the body enter the simulation before it is asked to move.
    scene.Steps(1);
    body->MovePosition({2, 0, 0});
    body->MoveRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Both requests only wait for the next step; the transform does not change yet.
    EXPECT_EQ(o->GetTransform().Position(), glm::vec3(0.0f));
    scene.Steps(1);
    EXPECT_EQ(o->GetTransform().Position(), glm::vec3(2, 0, 0));
    // Forward is +z when unturned, and a quarter turn about y brings it to +x.
    EXPECT_NEAR(glm::dot(o->GetTransform().Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
    RaycastHit hit;
    // The collider has to follow as well: left at the origin it would reach only to x = 0.5, and a
    // ray at x = 2 would miss it.
    ASSERT_TRUE(scene.physics->Raycast({2, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, o->GetComponent<BoxCollider>());
}

TEST(RigidbodyLifetime, DestroyedRigidbodyLeavesAStillStaticCollider) {
    PhysicsScene scene;
    GameObject* ball = scene.Ball("ball", {0, 0, 0}, {10, 0, 0});
    scene.Steps(5);
    scene.world.Destroy(ball->GetComponent<Rigidbody>());
    scene.Steps(1);
    // Read only after a step has followed the destruction, so motion up to that moment does not
    // count against the ball.
    const glm::vec3 stoppedAt = ball->GetTransform().Position();
    EXPECT_EQ(ball->GetComponent<Rigidbody>(), nullptr);
    scene.Steps(20);
    EXPECT_EQ(ball->GetTransform().Position(), stoppedAt);

    // The collider must still follow its transform with no body left: halving the scale takes the
    // radius from 0.3 to 0.15, which the ray below measures as 5 - 0.15.
    ball->GetTransform().SetLocalScale(glm::vec3(0.5f));
    scene.Steps(1);
    EXPECT_EQ(ball->GetTransform().Position(), stoppedAt);
    RaycastHit hit;
    ASSERT_TRUE(scene.physics->Raycast(stoppedAt + glm::vec3(5, 0, 0), {-1, 0, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 5.0f - 0.15f, 1e-3f);
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());

    // Another ball now bounces off it as off any static collider.
    GameObject* other = scene.Ball("other", stoppedAt + glm::vec3(-3, 0, 0), {8, 0, 0});
    // The gap is 3 - 0.15 - 0.3 = 2.55, covered in about 0.32 s at speed 8, so one second is
    // enough for the bounce.
    scene.Steps(50);
    EXPECT_LT(other->GetComponent<Rigidbody>()->Velocity().x, -7.9f);
    EXPECT_EQ(ball->GetTransform().Position(), stoppedAt);
}

TEST(RigidbodyLifetime, VelocitySetBeforeJoiningIsKept) {
    PhysicsScene scene;
    GameObject* o = scene.world.CreateObject("late");
    // The object stays inactive while it is put together, so the velocities below are set on a
    // body that is not yet simulated.
    o->SetActive(false);
    o->AddComponent<SphereCollider>();
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({0, 0, 4});
    // A velocity change ignores mass and adds directly: 4 + 2 = 6, readable at once and kept on
    // joining.
    body->AddForce({0, 0, 2}, EnForceMode::VELOCITY_CHANGE);
    EXPECT_EQ(body->Velocity(), glm::vec3(0, 0, 6));
    o->SetActive(true);
    scene.Steps(50);
    EXPECT_NEAR(o->GetTransform().Position().z, 6.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().z, 6.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
