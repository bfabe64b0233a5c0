/*
 * Tests colliders from the outside, mostly by casting rays at them and comparing the hit distance
 * with one worked out from size, centre and scale. The first tests cover a collider's shape and
 * when an edit of it becomes visible. The compound tests cover colliders on child objects that
 * belong to a parent's Rigidbody: who is told of a contact, and whether a body at rest still
 * follows edits. Timing is part of what is checked: transform changes and setter calls mostly show
 * to the next ray, while plain field writes are looked for after a step.
 */
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physicstest::ContactLog;
using physicstest::PhysicsScene;

// The expected distance is 10 minus the x of the surface facing the ray. No step runs between
// building the object and casting, so a new collider has to be visible to a ray straight away.
TEST(ColliderShapes, SizeCentreAndTheObjectsScaleShapeTheCollider) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> make;  // on an object at the origin
        float distance;                         // of a ray from x = 10 towards -x; negative: no hit
        float tolerance;
    };
    const Case cases[] = {
        {"box scaled along x",
         [](GameObject& o) {
             // Width 1 scaled by 2 puts the face at x = 1, hence 9.
             o.AddComponent<BoxCollider>()->size = {1, 2, 1};
             o.GetTransform().SetLocalScale({2, 1, 1});
         },
         9.0f, 1e-3f},
        {"box turned a quarter",
         [](GameObject& o) {
             // The quarter turn about y lays the long side along z and leaves the width of 1 along
             // x, so the face is at 0.5.
             o.AddComponent<BoxCollider>()->size = {4, 1, 1};
             o.GetTransform().SetEulerAngles({0, 90, 0});
         },
         9.5f, 1e-3f},
        {"box centre under a scaled parent",
         [](GameObject& o) {
             o.GetTransform().SetLocalScale({2, 2, 2});
             GameObject* child = o.GetWorld().CreateObject("child", &o);
             child->GetTransform().SetLocalPosition({1, 0, 0});
             // The parent's scale acts on everything below it: the child sits at 2, its centre
             // adds 0.5 * 2 = 1 and the unit box's half width is 1, so the face is at 4 and the
             // distance 6.
             child->AddComponent<BoxCollider>()->center = {0.5f, 0, 0};
         },
         6.0f, 1e-3f},
        {"sphere takes the largest scale",
         [](GameObject& o) {
             o.AddComponent<SphereCollider>();
             // A sphere cannot stretch, so the scale of 3 along y also widens it along x: 0.5 * 3
             // = 1.5, hence 8.5.
             o.GetTransform().SetLocalScale({1, 3, 1});
         },
         8.5f, 1e-3f},
        {"sphere centre scales too",
         [](GameObject& o) {
             auto* s = o.AddComponent<SphereCollider>();
             s->center = {1, 0, 0};
             // The centre moves to 2 and the radius grows to 1, so the surface is at 3.
             o.GetTransform().SetLocalScale(glm::vec3(2.0f));
         },
         7.0f, 1e-3f},
        {"capsule along x",
         [](GameObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             // Height counts the round ends: 4 along x reaches 2 to either side, and the ray hits
             // after 8.
             c->height = 4;
             c->direction = 0;
         },
         8.0f, 1e-3f},
        {"upright capsule widened by scale",
         [](GameObject& o) {
             o.AddComponent<CapsuleCollider>();
             // The scale across the axis acts on the radius, which goes from 0.5 to 1.
             o.GetTransform().SetLocalScale({2, 1, 1});
         },
         9.0f, 1e-3f},
        {"mesh cube",
         [](GameObject& o) {
             o.AddComponent<MeshCollider>()->SetPrimitive(EnPrimitiveMesh::CUBE);
             o.GetTransform().SetLocalScale(glm::vec3(3.0f));
         },
         8.5f, 1e-3f},
        {"convex sphere mesh",
         [](GameObject& o) {
             // The looser tolerance allows for flat facets, which may lie a little inside the true
             // sphere.
             auto* m = o.AddComponent<MeshCollider>();
             m->convex = true;
             m->primitive = EnPrimitiveMesh::SPHERE;
         },
         9.5f, 0.03f},
        {"one-sided quad facing the ray",
         [](GameObject& o) {
             // Seen from +x the corners run counter-clockwise, which makes that the front: the
             // edges (0, 2, 0) and (0, 2, 2) have the cross product (4, 0, 0).
             o.AddComponent<MeshCollider>()->SetMesh({{2, -1, -1}, {2, 1, -1}, {2, 1, 1}, {2, -1, 1}},
                                                     {0, 1, 2, 0, 2, 3});
         },
         8.0f, 1e-3f},
        {"one-sided quad seen from behind",
         [](GameObject& o) {
             // Same corners, opposite winding: the normal points to -x and the ray passes through
             // without a hit.
             o.AddComponent<MeshCollider>()->SetMesh({{2, -1, -1}, {2, 1, -1}, {2, 1, 1}, {2, -1, 1}},
                                                     {0, 2, 1, 0, 3, 2});
         },
         -1.0f, 0.0f},
        {"kinematic capsule",
         [](GameObject& o) {
             o.AddComponent<CapsuleCollider>()->radius = 0.75f;
             o.AddComponent<Rigidbody>()->isKinematic = true;
         },
         9.25f, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        c.make(*scene.world.CreateObject("shape"));
        RaycastHit hit;
        const bool found = scene.physics->Raycast({10, 0, 0}, {-1, 0, 0}, 20, hit);
        if (c.distance < 0) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
        // The normal must point back along the ray, which shows that the near surface was hit and
        // not the far side from within.
        EXPECT_GT(hit.normal.x, 0.99f);
    }
}

