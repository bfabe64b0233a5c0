#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

// A body that physics moves every step and a collider part under it whose world pose is read
// then, as the physics sync does: the part's own local values stay, its parent's change.
void BM_MovedBodyPartPose(benchmark::State& state) {
    engine::World world;
    engine::GameObject* body = world.CreateObject("Body");
    engine::GameObject* part = world.CreateObject("Part", body);
    engine::Transform& partTransform = part->GetTransform();
    partTransform.SetLocalPosition({0.0f, 0.5f, 0.2f});
    partTransform.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    partTransform.SetLocalScale({1.0f, 2.0f, 1.0f});
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.01f;
        body->GetTransform().SetPositionAndRotation({step, 0.0f, -step},
                                                    glm::angleAxis(step, glm::vec3(0.0f, 1.0f, 0.0f)));
        benchmark::DoNotOptimize(partTransform.TransformPoint({0.0f, 0.0f, 0.0f}));
        benchmark::DoNotOptimize(partTransform.Rotation());
        benchmark::DoNotOptimize(partTransform.Version());
    }
}
BENCHMARK(BM_MovedBodyPartPose);

}  // namespace
