#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRectMemo.h"
#include "engine/ui/UiSystem.h"

namespace {

// A canvas and a chain of nested rects `depth` deep, as a shop page sits inside its screen.
struct NestedRects {
    engine::World world;
    engine::RectTransform* leaf = nullptr;

    explicit NestedRects(int depth) {
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        engine::GameObject* parent = world.CreateObject("Canvas");
        parent->AddComponent<engine::Canvas>();
        parent->AddComponent<engine::RectTransform>();
        for (int i = 0; i < depth; ++i) {
            parent = world.CreateObject("Level" + std::to_string(i), parent);
            leaf = parent->AddComponent<engine::RectTransform>();
            leaf->Stretch();
            leaf->sizeDelta = {-20.0f, -20.0f};
        }
    }
};

// What a component asking every frame pays: the rect placed from scratch, or through the memo.
void BM_NestedLocalRect(benchmark::State& state) {
    NestedRects scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.leaf->LocalRect());
    }
}
BENCHMARK(BM_NestedLocalRect)->Arg(4)->Arg(10);

void BM_NestedLocalRectThroughMemo(benchmark::State& state) {
    NestedRects scene(static_cast<int>(state.range(0)));
    engine::ScreenRectMemo memo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(memo.LocalRect(*scene.leaf));
    }
}
BENCHMARK(BM_NestedLocalRectThroughMemo)->Arg(4)->Arg(10);

// A FitInParent at the bottom of the chain, one frame's worth of its work.
void BM_FitInParentLateUpdate(benchmark::State& state) {
    NestedRects scene(static_cast<int>(state.range(0)));
    auto* fit = scene.leaf->GetGameObject().AddComponent<engine::FitInParent>();
    for (auto _ : state) {
        fit->LateUpdate();
    }
}
BENCHMARK(BM_FitInParentLateUpdate)->Arg(10);

// Service lookups as components make them every frame: one the world has, one it does without.
void BM_ServiceLookup(benchmark::State& state) {
    NestedRects scene(1);
    const bool present = state.range(0) != 0;
    for (auto _ : state) {
        if (present) {
            benchmark::DoNotOptimize(engine::UiSystem::Of(scene.world));
        } else {
            benchmark::DoNotOptimize(scene.world.services.Get<engine::TraceLog>());
        }
    }
}
BENCHMARK(BM_ServiceLookup)->ArgName("present")->Arg(1)->Arg(0);

}  // namespace
