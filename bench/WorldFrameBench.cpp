#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

// Cost of the frame loop itself: objects whose components do nothing each frame.
namespace {

class EmptyUpdate : public engine::Component {
public:
    void Update() override {}
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    engine::World world;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        world.CreateObject("o" + std::to_string(i))->AddComponent<EmptyUpdate>();
    }
    world.Tick(1.0 / 60.0);  // starts everything
    for (auto _ : state) {
        world.Tick(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
