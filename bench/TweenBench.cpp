#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// One TweenManager::Update with 1,000 objects each moving back and forth on its own position
// tween (world position on root objects, the common case in the game).
void BM_TweenUpdate1000Moves(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kTweens; ++i) {
        engine::Transform& t = world.CreateObject("Mover")->GetTransform();
        t.SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        engine::Tweens::Move(t, {static_cast<float>(i), 5.0f, 3.0f}, 1.0f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, engine::EnLoopType::YOYO)
            .SetEase(engine::EnEase::IN_OUT_SINE);
    }
    world.Tick(kFrame);  // the tweens start counting from the frame after they were made
    engine::TweenManager& tweens = engine::TweenManager::Of(world);
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate1000Moves);

// The same count on plain floats, to separate the tween bookkeeping from the transform writes.
void BM_TweenUpdate1000Floats(benchmark::State& state) {
    engine::World world;
    engine::GameObject* owner = world.CreateObject("Owner");
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        engine::TweenManager::Of(world)
            .To<float>(
                *owner, [v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, engine::EnLoopType::YOYO);
    }
    world.Tick(kFrame);
    engine::TweenManager& tweens = engine::TweenManager::Of(world);
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate1000Floats);

}  // namespace
