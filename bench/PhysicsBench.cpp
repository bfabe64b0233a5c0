#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// One fixed step of a match-sized scene (60 static boxes, 10 kinematic movers, the ball in flight)
// through PhysicsWorld, against the same bodies stepped by Bullet alone: as Bullet sets itself up
// (tuned:0), and with the settings PhysicsWorld gives it (tuned:1). Against the second, what is left
// is the cost of the component layer: noticing edits and moves, writing poses back, collecting and
// ordering contacts.

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalf = 10.0f;  // inner half size of the arena
constexpr int kMovers = 10;
constexpr float kBallSpeed = 20.0f;

struct Box {
    glm::vec3 position;
    glm::vec3 size;
};

// Floor, four walls and a grid of 55 pillars.
std::vector<Box> StaticBoxes() {
    std::vector<Box> boxes = {
        {{0, -0.5f, 0}, {2 * kHalf + 2, 1, 2 * kHalf + 2}}, {{kHalf + 0.25f, 1, 0}, {0.5f, 2, 2 * kHalf + 1}},
        {{-kHalf - 0.25f, 1, 0}, {0.5f, 2, 2 * kHalf + 1}}, {{0, 1, kHalf + 0.25f}, {2 * kHalf + 1, 2, 0.5f}},
        {{0, 1, -kHalf - 0.25f}, {2 * kHalf + 1, 2, 0.5f}},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 11; ++j) {
            boxes.push_back({{-8.0f + 4.0f * i, 1, -9.0f + 1.8f * j}, {0.5f, 2, 0.5f}});
        }
    }
    return boxes;
}

// Movers circle around points between the pillar rows.
glm::vec3 MoverPosition(int index, int step) {
    const float angle = 0.05f * static_cast<float>(step) + static_cast<float>(index);
    const glm::vec3 centre(-6.0f + 4.0f * static_cast<float>(index % 4), 0.5f,
                           -6.0f + 3.0f * static_cast<float>(index / 4));
    return centre + glm::vec3(std::sin(angle), 0, std::cos(angle)) * 1.2f;
}

const glm::vec3 kBallStart(-1.0f, 0.3f, 0.4f);
const glm::vec3 kBallVelocity = glm::normalize(glm::vec3(0.8f, 0, 0.6f)) * kBallSpeed;

void PhysicsWorldStep(benchmark::State& state) {
    engine::World world;
    auto service = std::make_unique<engine::PhysicsWorld>(world);
    engine::PhysicsWorld* physics = service.get();
    world.SetPhysics(std::move(service));
    engine::PhysicMaterial bouncy;
    bouncy.bounciness = 1.0f;
    bouncy.dynamicFriction = bouncy.staticFriction = 0.0f;
    bouncy.bounceCombine = engine::EnPhysicMaterialCombine::MAXIMUM;
    bouncy.frictionCombine = engine::EnPhysicMaterialCombine::MINIMUM;
    for (const Box& b : StaticBoxes()) {
        engine::GameObject* o = world.CreateObject("static");
        o->GetTransform().SetPosition(b.position);
        o->AddComponent<engine::BoxCollider>()->size = b.size;
    }
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < kMovers; ++i) {
        engine::GameObject* o = world.CreateObject("mover");
        o->GetTransform().SetPosition(MoverPosition(i, 0));
        o->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.8f);
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        movers.push_back(&o->GetTransform());
    }
    engine::GameObject* ball = world.CreateObject("ball");
    ball->GetTransform().SetPosition(kBallStart);
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->radius = 0.3f;
    sphere->material = bouncy;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->constraints = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION;
    body->SetVelocity(kBallVelocity);

    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kMovers; ++i) {
            movers[static_cast<size_t>(i)]->SetPosition(MoverPosition(i, step));
        }
        // Like the game, keep the ball at its speed: hits from moving bodies would change it.
        body->SetVelocity(glm::normalize(body->Velocity()) * kBallSpeed);
        physics->SyncTransforms();
        physics->Step(kStep);
        physics->DispatchEvents();
        benchmark::DoNotOptimize(ball->GetTransform().Position());
    }
    state.counters["speed"] = glm::length(body->Velocity());
}
BENCHMARK(PhysicsWorldStep);

// Bullet's world, optionally without the speculative contacts for fast bodies (as PhysicsWorld runs it).
class BareWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool speculative = true;

protected:
    void createPredictiveContacts(btScalar dt) override {
        if (speculative) {
            btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        }
    }
};

// The same scene straight on Bullet: set up the way Bullet's own samples do, or (tuned) with the
// settings PhysicsWorld gives it, so that only the cost of the layer itself remains.
class BareScene {
public:
    explicit BareScene(bool tuned)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -9.81f, 0));
        if (tuned) {
            world.speculative = false;
            world.setForceUpdateAllAabbs(false);
            world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        }
        for (const Box& b : StaticBoxes()) {
            Add(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f), 0.0f,
                b.position);
        }
        for (int i = 0; i < kMovers; ++i) {
            const glm::vec3 p = MoverPosition(i, 0);
            btRigidBody* mover = Add(std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f)), 0.0f, p);
            mover->setCollisionFlags(mover->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            mover->setActivationState(DISABLE_DEACTIVATION);
            movers.push_back(mover);
        }
        ball = Add(std::make_unique<btSphereShape>(0.3f), 1.0f, kBallStart);
        ball->setLinearFactor(btVector3(1, 0, 1));
        ball->setAngularFactor(btVector3(0, 0, 0));
        ball->setLinearVelocity(btVector3(kBallVelocity.x, kBallVelocity.y, kBallVelocity.z));
        ball->setCcdMotionThreshold(0.15f);
        ball->setCcdSweptSphereRadius(0.27f);
        ball->setActivationState(DISABLE_DEACTIVATION);
    }
    ~BareScene() {
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    void Step(int step) {
        for (int i = 0; i < kMovers; ++i) {
            const glm::vec3 p = MoverPosition(i, step);
            movers[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        ball->setLinearVelocity(ball->getLinearVelocity().normalized() * kBallSpeed);
        world.stepSimulation(kStep, 0);
    }

    btRigidBody* ball = nullptr;

private:
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, const glm::vec3& p) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_restitution = 1.0f;
        info.m_friction = 0.0f;
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BareWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> movers;
};

void BareBulletStep(benchmark::State& state) {
    BareScene scene(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        scene.Step(++step);
        benchmark::DoNotOptimize(scene.ball->getWorldTransform().getOrigin());
    }
    state.counters["speed"] = scene.ball->getLinearVelocity().length();
}
BENCHMARK(BareBulletStep)->ArgName("tuned")->Arg(0)->Arg(1);

}  // namespace
