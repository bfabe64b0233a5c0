/*
 * Times a 20 ms step in two ways. A match scene is loaded, started and its ball thrown before
 * timing begins, then each timed pass ticks the whole world once. The second benchmark builds the
 * same scene but only reads it: its colliders are copied one by one into Bullet bodies, and from
 * then on the copy alone is stepped. Loading and copying stay outside both timed loops.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/SaveStore.h"
#include "game/GameComponents.h"
#include "game/characters/Ball.h"
#include "game/match/GameManager.h"

// One fixed step of a full match (both halves built, the ball in flight) through the game, set
// against a bare Bullet world holding the same bodies.
namespace {

constexpr double kStep = 0.02;

// The game scene from content/, a level started and the ball thrown across the arena.
class MatchScene {
public:
    // Stops early when the scene does not load, leaving ok false and manager and ball null, so
    // callers test ok before Step.
    MatchScene() {
        world.random.SetSeed(7);
        world.services.Set(engine::SaveStore::OpenInMemory());
        // The registry must hold the game's components before it is moved into the content
        // library.
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        ok = world.LoadSceneNow("Game");
        if (!ok) {
            return;
        }
        world.Tick(kStep);
        manager = GameManager::Instance();
        manager->SetLevel(5);
        manager->StartGame();
        world.Tick(kStep);
        ball = manager->ball->GetComponent<Ball>();
        // Scaled to unit length: (0.37, 1) is about 1.07 long and becomes about (0.35, 0.94), a
        // slanted throw.
        ball->StartMove(glm::normalize(glm::vec2(0.37f, 1.0f)));
    }

    // Keeps the scene as it is: the ball always belongs to the half it is in, so it bounces off
    // towers without knocking them down and the sublevel never ends.
    void Step() {
        // Set before the tick so the step already sees the right half: z = -0.1 gives PLAYER,
        // exactly 0 gives ENEMY.
        ball->CurrentSide =
            ball->GetTransform().Position().z < 0.0f ? EnPlayingSide::PLAYER : EnPlayingSide::ENEMY;
        world.Tick(kStep);
    }

    engine::World world;
    GameManager* manager = nullptr;
    Ball* ball = nullptr;
    bool ok = false;
};

void BM_MatchFixedStep(benchmark::State& state) {
    MatchScene scene;
    if (!scene.ok) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    for (auto _ : state) {
        scene.Step();
    }
    // Counted after the loop, so the search through the world is not timed.
    state.counters["colliders"] =
        static_cast<double>(scene.world.FindObjectsOfType<engine::Collider>().size());
}
BENCHMARK(BM_MatchFixedStep)->Unit(benchmark::kMicrosecond);

// The same bodies straight on Bullet, with the settings the engine's physics uses: its pools, its
// solver settings and the project's layer pairs that never meet; the bodies sleep as they do in
// the game, the ball alone kept awake. It does Bullet's share of the game's step and nothing
// more, so the game's step can be held against it.
class BareMatch {
public:
    BareMatch(engine::World& source, const engine::GameObject* ballObject)
        : configuration(Pools()),
          dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_splitImpulse = 1;
        // With the threshold at 0 even a shallow overlap is resolved by split impulse, which
        // pushes bodies apart without adding to their velocity.
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        if (const auto* content = engine::ContentLibrary::Of(source)) {
            for (const auto& [a, b] : content->Project().IgnoredLayerCollisions()) {
                layers.Ignore(a, b);
            }
        }
        // With a callback set, Bullet skips its own group and mask test and the layer table alone
        // decides. It is in place before the first body because adding a body already tests pairs.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&layers);
        for (engine::Collider* collider : source.FindObjectsOfType<engine::Collider>()) {
            Add(*collider, ballObject);
        }
    }
    // The bodies are declared after the world and so destroyed before it; the world has to let go
    // of them first.
    ~BareMatch() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
    }

    void Step() {
        if (ball) {
            // Keeps the direction and restores the starting speed, so bounces cannot slow the
            // ball: at speed 10, a velocity of (3, 0, 4) becomes (6, 0, 8).
            ball->setLinearVelocity(ball->getLinearVelocity().normalized() * speed);
        }
        // Zero substeps makes Bullet advance once by exactly the time given. With its default 1/60
        // s substep, 0.02 s would be 1.2 steps, and some calls would do twice the work of others.
        world.stepSimulation(static_cast<btScalar>(kStep), 0);
    }

private:
    // The pair test the engine's filter makes by layer (object user index).
    class LayerFilter final : public btOverlapFilterCallback {
    public:
        LayerFilter() { masks.fill(~0u); }
        // Clears both directions, since Bullet may hand over a pair in either order: Ignore(2, 5)
        // clears bit 5 of mask 2 and bit 2 of mask 5. Layers outside 0 to 31 have no bit and are
        // passed over.
        void Ignore(int a, int b) {
            if (a >= 0 && a < 32 && b >= 0 && b < 32) {
                masks[static_cast<size_t>(a)] &= ~(1u << b);
                masks[static_cast<size_t>(b)] &= ~(1u << a);
            }
        }
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const int a = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
            const int b = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
            return (masks[static_cast<size_t>(a)] & (1u << b)) != 0;
        }

    private:
        std::array<uint32_t, 32> masks{};
    };

    // Bullet allocates its pools when the configuration is constructed, so the sizes have to be
    // ready in the initializer list.
    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 256;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return pools;
    }

    // Gives 0 for a frozen axis and 1 for a free one. The X, Y and Z flags must be consecutive
    // bits: with only the second set, the result is (1, 0, 1).
    static btVector3 Factors(uint32_t constraints, uint32_t firstAxisFlag) {
        btVector3 f(1, 1, 1);
        for (int axis = 0; axis < 3; ++axis) {
            if ((constraints & (firstAxisFlag << axis)) != 0) {
                f[axis] = 0;
            }
        }
        return f;
    }

    void Add(const engine::Collider& collider, const engine::GameObject* ballObject) {
        const engine::Transform& t = collider.GetTransform();
        const glm::vec3 s = t.LossyScale();
        glm::vec3 center(0.0f);
        std::unique_ptr<btCollisionShape> shape;
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
            // Bullet takes half extents: size 2 at scale 3 is 6 across, passed as 3.
            shape = std::make_unique<btBoxShape>(
                btVector3(box->size.x * s.x, box->size.y * s.y, box->size.z * s.z) * 0.5f);
            center = box->center;
        } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
            shape = std::make_unique<btSphereShape>(sphere->radius * s.x);
            center = sphere->center;
        } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
            // Bullet's capsule height runs between the cap centres: height 2 and radius 0.5 at
            // scale 1 leave 1. A capsule shorter than its two caps is held at 0, which makes a
            // sphere.
            shape = std::make_unique<btCapsuleShape>(
                capsule->radius * s.x, std::max(0.0f, capsule->height * s.y - 2 * capsule->radius * s.x));
            center = capsule->center;
        } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider)) {
            std::vector<glm::vec3> vertices = mesh->vertices;
            std::vector<uint32_t> indices;
            if (mesh->primitive != engine::EnPrimitiveMesh::NONE) {
                engine::MeshCollider::BuildPrimitive(mesh->primitive, vertices, indices);
            }
            auto hull = std::make_unique<btConvexHullShape>();
            // The hull needs only the points, not the indices. Passing false puts off the bounds,
            // which are then computed once after the last point.
            for (const glm::vec3& v : vertices) {
                hull->addPoint(btVector3(v.x * s.x, v.y * s.y, v.z * s.z), false);
            }
            hull->recalcLocalAabb();
            shape = std::move(hull);
        } else {
            return;
        }
        const engine::Rigidbody* rigidbody = collider.AttachedRigidbody();
        const bool dynamic = rigidbody && !rigidbody->isKinematic;
        // Mass 0 makes a body immovable in Bullet; colliders without a rigidbody and kinematic
        // ones both get it.
        const float mass = dynamic ? rigidbody->mass : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        // A Bullet shape sits centred on its body, so the collider's offset goes into the body's
        // position.
        const glm::vec3 p = t.TransformPoint(center);
        const glm::quat q = t.Rotation();
        info.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        info.m_restitution = collider.material.bounciness;
        info.m_friction = collider.material.dynamicFriction;
        auto body = std::make_unique<btRigidBody>(info);
        // The layer filter indexes its masks with this value, so it must lie within 0 to 31 and be
        // set before the body is added.
        body->setUserIndex(std::clamp(collider.GetGameObject().layer, 0, 31));
        // Triggers still go through contact detection but push nothing.
        if (collider.isTrigger) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        if (rigidbody && rigidbody->isKinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        if (dynamic) {
            body->setLinearFactor(Factors(rigidbody->constraints, engine::FREEZE_POSITION_X));
            body->setAngularFactor(Factors(rigidbody->constraints, engine::FREEZE_ROTATION_X));
            const glm::vec3 v = rigidbody->Velocity();
            body->setLinearVelocity(btVector3(v.x, v.y, v.z));
            if (&rigidbody->GetGameObject() == ballObject) {
                body->setActivationState(DISABLE_DEACTIVATION);
                // Sweeps the ball when it moves more than 0.15 in a step, which at 0.02 s means
                // faster than 7.5 units per second, so it cannot skip through thin bodies.
                body->setCcdMotionThreshold(0.15f);
                body->setCcdSweptSphereRadius(0.27f);
                ball = body.get();
                speed = glm::length(v);
            }
        }
        world.addRigidBody(body.get());
        // The world holds plain pointers; moving the owners into the vectors leaves the shape and
        // body where they are.
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
    }

    // The world is built from the four members above it, so they must stay declared before it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    LayerFilter layers;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* ball = nullptr;
    float speed = 0.0f;
};

void BM_BareBulletMatchStep(benchmark::State& state) {
    MatchScene scene;
    if (!scene.ok) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    BareMatch bare(scene.world, &scene.ball->GetGameObject());
    for (auto _ : state) {
        bare.Step();
    }
}
BENCHMARK(BM_BareBulletMatchStep)->Unit(benchmark::kMicrosecond);

}  // namespace
