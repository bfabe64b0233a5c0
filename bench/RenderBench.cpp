#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame of a looping particle system holding about 1,000 particles (gravity, colour and size
// over lifetime), the heaviest crash effect the game would show at once.
void BM_ParticleFrame1000(benchmark::State& state) {
    engine::World world;
    world.random.SetSeed(1);
    world.BeginBatch();
    auto* system = world.CreateObject("Effect")->AddComponent<engine::ParticleSystem>();
    system->rateOverTime = 1000.0f;
    system->startLifetime = 1.0f;
    system->maxParticles = 2000;
    system->gravityModifier = 1.0f;
    system->shape = engine::EnParticleShape::SPHERE;
    system->colorOverLifetimeEnd = engine::Color(1, 1, 1, 0);
    system->trails = state.range(0) != 0;
    world.EndBatch();
    for (int i = 0; i < 90; ++i) {
        world.Tick(kFrame);
    }
    for (auto _ : state) {
        world.Tick(kFrame);
        benchmark::DoNotOptimize(system->Particles().data());
    }
    state.counters["particles"] = static_cast<double>(system->ParticleCount());
}
BENCHMARK(BM_ParticleFrame1000)->Arg(0)->Arg(1);

// What a renderer pays to find what to draw by walking the scene: 1,000 objects in towers of
// ten blocks, each with a MeshRenderer.
void BM_FindMeshRenderers1000(benchmark::State& state) {
    engine::World world;
    const auto block = std::make_shared<const engine::Mesh>(engine::Mesh::Box({1, 0.5f, 1}));
    for (int tower = 0; tower < 100; ++tower) {
        engine::GameObject* root = world.CreateObject("Tower");
        for (int i = 0; i < 10; ++i) {
            world.CreateObject("Block", root)->AddComponent<engine::MeshRenderer>()->SetMesh(block);
        }
    }
    for (auto _ : state) {
        auto renderers = world.FindObjectsOfType<engine::MeshRenderer>();
        benchmark::DoNotOptimize(renderers.data());
    }
}
BENCHMARK(BM_FindMeshRenderers1000);

// World bounds of one block under a tower root (matrix chain plus eight corners).
void BM_WorldBounds(benchmark::State& state) {
    engine::World world;
    engine::GameObject* root = world.CreateObject("Tower");
    auto* renderer = world.CreateObject("Block", root)->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::make_shared<const engine::Mesh>(engine::Mesh::Box({1, 0.5f, 1})));
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer->WorldBounds());
    }
}
BENCHMARK(BM_WorldBounds);

// The sliding goal's blended vertex positions, what a CPU-side blend costs per frame.
void BM_SlidingGoalBlend(benchmark::State& state) {
    const engine::Mesh goal = engine::Mesh::WithSlidingOpening(4, 1, 0.5f, 1.5f);
    std::vector<glm::vec3> positions;
    float weight = 0.0f;
    for (auto _ : state) {
        weight = weight >= 100.0f ? 0.0f : weight + 1.0f;
        const float weights[] = {weight};
        goal.BlendedPositions(weights, positions);
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_SlidingGoalBlend);

void BM_GenerateSphere(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Mesh::Sphere(0.5f, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_GenerateSphere)->Arg(24)->Arg(64);

// One LateUpdate of a moving ball's trail at 60 frames per second with a 0.5 s trail.
void BM_TrailFrame(benchmark::State& state) {
    engine::World world;
    engine::GameObject* ball = world.CreateObject("Ball");
    auto* trail = ball->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.05f;
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.1f;
        ball->GetTransform().SetPosition({x, 0, 0});
        world.Tick(kFrame);
    }
    state.counters["points"] = static_cast<double>(trail->Points().size());
}
BENCHMARK(BM_TrailFrame);

}  // namespace