TEST(ColliderShapes, EditsOfALiveColliderTakeEffectAtTheNextStep) {
    PhysicsScene scene;
    GameObject* o = scene.world.CreateObject("target");
    auto* sphere = o->AddComponent<SphereCollider>();
    auto* mesh = scene.world.CreateObject("mesh")->AddComponent<MeshCollider>();
    mesh->GetTransform().SetPosition({0, 0, 5});
    RaycastHit hit;
    // A miss gives -1, which no real distance can be, so one number covers both outcomes.
    auto distanceAlongX = [&] {
        return scene.physics->Raycast({10, 0, 0}, {-1, 0, 0}, 20, hit) ? hit.distance : -1.0f;
    };
    auto distanceAlongZ = [&] {
        return scene.physics->Raycast({0, 0, 10}, {0, 0, -1}, 20, hit) ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distanceAlongX(), 9.5f, 1e-3f);
    EXPECT_NEAR(distanceAlongZ(), 9.5f, 1e-3f);  // only the sphere: the mesh is empty

    // Writing the field does not announce the change, so a step comes before the ray: 10 - 2 = 8.
    sphere->radius = 2.0f;
    scene.Steps(1);
    EXPECT_NEAR(distanceAlongX(), 8.0f, 1e-3f);
    // No step here: a change of the transform is expected to show at once. Radius 2 halved is 1,
    // hence 9.
    o->GetTransform().SetLocalScale(glm::vec3(0.5f));
    EXPECT_NEAR(distanceAlongX(), 9.0f, 1e-3f);
    sphere->isTrigger = true;
    scene.Steps(1);
    // An ordinary ray passes through triggers. The next one asks for them with its last argument
    // and finds the sphere at the same 9.
    EXPECT_LT(distanceAlongX(), 0.0f);
    EXPECT_NEAR(scene.physics->Raycast({10, 0, 0}, {-1, 0, 0}, 20, hit, PhysicsWorld::kAllLayers, true)
                    ? hit.distance
                    : -1,
                9.0f, 1e-3f);

    // Setters need no step: a ray sees their change at once.
    mesh->SetPrimitive(EnPrimitiveMesh::CUBE);
    // The mesh object stands at z = 5, so the cube's face is at 5.5 and now hides the sphere. The
    // triangle after it lies at 5 + 1 = 6, hence 4.
    EXPECT_NEAR(distanceAlongZ(), 4.5f, 1e-3f);
    mesh->SetMesh({{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}}, {0, 1, 2});  // facing +z
    EXPECT_NEAR(distanceAlongZ(), 4.0f, 1e-3f);
}

