#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

// Rays through a half of the arena as the autopilot and the aim line cast them: towers (convex hull
// colliders, as the game's are) in rows, walls, a floor. Once with nothing moved between rays, once
// with one tower nudged before each ray, as a frame's animation and tweens do; and one ray held
// still while another tower moves, as the aim line of a player who waits.

namespace {

class RayScene {
public:
    RayScene() {
        auto service = std::make_unique<engine::PhysicsWorld>(world);
        physics = service.get();
        world.SetPhysics(std::move(service));
        Box({0, -0.5f, 0}, {20, 1, 20});
        Box({-4.75f, 0.5f, 0}, {0.5f, 1, 19});
        Box({4.75f, 0.5f, 0}, {0.5f, 1, 19});
        std::vector<glm::vec3> vertices;
        std::vector<uint32_t> indices;
        engine::MeshCollider::BuildPrimitive(engine::EnPrimitiveMesh::CUBE, vertices, indices);
        for (glm::vec3& v : vertices) {
            v *= glm::vec3(0.6f, 0.78f, 0.6f);
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                engine::GameObject* tower = world.CreateObject("tower");
                tower->GetTransform().SetPosition({-3.0f + 2.0f * column, 0.39f, 2.0f + 2.5f * row});
                auto* hull = tower->AddComponent<engine::MeshCollider>();
                hull->convex = true;
                hull->SetMesh(vertices, indices);
                towers.push_back(tower);
            }
        }
        world.Tick(0.02);
    }

    void Box(const glm::vec3& position, const glm::vec3& size) {
        engine::GameObject* o = world.CreateObject("box");
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->size = size;
    }

    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<engine::GameObject*> towers;
};

void BM_RaysAtTowers(benchmark::State& state) {
    RayScene scene;
    const bool nudge = state.range(0) != 0;
    size_t hits = 0;
    int i = 0;
    for (auto _ : state) {
        if (nudge) {
            scene.towers[0]->GetTransform().SetPosition(
                {-3.0f, 0.39f, 2.0f + 0.001f * static_cast<float>(i % 2)});
        }
        // From the player's half towards one tower after another, as a line check does.
        const float x = -3.0f + 2.0f * static_cast<float>(i % 4);
        engine::RaycastHit hit;
        hits += scene.physics->Raycast({0.1f * static_cast<float>(i % 7), 0.39f, -6.0f},
                                       glm::vec3(x, 0.0f, 12.0f), 14.0f, hit)
                    ? 1
                    : 0;
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaysAtTowers)->ArgName("moved")->Arg(0)->Arg(1);

void BM_HeldRayAtTowers(benchmark::State& state) {
    RayScene scene;
    size_t hits = 0;
    int i = 0;
    for (auto _ : state) {
        scene.towers[11]->GetTransform().SetPosition(
            {3.0f, 0.39f, 7.0f + 0.001f * static_cast<float>(i % 2)});
        engine::RaycastHit hit;
        hits +=
            scene.physics->Raycast({0.2f, 0.39f, -6.0f}, glm::vec3(-1.0f, 0.0f, 12.0f), 14.0f, hit) ? 1 : 0;
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeldRayAtTowers);

}  // namespace
