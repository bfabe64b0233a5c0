/*
 * Drives PhysicsWorld through small scenes and checks the callbacks, ray answers, layer filtering,
 * repeatability and scene loading that come out. A test fills a fresh PhysicsScene, advances it in
 * fixed steps of 0.02 s where time matters, then reads poses, velocities or the entries a
 * ContactLog gathered. A log has to be attached before the steps whose callbacks it counts. Where
 * a table case alters the scene it gets a scene of its own, except in the one-object layer test,
 * whose steps build on one another. Expected distances follow from box centres minus half sizes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physicstest::ContactLog;
using physicstest::Mover;
using physicstest::PhysicsScene;

// The trigger spans x from 2.5 to 3.5 and the mover travels 6 * 0.02 = 0.12 per step, so 100 steps
// carry it from 0 to about 12, in one side and well out of the other. Both objects keep a log
// because each side has to hear of the overlap.
TEST(PhysicsTriggers, EnterAndExitFireOnceOnEachSide) {
    struct Case {
        const char* name;
        // Builds the scene; returns the object that passes the trigger named "trigger".
        std::function<GameObject*(PhysicsScene&)> build;
        size_t expected;  // enters (and exits) each side should see
    };
    const Case cases[] = {
        {"dynamic ball through a static trigger",
         [](PhysicsScene& s) {
             return s.Ball("mover", {0, 0, 0}, {6, 0, 0});
         },
         1},
        {"kinematic box through a static trigger",
         [](PhysicsScene& s) {
             GameObject* o = s.Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
             // A kinematic body is enough to make trigger events fire, even though the Mover only
             // writes the Transform.
             o->AddComponent<Rigidbody>()->isKinematic = true;
             o->AddComponent<Mover>(glm::vec3(6, 0, 0));
             return o;
         },
         1},
        {"static box moved through a static trigger",
         [](PhysicsScene& s) {
             GameObject* o = s.Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
             // Without a Rigidbody both colliders count as static, and a static pair raises no
             // trigger events however far one is moved.
             o->AddComponent<Mover>(glm::vec3(6, 0, 0));
             return o;
         },
         0},
        {"ball with a trigger of its own",
         [](PhysicsScene& s) {
             GameObject* o = s.Ball("mover", {0, 0, 0}, {6, 0, 0});
             // The sensor is a child without a Rigidbody of its own, so it belongs to the ball's
             // body. The sphere and the sensor each overlap the trigger, giving 2 enters, and the
             // log on the ball must hear both. The sensor's overlap with its own ball must add
             // nothing, or the mover's count would be 3.
             GameObject* sensor = s.world.CreateObject("sensor", o);
             auto* box = sensor->AddComponent<BoxCollider>();
             box->isTrigger = true;
             box->size = glm::vec3(2.0f);  // wraps the ball's own sphere too
             return o;
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject* trigger = scene.Box("trigger", {3, 0, 0}, {1, 1, 1});
        trigger->GetComponent<BoxCollider>()->isTrigger = true;
        auto* triggerLog = trigger->AddComponent<ContactLog>();
        // The log goes on after the build and before the first step, so no event can be missed.
        auto* moverLog = c.build(scene)->AddComponent<ContactLog>();
        scene.Steps(100);
        for (const ContactLog* log : {triggerLog, moverLog}) {
            EXPECT_EQ(log->Count("enter"), c.expected);
            EXPECT_EQ(log->Count("exit"), c.expected);
            EXPECT_EQ(log->Count("collision"), 0u);
            if (c.expected > 0) {
                // Only the first and last entries are checked, because with two colliders the
                // enters and exits between them may come in either grouping.
                EXPECT_EQ(log->entries.front().what, "enter");
                EXPECT_EQ(log->entries.back().what, "exit");
            }
        }
    }
}

// The reverse of the usual set-up: the moving object is the trigger and the solid one is static.
// The sweeper's 0.12 per step takes it right through the rock, and both must end with exactly one
// enter followed by one exit.
TEST(PhysicsTriggers, TriggerOnAKinematicBodyNoticesStaticColliders) {
    PhysicsScene scene;
    GameObject* rock = scene.Box("rock", {3, 0, 0}, {1, 1, 1});
    auto* rockLog = rock->AddComponent<ContactLog>();
    GameObject* sweeper = scene.Box("sweeper", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    sweeper->GetComponent<BoxCollider>()->isTrigger = true;
    sweeper->AddComponent<Rigidbody>()->isKinematic = true;
    sweeper->AddComponent<Mover>(glm::vec3(6, 0, 0));
    auto* sweeperLog = sweeper->AddComponent<ContactLog>();
    scene.Steps(100);
    for (const ContactLog* log : {rockLog, sweeperLog}) {
        // An ASSERT, since the indexing below needs both entries to exist.
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_EQ(log->entries[0].what, "enter");
        EXPECT_EQ(log->entries[1].what, "exit");
    }
    EXPECT_EQ(rockLog->entries[0].other, "sweeper");
}

// An overlap ended by disabling or destroying a collider is dropped without an exit, unlike one
// ended by movement or by the layer matrix. Enabling the collider again in the same place counts
// as a new overlap, so the zone hears a second enter.
TEST(PhysicsTriggers, SwitchingOffInsideATriggerEndsTheOverlapSilently) {
    PhysicsScene scene;
    GameObject* zone = scene.Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // At rest in the middle of the zone, so no change in overlap can come from movement.
    GameObject* ball = scene.Ball("ball", {0, 0, 0}, {0, 0, 0});
    scene.Steps(2);
    ASSERT_EQ(zoneLog->Count("enter"), 1u);
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    scene.Steps(2);
    EXPECT_EQ(zoneLog->Count("exit"), 0u);
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    scene.Steps(2);
    EXPECT_EQ(zoneLog->Count("enter"), 2u);
    scene.world.Destroy(ball);
    scene.Steps(2);
    // Two enters in total: the destruction added no exit either.
    EXPECT_EQ(zoneLog->entries.size(), 2u);
}

// A box on a floor has several contact points that can come and go while it settles, yet the crate
// must hear a single collision. The crates start at 0.3, where they already touch the floor, and
// at 1 and 3, from where they fall.
TEST(PhysicsEvents, RestingContactEntersOnce) {
    PhysicsScene scene;
    scene.Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    for (const float height : {0.3f, 1.0f, 3.0f}) {
        // Height also sets x (0.6, 2 and 6), which keeps the crates apart, and the yaw below (9,
        // 30 and 90 degrees).
        GameObject* crate = scene.Box("crate", {height * 2, height, 0}, {0.6f, 0.6f, 0.6f});
        crate->GetTransform().SetEulerAngles({0, 30 * height, 0});
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<ContactLog>();
    }
    scene.Steps(200);
    for (const auto& root : scene.world.Roots()) {
        if (root->name == "crate") {
            // All crates share one name, so x is what tells them apart in a failure message.
            SCOPED_TRACE(root->GetTransform().Position().x);
            EXPECT_EQ(root->GetComponent<ContactLog>()->Count("collision"), 1u);
            // Half the crate's 0.6 size: it lies flat on the floor's top at y = 0 and has not
            // tipped or sunk.
            EXPECT_NEAR(root->GetTransform().Position().y, 0.3f, 0.02f);
        }
    }
}

// The wall's face is at 0.75 and the ball's radius is 0.3, so they touch at x = 0.45. A gap of a
// few millimetres that closes again must not raise a second OnCollisionEnter, whereas a real
// departure must.
TEST(PhysicsEvents, ContactThatBarelyPartsAndReturnsIsTheSameContact) {
    PhysicsScene scene;
    scene.Box("wall", {1, 0, 0}, {0.5f, 3, 3});
    GameObject* ball = scene.Ball("ball", {0.4f, 0, 0}, {1, 0, 0});
    // The scene's ball bounces fully and would leave the wall by itself. The default material lets
    // it stay there after the first hit.
    ball->GetComponent<SphereCollider>()->material = PhysicMaterial();
    auto* log = ball->AddComponent<ContactLog>();
    auto* body = ball->GetComponent<Rigidbody>();
    scene.Steps(10);
    ASSERT_EQ(log->Count("collision"), 1u);
    const float restingX = ball->GetTransform().Position().x;
    // One step at -0.15 opens a gap of 0.15 * 0.02 = 0.003, just past the 0.002 checked below. The
    // step at zero velocity then lets the world see the pair apart.
    body->SetVelocity({-0.15f, 0, 0});
    scene.Steps(1);
    body->SetVelocity({0, 0, 0});
    scene.Steps(1);
    EXPECT_LT(ball->GetTransform().Position().x, restingX - 0.002f);  // a visible gap
    body->SetVelocity({1, 0, 0});
    scene.Steps(10);
    EXPECT_EQ(log->Count("collision"), 1u);

    body->SetVelocity({-2, 0, 0});  // well away, then back: a new contact
    // Ten steps at 2 units per second move it 0.4 away, and the twenty steps back cover up to 0.8,
    // enough to reach the wall again.
    scene.Steps(10);
    body->SetVelocity({2, 0, 0});
    scene.Steps(20);
    EXPECT_EQ(log->Count("collision"), 2u);
}

// Callbacks for one step are delivered one after another, so an early one may remove an object
// that a later one was meant for. Whichever way the object is removed, its own callback must then
// be dropped, while the contact of the other ball still reaches the wall.
TEST(PhysicsEvents, NoCallbackReachesAnObjectAnEarlierCallbackRemoved) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject&)> remove;
    };
    const Case cases[] = {
        {"Destroy", [](World& w, GameObject& o) { w.Destroy(&o); }},
        {"SetActive(false)", [](World&, GameObject& o) { o.SetActive(false); }},
        {"DestroyImmediate", [](World& w, GameObject& o) { w.DestroyImmediate(&o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        // The wall is created first, so it hears about each contact before the ball does.
        GameObject* wall = scene.Box("wall", {2, 0, 0}, {0.5f, 3, 10});
        auto* wallLog = wall->AddComponent<ContactLog>();
        std::vector<std::string> others;
        wallLog->onCollision = [&](const Collision& hit) {
            // The name is copied before the removal, since DestroyImmediate may leave nothing to
            // read afterwards.
            others.push_back(hit.gameObject->name);
            c.remove(scene.world, *hit.gameObject);
        };
        // Kept outside the balls, so what they wrote can still be read after they are destroyed.
        std::vector<std::string> ballJournal;
        for (const float z : {-2.0f, 2.0f}) {
            GameObject* ball = scene.Ball(z < 0 ? "left" : "right", {0, 0, z}, {10, 0, 0});
            ball->AddComponent<ContactLog>()->journal = &ballJournal;
        }
        // One frame of 0.24 s runs 12 steps. The balls need to cover 1.75 - 0.3 = 1.45 at 0.2 per
        // step, so they arrive in the eighth step, with more steps following inside the same
        // frame.
        scene.world.Tick(0.02 * 12);  // both hit the wall in the same step of this frame
        EXPECT_EQ(others, (std::vector<std::string>{"left", "right"}));
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty vector.
        EXPECT_TRUE(ballJournal.empty()) << ballJournal.front();
    }
}

// Both ways of switching a collider off must remove it from rays and from collisions at once, and
// switching it back on must restore both.
TEST(PhysicsColliders, SwitchedOffColliderLeavesTheWorldAndComesBack) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, bool)> set;
    };
    const Case cases[] = {
        {"component", [](GameObject& o, bool on) { o.GetComponent<BoxCollider>()->SetEnabled(on); }},
        {"object", [](GameObject& o, bool on) { o.SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject* wall = scene.Box("wall", {3, 0, 0}, {0.5f, 3, 3});
        RaycastHit hit;
        ASSERT_TRUE(scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
        // The wall's centre at 3 minus half its thickness of 0.5.
        EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);

        c.set(*wall, false);
        EXPECT_FALSE(scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
        GameObject* ghost = scene.Ball("ghost", {0, 0, 0}, {10, 0, 0});
        auto* ghostLog = ghost->AddComponent<ContactLog>();
        // 30 steps at 0.2 each take the ghost to about 6, beyond the wall's far face at 3.25, so
        // it does not overlap the wall when that comes back.
        scene.Steps(30);
        EXPECT_GT(ghost->GetTransform().Position().x, 5.0f);  // went straight through
        EXPECT_TRUE(ghostLog->entries.empty());

        c.set(*wall, true);
        ASSERT_TRUE(scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
        EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
        GameObject* ball = scene.Ball("ball", {0, 0, 0}, {10, 0, 0});
        auto* ballLog = ball->AddComponent<ContactLog>();
        scene.Steps(30);
        EXPECT_EQ(ballLog->Count("collision"), 1u);
        // The ball's centre can get no further than 2.75 - 0.3 = 2.45 if the wall stops it.
        EXPECT_LT(ball->GetTransform().Position().x, 2.5f);
    }
}

// Casts a ray only for its side effect on whatever the world keeps between rays. Cases call it
// halfway through a change, so the second half has to be noticed on its own.
void LookAlongX(PhysicsScene& scene) {
    RaycastHit ignored;
    scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, ignored);
}

// Between steps a ray still sees every change made since the last one, however little else moved.
TEST(PhysicsRaycast, SeesEveryChangeMadeSinceTheLastRayWithoutAStep) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, GameObject& wall)> change;
        float distance;  // negative: nothing hit
    };
    const Case cases[] = {
        {"nothing changed", [](PhysicsScene&, GameObject&) {}, 2.75f},
        {"wall moved",
         [](PhysicsScene&, GameObject& wall) {
             wall.GetTransform().SetPosition({5, 0, 0});
         },
         4.75f},
        {"parent moved",
         [](PhysicsScene& scene, GameObject& wall) {
             // Only the parent moves after the ray, so the wall's own local position is untouched.
             // The wall ends at 3 - 1 = 2, and its face at 1.75.
             GameObject* holder = scene.world.CreateObject("holder");
             wall.GetTransform().SetParent(&holder->GetTransform());
             LookAlongX(scene);
             holder->GetTransform().SetPosition({-1, 0, 0});
         },
         1.75f},
        {"wall scaled",
         [](PhysicsScene&, GameObject& wall) {
             // Thickness becomes 0.5 * 3 = 1.5, so the face moves to 3 - 0.75 = 2.25.
             wall.GetTransform().SetLocalScale({3, 1, 1});
         },
         2.25f},
        {"collider switched off",
         [](PhysicsScene&, GameObject& wall) { wall.GetComponent<BoxCollider>()->SetEnabled(false); }, -1.0f},
        {"object deactivated", [](PhysicsScene&, GameObject& wall) { wall.SetActive(false); }, -1.0f},
        {"object switched off and on again",
         [](PhysicsScene& scene, GameObject& wall) {
             wall.SetActive(false);
             // This ray runs while the wall is off, so switching it on again is a separate change
             // and not one that cancels out.
             LookAlongX(scene);
             wall.SetActive(true);
         },
         2.75f},
        {"collider added in front",
         [](PhysicsScene& scene, GameObject&) {
             scene.Box("new", {2, 0, 0}, {0.5f, 3, 3});
         },
         1.75f},
        {"mesh set in front",
         [](PhysicsScene& scene, GameObject&) {
             GameObject* o = scene.world.CreateObject("mesh");
             auto* mesh = o->AddComponent<MeshCollider>();
             o->GetTransform().SetPosition({1.5f, 0, 0});
             // The ray meets the collider before a primitive is set, so the shape first appears
             // after it. The cube's face is then at 1.5 - 0.5 = 1.
             LookAlongX(scene);
             mesh->SetPrimitive(EnPrimitiveMesh::CUBE);
         },
         1.0f},
        {"kinematic body moved",
         [](PhysicsScene& scene, GameObject& wall) {
             wall.AddComponent<Rigidbody>()->isKinematic = true;
             // The step lets the world take up the new body before it is moved. The Transform is
             // then changed with no further step, and the ray must follow the Transform: 4 - 0.25
             // = 3.75.
             scene.Steps(1);
             LookAlongX(scene);
             wall.GetTransform().SetPosition({4, 0, 0});
         },
         3.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        GameObject* wall = scene.Box("wall", {3, 0, 0}, {0.5f, 3, 3});
        RaycastHit hit;
        ASSERT_TRUE(scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
        c.change(scene, *wall);
        // The second pass changes nothing in between, so it checks that the answer kept from the
        // first pass is the right one.
        for (int again = 0; again < 2; ++again) {
            const bool found = scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 10, hit);
            if (c.distance < 0.0f) {
                EXPECT_FALSE(found);
                continue;
            }
            ASSERT_TRUE(found);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

// Bullet's answer for a hull is remembered for the next same ray; whatever changed in between, a
// ray asked again must give what it gives in a scene that never saw the first one.
TEST(PhysicsRaycast, RepeatedRayAtAHullAnswersAsAFreshOne) {
    const auto hullAt = [](PhysicsScene& scene, const char* name, const glm::vec3& position,
                           EnPrimitiveMesh primitive) {
        GameObject* o = scene.world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles({0, 20, 0});
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->SetPrimitive(primitive);
        mesh->SetConvex(true);
        return o;
    };
    // The ray runs at y = 0.2, off the hull's centre line, and is the same for warming up and for
    // the final question, as only an identical ray can reuse an answer.
    const auto look = [](PhysicsScene& scene, RaycastHit& hit) {
        return scene.physics->Raycast({0, 0.2f, 0}, {1, 0, 0}, 10, hit);
    };
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&, GameObject& hull)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](PhysicsScene&, GameObject&) {}},
        {"hull moved a hair",
         [](PhysicsScene&, GameObject& hull) {
             // A shift of 0.0001 along the ray checks that a pose is not treated as unchanged
             // because it is nearly so.
             hull.GetTransform().SetPosition({3.0001f, 0.1f, 0});
         }},
        {"hull turned",
         [](PhysicsScene&, GameObject& hull) {
             hull.GetTransform().SetEulerAngles({0, 35, 0});
         }},
        {"hull scaled",
         [](PhysicsScene&, GameObject& hull) {
             hull.GetTransform().SetLocalScale({1.5f, 1, 1});
         }},
        {"other mesh in the same place",
         [](PhysicsScene&, GameObject& hull) {
             hull.GetComponent<MeshCollider>()->SetPrimitive(EnPrimitiveMesh::SPHERE);
         }},
        {"hull replaced by another in the same place",
         [&](PhysicsScene& scene, GameObject& hull) {
             // The new hull has the same pose but another shape and collider, so an answer
             // remembered for the old one must not be given for it.
             scene.world.DestroyImmediate(&hull);
             hullAt(scene, "other", {3, 0, 0}, EnPrimitiveMesh::SPHERE);
         }},
        {"hull falling on a body",
         [](PhysicsScene& scene, GameObject& hull) {
             hull.AddComponent<Rigidbody>();
             scene.Steps(3);
         }},
        {"box put in front and taken away",
         [&](PhysicsScene& scene, GameObject&) {
             GameObject* box = scene.Box("box", {1.5f, 0, 0}, {0.5f, 3, 3});
             RaycastHit ignored;
             // Here the nearest hit becomes the box, and the hull has to be the answer again once
             // the box is gone.
             look(scene, ignored);
             scene.world.DestroyImmediate(box);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit seen[2];
        bool found[2] = {false, false};
        std::string hitName[2];  // the scenes are gone by the time both are compared
        // The bool doubles as the index: 0 is the scene without earlier rays, 1 the warmed one.
        for (const bool warmed : {false, true}) {
            PhysicsScene scene;
            GameObject* hull = hullAt(scene, "hull", {3, 0, 0}, EnPrimitiveMesh::CUBE);
            if (warmed) {
                RaycastHit ignored;
                look(scene, ignored);
                look(scene, ignored);
            }
            c.change(scene, *hull);
            found[warmed] = look(scene, seen[warmed]);
            hitName[warmed] = found[warmed] ? seen[warmed].collider->GetGameObject().name : "";
        }
        // A case that missed the hull in both scenes would compare nothing, so a miss counts as a
        // failure.
        ASSERT_TRUE(found[0]);
        ASSERT_EQ(found[1], found[0]);
        EXPECT_EQ(seen[1].distance, seen[0].distance);
        EXPECT_EQ(seen[1].normal, seen[0].normal);
        EXPECT_EQ(hitName[1], hitName[0]);
    }
}

// One row of boxes along x has its near faces at 2.5 (layer 8), 4.5 (trigger) and 6.5. Changing
// the mask, the trigger flag or the length decides which one the ray reports first.
TEST(PhysicsRaycast, HonoursLayersTriggersAndWhatContainsTheOrigin) {
    PhysicsScene scene;
    GameObject* near = scene.Box("near", {3, 0, 0}, {1, 1, 1});
    near->layer = 8;
    GameObject* trigger = scene.Box("trigger", {5, 0, 0}, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->isTrigger = true;
    scene.Box("far", {7, 0, 0}, {1, 1, 1});
    // Both around the origin: rays from there must pass out of them.
    scene.world.CreateObject("around")->AddComponent<SphereCollider>()->radius = 1.0f;
    GameObject* shell = scene.world.CreateObject("shell");
    // Scaled to 1.6, the cube's faces lie 0.8 from the origin, closer than any box in the row, so
    // hitting them from inside would change every result.
    shell->GetTransform().SetLocalScale(glm::vec3(1.6f));
    shell->AddComponent<MeshCollider>()->SetPrimitive(EnPrimitiveMesh::CUBE);

    struct Case {
        const char* name;
        glm::vec3 direction;
        float maxDistance;
        uint32_t mask;
        bool triggers;
        const char* expected;  // null: no hit
        float distance;
    };
    const uint32_t all = PhysicsWorld::kAllLayers;
    // All bits except bit 8, which is the layer of the nearest box.
    const uint32_t notEight = ~(1u << 8);
    for (const Case c : {
             // The trigger case uses a direction of length 2 and still expects 4.5, so distance is
             // in world units and not in multiples of the direction. The length of 2.4 stops just
             // short of the face at 2.5. The backward ray has only the two surrounding shapes on
             // its way and must hit neither.
             Case{"everything", {1, 0, 0}, 100, all, false, "near", 2.5f},
             Case{"layer 8 masked out", {1, 0, 0}, 100, notEight, false, "far", 6.5f},
             Case{"with triggers", {2, 0, 0}, 100, notEight, true, "trigger", 4.5f},
             Case{"only layer 8", {1, 0, 0}, 100, 1u << 8, false, "near", 2.5f},
             Case{"empty layer", {1, 0, 0}, 100, 1u << 9, false, nullptr, 0},
             Case{"too short", {1, 0, 0}, 2.4f, all, false, nullptr, 0},
             Case{"nothing behind", {-1, 0, 0}, 100, all, true, nullptr, 0},
         }) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found =
            scene.physics->Raycast({0, 0, 0}, c.direction, c.maxDistance, hit, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(found) << (hit.collider ? hit.collider->GetGameObject().name : "");
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->GetGameObject().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin along +x, so the hit's x equals its distance; the normal
        // points back towards the ray.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    }
}

// A ray whose layers hold one object tests that object alone: whatever joins, leaves or changes
// layer between rays, the next one must answer as a ray over the whole scene would.
TEST(PhysicsRaycast, ALayerWithOneObjectFollowsItsChanges) {
    PhysicsScene scene;
    GameObject* far = scene.Box("far", {6, 0, 0}, {1, 1, 1});
    far->layer = 3;
    GameObject* near = scene.Box("near", {3, 0, 0}, {1, 1, 1});
    near->layer = 4;
    // Layers are taken up by a step, so the first ray needs one to see 3 and 4.
    scene.Steps(1);
    const uint32_t three = 1u << 3;
    // Returns the name of the nearest object on the masked layers, or an empty string for a miss.
    const auto nearest = [&](uint32_t mask) -> std::string {
        RaycastHit hit;
        return scene.physics->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, mask)
                   ? hit.collider->GetGameObject().name
                   : "";
    };
    EXPECT_EQ(nearest(three), "far");
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* expected;  // on layer 3
    };
    GameObject* added = nullptr;
    // The order matters, as each entry starts from the state the previous one left. Layer 3 goes
    // from one object to two, back to one, to two, to one, to none, and to one again.
    const Step steps[] = {
        {"a second object joins the layer", [&] { near->layer = 3; }, "near"},
        {"the first leaves it", [&] { far->layer = 5; }, "near"},
        {"the one left moves away",
         [&] {
             // At 9 it lies behind "far", which is at 6 on layer 5. A ray that failed to filter by
             // layer would now report "far".
             near->GetTransform().SetPosition({9, 0, 0});
         },
         "near"},
        {"a new object is made on the layer",
         [&] {
             // Assigned to the outer variable because the next entry switches this same object
             // off.
             added = scene.Box("added", {2, 0, 0}, {1, 1, 1});
             added->layer = 3;
         },
         "added"},
        {"it is switched off", [&] { added->SetActive(false); }, "near"},
        {"the last one is switched off", [&] { near->GetComponent<BoxCollider>()->SetEnabled(false); }, ""},
        {"another comes back to the layer", [&] { far->layer = 3; }, "far"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        scene.Steps(1);  // a layer is read at the step
        EXPECT_EQ(nearest(three), step.expected);
        EXPECT_EQ(nearest(three), step.expected);  // and again, from what the first ray kept
        // Layer 5 holds "far" from the second entry until the last one takes it back, so this
        // checks that an object leaving one layer arrives in the other.
        EXPECT_EQ(nearest(1u << 5), far->layer == 5 ? "far" : "");
    }
}

// A shortened ray must give exactly the full ray's answer for hits nearer than its cut: the same
// collider at the same distance, bit for bit, whatever the shape (exact tests and the iterative
// hull test alike), and nothing when the nearest hit is at or past the cut.
TEST(PhysicsRaycast, CloserThanAgreesWithTheFullRayBeforeItsCut) {
    PhysicsScene scene;
    // Its face is at 2.5; the ball's nearest point further on is at 9 - 0.5 = 8.5. The small z
    // offsets keep the ray off the centres of the box and the hull.
    scene.Box("box", {3, 0, 0.2f}, {1, 1, 1});
    GameObject* hull = scene.world.CreateObject("hull");
    hull->GetTransform().SetPosition({6, 0, -0.3f});
    hull->GetTransform().SetEulerAngles({0, 30, 0});
    auto* mesh = hull->AddComponent<MeshCollider>();
    mesh->SetPrimitive(EnPrimitiveMesh::CYLINDER);
    mesh->SetConvex(true);
    GameObject* ball = scene.world.CreateObject("ball");
    ball->GetTransform().SetPosition({9, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    hull->layer = 3;
    ball->layer = 4;

    struct Case {
        const char* name;
        glm::vec3 origin;
        uint32_t mask;
        float maxDistance;
        const char* nearest;  // what the full ray hits; null: nothing
    };
    const uint32_t all = PhysicsWorld::kAllLayers;
    for (const Case c : {
             Case{"box first", {0, 0, 0}, all, 20, "box"},
             Case{"hull first", {0, 0, 0}, 1u << 3 | 1u << 4, 20, "hull"},
             Case{"hull, edge on", {0, 0.45f, -0.1f}, 1u << 3, 20, "hull"},
             Case{"ball only", {0, 0, 0}, 1u << 4, 20, "ball"},
             Case{"ray ends short of everything", {0, 0, 0}, all, 2, nullptr},
         }) {
        RaycastHit full;
        const bool fullFound = scene.physics->Raycast(c.origin, {1, 0, 0}, c.maxDistance, full, c.mask);
        ASSERT_EQ(fullFound, c.nearest != nullptr) << c.name;
        if (fullFound) {
            ASSERT_EQ(full.collider->GetGameObject().name, c.nearest) << c.name;
        }
        // The cuts fall short of, around and beyond the hits: 2.5 and 2.51 for the box, 8.5 and
        // 8.6 for the ball. 30 exceeds every maxDistance, so the cut then shortens nothing.
        for (const float cut : {0.5f, 2.0f, 2.5f, 2.51f, 4.0f, 5.6f, 8.5f, 8.6f, 15.0f, 30.0f}) {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
            RaycastHit hit;
            const bool found =
                scene.physics->RaycastCloserThan(c.origin, {1, 0, 0}, c.maxDistance, cut, hit, c.mask);
            // The expectation uses the full ray's own distance instead of a literal, so rounding
            // in that distance cannot upset the comparison. The cut is exclusive: a hit exactly at
            // it does not count.
            ASSERT_EQ(found, fullFound && full.distance < cut);
            if (found) {
                EXPECT_EQ(hit.collider, full.collider);
                EXPECT_EQ(hit.distance, full.distance);
                EXPECT_EQ(hit.point, full.point);
                EXPECT_EQ(hit.normal, full.normal);
            }
        }
    }
}

// Wall and gate are both on layer 5, so the single pair (3, 5) governs a solid contact and a
// trigger overlap together.
TEST(PhysicsLayers, MatrixDecidesWhetherLayersMeet) {
    for (const bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "on" : "off");
        PhysicsScene scene;
        scene.physics->SetLayerCollision(3, 5, collide);
        // Set as (3, 5) and read as (5, 3): the matrix is symmetric, and the pair (3, 3) must stay
        // untouched.
        EXPECT_EQ(scene.physics->GetLayerCollision(5, 3), collide);
        EXPECT_TRUE(scene.physics->GetLayerCollision(3, 3));
        GameObject* wall = scene.Box("wall", {3, 0, 0}, {0.5f, 3, 3});
        wall->layer = 5;
        GameObject* gate = scene.Box("gate", {1.5f, 0, 0}, {0.5f, 3, 3});
        gate->layer = 5;
        gate->GetComponent<BoxCollider>()->isTrigger = true;
        auto* wallLog = wall->AddComponent<ContactLog>();
        GameObject* ball = scene.Ball("ball", {0, 0, 0}, {10, 0, 0});
        ball->layer = 3;
        auto* ballLog = ball->AddComponent<ContactLog>();
        // 60 steps cover 12 units. With collisions on, the ball turns round at 2.45 and ends near
        // -7; with them off it ends near 12.
        scene.Steps(60);
        EXPECT_EQ(ballLog->Count("collision"), collide ? 1u : 0u);
        EXPECT_EQ(ballLog->Count("enter"), collide ? 2u : 0u);  // through the gate and back
        EXPECT_EQ(wallLog->Count("collision"), collide ? 1u : 0u);
        EXPECT_EQ(ball->GetTransform().Position().x < 0.0f, collide);
    }
}

// The ball has already been stepped under the old settings when the matrix, and later its layer,
// changes. Neither may stay stuck with what was decided at first.
TEST(PhysicsLayers, ChangingTheMatrixOrALayerLaterTakesEffect) {
    PhysicsScene scene;
    GameObject* wall = scene.Box("wall", {3, 0, 0}, {0.5f, 3, 3});
    GameObject* ball = scene.Ball("ball", {0, 0, 0}, {0, 0, 0});
    ball->layer = 3;
    scene.Steps(1);
    scene.physics->SetLayerCollision(3, 0, false);
    ball->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    // 40 steps at 0.2 each bring the ball to about 8, past the wall's far face at 3.25.
    scene.Steps(40);
    EXPECT_GT(ball->GetTransform().Position().x, 4.0f);  // passed the wall

    ball->GetComponent<Rigidbody>()->SetVelocity({-10, 0, 0});
    ball->layer = 0;  // meets the wall's layer again
    scene.Steps(40);
    EXPECT_GT(ball->GetTransform().Position().x, 3.5f);
    // On its way back the ball touches at 3.25 + 0.3 = 3.55 and leaves at full speed. Had the
    // layer change been missed, it would still be moving at -10.
    EXPECT_GT(ball->GetComponent<Rigidbody>()->Velocity().x, 9.9f);  // bounced off the wall's far side
    (void)wall;
}

// Nothing moves here, so only the matrix can end or start the overlap. Unlike a disabled collider,
// a pair switched off by the matrix does report an exit.
TEST(PhysicsLayers, MatrixChangeEndsAndRestartsOverlapsInPlace) {
    PhysicsScene scene;
    GameObject* zone = scene.Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->layer = 6;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = scene.Ball("ball", {0, 0, 0}, {0, 0, 0});
    ball->layer = 2;
    scene.Steps(150);  // long enough for a resting body to fall asleep, were it allowed to
    EXPECT_EQ(zoneLog->Count("enter"), 1u);
    scene.physics->SetLayerCollision(2, 6, false);
    scene.Steps(2);
    EXPECT_EQ(zoneLog->Count("exit"), 1u);
    scene.physics->SetLayerCollision(2, 6, true);
    scene.Steps(2);
    EXPECT_EQ(zoneLog->Count("enter"), 2u);
    // Enter, exit, enter, and nothing else in between.
    EXPECT_EQ(zoneLog->entries.size(), 3u);
}

// Positions and rotations of every object in a busy scene, step after step.
std::vector<float> RunBusyScene() {
    PhysicsScene scene;
    scene.Arena(6.0f);
    // A fixed seed makes the starting velocities the same in every run, leaving the simulation as
    // the only possible source of a difference.
    scene.world.random.SetSeed(42);
    std::vector<GameObject*> watched;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 v(scene.world.random.Range(-30.0f, 30.0f), 0,
                          scene.world.random.Range(-30.0f, 30.0f));
        // Spaced 1.2 apart with a radius of 0.3, so no two balls overlap at the start.
        watched.push_back(scene.Ball("ball" + std::to_string(i), {-4.5f + 1.2f * i, 0.3f, 0}, v));
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* crate =
            scene.Box("crate" + std::to_string(i), {-3.0f + i, 2.0f + i, 3}, {0.6f, 0.6f, 0.6f});
        crate->GetTransform().SetEulerAngles({10.0f * i, 20.0f * i, 0});
        crate->AddComponent<Rigidbody>()->mass = 0.5f + i;
        watched.push_back(crate);
    }
    // It pushes the others but is not watched, because its own path is dictated by its Mover.
    GameObject* sweeper = scene.Box("sweeper", {-5, 0.5f, -3}, {1, 1, 1});
    sweeper->AddComponent<Rigidbody>()->isKinematic = true;
    sweeper->AddComponent<Mover>(glm::vec3(4, 0, 0));
    std::vector<float> trace;
    for (int step = 0; step < 300; ++step) {
        // Stepping one at a time records the pose after every step, so a divergence that later
        // evens out is caught too.
        scene.Steps(1);
        for (const GameObject* o : watched) {
            const glm::vec3 p = o->GetTransform().Position();
            const glm::quat q = o->GetTransform().Rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return trace;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPoses) {
    const std::vector<float> first = RunBusyScene();
    const std::vector<float> second = RunBusyScene();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 would differ. The size check
    // above keeps memcmp within both buffers.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// Loads a scene from JSON and then checks the settings mostly by their effect, with rays and a
// bounce, so a value that was read but never reached the physics shape is noticed.
TEST(PhysicsContent, ComponentsLoadTheirSettingsFromAScene) {
    TempContent content;
    content.Write("scenes/Court.json", R"({"objects": [
        {"name": "Wall", "position": [3, 0, 0],
         "components": [{"type": "BoxCollider", "size": [0.5, 3, 3]}]},
        {"name": "Post", "position": [0, 0, 5],
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]},
        {"name": "Ramp", "position": [0, -5, 0],
         "components": [{"type": "MeshCollider", "primitive": "PLANE"}]},
        {"name": "Ball", "position": [0, 0, 0],
         "components": [
           {"type": "SphereCollider", "radius": 0.3,
            "material": {"bounciness": 1, "dynamicFriction": 0, "staticFriction": 0,
                         "bounceCombine": "MAXIMUM", "frictionCombine": "MINIMUM"}},
           {"type": "Rigidbody", "mass": 2, "constraints": 116}]}
    ]})");
    ComponentRegistry registry;
    // The names must match the "type" strings in the JSON, and registration has to come before the
    // registry is moved into the library.
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    PhysicsScene scene;
    scene.world.SetContent(std::make_unique<ContentLibrary>(content.Root(), std::move(registry)));
    ASSERT_TRUE(scene.world.LoadSceneNow("Court")) << scene.world.LastSceneError();

    GameObject* ball = scene.world.Find("Ball");
    auto* body = ball->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass, 2.0f);
    // The file stores the constraints as the plain number 116, so this also pins the numeric
    // values of the flags.
    EXPECT_EQ(body->constraints, FREEZE_POSITION_Y | FREEZE_ROTATION);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->material.bounceCombine, EnPhysicMaterialCombine::MAXIMUM);
    RaycastHit hit;
    // The capsule lies along z (direction 2), from 5 - 1.5 to 5 + 1.5, so the ray coming down from
    // z = 9 meets its tip at 6.5. Standing upright, it would be hit at 5.25 instead.
    ASSERT_TRUE(scene.physics->Raycast({0, 0, 9}, {0, 0, -1}, 10, hit));
    EXPECT_EQ(hit.collider->GetGameObject().name, "Post");
    EXPECT_NEAR(hit.distance, 9.0f - 6.5f, 1e-3f);
    ASSERT_TRUE(scene.physics->Raycast({1, 0, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->GetGameObject().name, "Ramp");

    body->SetVelocity({10, 0, 0});
    // 50 steps cover 10 units: the ball meets the wall at 2.45 and heads back. Keeping its full
    // speed shows that the bounciness, the friction and the MAXIMUM combine were loaded, as the
    // wall has no material of its own in the file.
    scene.Steps(50);
    // Exact equality, because the frozen y axis must not drift at all.
    EXPECT_EQ(ball->GetTransform().Position().y, 0.0f);
    EXPECT_NEAR(body->Velocity().x, -10.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