// The cart owns the Rigidbody and a sphere, and the bumper is a child with just a box. Contacts of
// the box must reach both objects and name the box, not the cart.
TEST(ColliderCompound, ChildCollidersMoveWithTheBodyAndReportIt) {
    PhysicsScene scene;
    GameObject* wall = scene.Box("wall", {4, 0, 0}, {0.5f, 3, 3});
    auto* wallLog = wall->AddComponent<ContactLog>();

    GameObject* cart = scene.world.CreateObject("cart");
    cart->AddComponent<SphereCollider>()->radius = 0.4f;
    GameObject* bumper = scene.world.CreateObject("bumper", cart);
    bumper->GetTransform().SetLocalPosition({1, 0, 0});
    auto* bumperBox = bumper->AddComponent<BoxCollider>();
    bumperBox->size = {0.4f, 0.4f, 0.4f};
    auto* body = cart->AddComponent<Rigidbody>();
    body->useGravity = false;
    // Cannot sink or turn, so the bumper stays straight ahead and meets the wall face on.
    body->constraints = FREEZE_POSITION_Y | FREEZE_ROTATION;
    body->SetVelocity({5, 0, 0});
    auto* cartLog = cart->AddComponent<ContactLog>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    EXPECT_EQ(bumperBox->AttachedRigidbody(), body);

    scene.Steps(50);
    // The bumper hit the wall: the cart stopped a bumper's length before it.
    EXPECT_LT(cart->GetTransform().Position().x, 3.75f - 1.2f + 0.05f);
    EXPECT_NEAR(bumper->GetTransform().Position().x - cart->GetTransform().Position().x, 1.0f, 1e-4f);
    ASSERT_EQ(wallLog->Count("collision"), 1u);
    const Collision& atWall = wallLog->entries.front().collision;
    // The wall learns which collider touched it and on which object, while rigidbody names the
    // parent's body that carries it.
    EXPECT_EQ(atWall.collider, bumperBox);
    EXPECT_EQ(atWall.rigidbody, body);
    EXPECT_EQ(atWall.gameObject, bumper);
    ASSERT_EQ(cartLog->Count("collision"), 1u);
    ASSERT_EQ(bumperLog->Count("collision"), 1u);
    EXPECT_EQ(cartLog->entries.front().other, "wall");
    // The normal given to the cart points from the wall towards the cart, along -x. The two bounds
    // together hold it close to -1.
    EXPECT_GT(cartLog->entries.front().collision.contacts.front().normal.x, -1.0001f);
    EXPECT_LT(cartLog->entries.front().collision.contacts.front().normal.x, -0.999f);

    // Without its rigid body the cart is two static colliders where it stopped.
    scene.world.Destroy(body);
    scene.Steps(2);
    EXPECT_EQ(bumperBox->AttachedRigidbody(), nullptr);
    const float x = cart->GetTransform().Position().x;
    RaycastHit hit;
    // Cast straight down from y = 3 over the bumper's place. Its top is at 0.2, so a distance of
    // 2.8 shows that the box stayed where the cart had carried it.
    ASSERT_TRUE(scene.physics->Raycast({x + 1, 3, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, bumperBox);
    EXPECT_NEAR(hit.distance, 3 - 0.2f, 1e-3f);
}

// A body at rest writes back the very values it had, and its colliders keep their placing then;
// every edit of what places them must still show, whatever was skipped before it.
TEST(ColliderCompound, WhatARestingBodyCarriesFollowsEveryEdit) {
    struct Parts {
        GameObject* holder;
        GameObject* cart;   // the body, with a sphere of its own
        GameObject* rider;  // a child trigger
        GameObject* arm;    // a child solid
    };
    struct Case {
        const char* name;
        std::function<void(const Parts&)> change;
        // When false, the check before the step is left out and nothing is claimed about what a
        // ray sees then.
        bool seenAtOnce;           // by a ray before the next step
        float sphere, rider, arm;  // distances along x from x = 0 at z = 0, 2 and 4
    };
    // Writes back the positions already there, so each transform is set although nothing moves.
    // The distances must stay at 4.5.
    const auto touchAll = [](const Parts& p) {
        for (GameObject* o : {p.holder, p.cart, p.rider, p.arm}) {
            o->GetTransform().SetLocalPosition(o->GetTransform().LocalPosition());
        }
    };
    const Case cases[] = {
        {"nothing changed", [](const Parts&) {}, true, 4.5f, 4.5f, 4.5f},
        {"everything touched, nothing moved", touchAll, true, 4.5f, 4.5f, 4.5f},
        {"rider moved within the body",
         [](const Parts& p) {
             // The rider is a trigger and its move shows at once. The same move of the solid arm
             // further down is checked after a step only.
             p.rider->GetTransform().SetLocalPosition({-1, 0, 2});
         },
         true, 4.5f, 3.5f, 4.5f},
        {"rider's centre edited",
         [](const Parts& p) {
             p.rider->GetComponent<BoxCollider>()->center = {-1, 0, 0};
         },
         false, 4.5f, 3.5f, 4.5f},
        {"arm moved within the body",
         [](const Parts& p) {
             p.arm->GetTransform().SetLocalPosition({-1, 0, 4});
         },
         false, 4.5f, 4.5f, 3.5f},
        {"sphere's centre edited",
         [](const Parts& p) {
             p.cart->GetComponent<SphereCollider>()->center = {-1, 0, 0};
         },
         false, 3.5f, 4.5f, 4.5f},
        {"body moved",
         [](const Parts& p) {
             p.cart->GetTransform().SetPosition({4, 0, 0});
         },
         true, 3.5f, 3.5f, 3.5f},
        {"body set moving",
         [](const Parts& p) {
             // The two steps have to carry the body from 5 to 4, that is 0.5 a step, and its
             // children with it.
             p.cart->GetComponent<Rigidbody>()->SetVelocity({-25, 0, 0});
         },
         false, 3.5f, 3.5f, 3.5f},
        {"body asked to move",
         [](const Parts& p) {
             p.cart->GetComponent<Rigidbody>()->MovePosition({4, 0, 0});
         },
         true, 3.5f, 3.5f, 3.5f},
        {"holder moved",
         [](const Parts& p) {
             p.holder->GetTransform().SetPosition({-1, 0, 0});
         },
         true, 3.5f, 3.5f, 3.5f},
        {"holder stretched along z",
         [](const Parts& p) {
             // The sphere takes the largest scale, so its radius becomes 1 and its surface moves
             // to 4. The boxes grow along z alone and keep their faces at 4.5.
             p.holder->GetTransform().SetLocalScale({1, 1, 2});
         },
         true, 4.0f, 4.5f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        Parts p{};
        p.holder = scene.world.CreateObject("holder");
        p.cart = scene.world.CreateObject("cart", p.holder);
        p.cart->GetTransform().SetLocalPosition({5, 0, 0});
        p.cart->AddComponent<SphereCollider>()->radius = 0.5f;
        p.rider = scene.world.CreateObject("rider", p.cart);
        p.rider->GetTransform().SetLocalPosition({0, 0, 2});
        auto* riderBox = p.rider->AddComponent<BoxCollider>();
        riderBox->size = {1, 1, 1};
        riderBox->isTrigger = true;
        p.arm = scene.world.CreateObject("arm", p.cart);
        p.arm->GetTransform().SetLocalPosition({0, 0, 4});
        p.arm->AddComponent<BoxCollider>()->size = {1, 1, 1};
        auto* body = p.cart->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->constraints = FREEZE_POSITION_Y | FREEZE_ROTATION;
        // Lets the body come to rest, so the edit meets placings that were kept from earlier
        // steps.
        scene.Steps(3);
        const auto distance = [&](float z) {
            RaycastHit hit;
            // Stretching the holder moves the rider from z = 2 to 4 and the arm from 4 to 8, so
            // the rays have to shift with them.
            const float scaleZ = p.holder->GetTransform().LocalScale().z;
            // Triggers are included, or the ray meant for the rider would miss it.
            if (!scene.physics->Raycast({0, 0, z * scaleZ}, {1, 0, 0}, 10, hit, PhysicsWorld::kAllLayers,
                                        true)) {
                return -1.0f;
            }
            return hit.distance;
        };
        c.change(p);
        for (const bool stepped : {false, true}) {
            if (stepped) {
                scene.Steps(2);
            } else if (!c.seenAtOnce) {
                continue;
            }
            SCOPED_TRACE(stepped ? "after a step" : "before the step");
            EXPECT_NEAR(distance(0), c.sphere, 1e-3f);
            EXPECT_NEAR(distance(2), c.rider, 1e-3f);
            EXPECT_NEAR(distance(4), c.arm, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace engine
