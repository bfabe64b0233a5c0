#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

// A match frame's worth of keeping the physics in step, without the simulation doing much: characters
// (a dynamic body with a capsule of its own and a trigger on a child) hover still over a floor while
// game code sets each of them where it already is, kinematic obstacles slide, and rays are cast
// between the steps. What is measured is noticing the moves and placing what moved.

namespace {

constexpr float kStep = 0.02f;
constexpr int kCharacters = 6;
constexpr int kObstacles = 3;
constexpr int kRaysPerFrame = 3;

void PhysicsSyncStillCharacters(benchmark::State& state) {
    engine::World world;
    auto service = std::make_unique<engine::PhysicsWorld>(world);
    engine::PhysicsWorld* physics = service.get();
    world.SetPhysics(std::move(service));
    engine::GameObject* floor = world.CreateObject("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
    std::vector<engine::Transform*> characters;
    for (int i = 0; i < kCharacters; ++i) {
        engine::GameObject* o = world.CreateObject("character");
        o->GetTransform().SetPosition({-10.0f + 4.0f * static_cast<float>(i), 1.5f, 3.0f});
        o->AddComponent<engine::CapsuleCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION;
        engine::GameObject* reach = world.CreateObject("reach", o);
        reach->GetTransform().SetLocalPosition({0, 0, 1});
        auto* trigger = reach->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        characters.push_back(&o->GetTransform());
    }
    std::vector<engine::Transform*> obstacles;
    for (int i = 0; i < kObstacles; ++i) {
        engine::GameObject* o = world.CreateObject("obstacle");
        o->GetTransform().SetPosition({-6.0f + 6.0f * static_cast<float>(i), 0.6f, -3.0f});
        o->AddComponent<engine::BoxCollider>()->size = {2, 1, 0.5f};
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        obstacles.push_back(&o->GetTransform());
    }

    int frame = 0;
    engine::RaycastHit hit;
    for (auto _ : state) {
        ++frame;
        for (engine::Transform* t : characters) {
            t->SetPosition(t->Position());
        }
        for (engine::Transform* t : obstacles) {
            t->Translate({(frame / 50) % 2 == 0 ? 0.05f : -0.05f, 0, 0});
        }
        for (int r = 0; r < kRaysPerFrame; ++r) {
            const float x = -10.0f + 4.0f * static_cast<float>(r);
            benchmark::DoNotOptimize(physics->Raycast({x, 0.5f, -10}, {0, 0, 1}, 30, hit));
        }
        physics->SyncTransforms();
        physics->Step(kStep);
        physics->DispatchEvents();
    }
}
BENCHMARK(PhysicsSyncStillCharacters);

}  // namespace
