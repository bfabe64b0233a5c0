#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AutoplayedMatch.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SaveStore.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/autoplay/PlayerAutopilot.h"
#include "game/autoplay/SublevelTally.h"
#include "game/characters/CharacterMove.h"
#include "game/match/GameManager.h"

// Whole frames of a match as a headless run has them: the game scene from content/, the player
// steered by the autopilot, the enemy half's bots and goalkeeper, logic and physics at 1/60 s.
namespace {

using bench::AutoplayedMatch;
using bench::kFrame;

void BM_MatchFrame(benchmark::State& state) {
    AutoplayedMatch match;
    if (!match.ok) {
        state.SkipWithError("the game scene or the autopilot skill did not load");
        return;
    }
    // Past the start, into open play.
    for (int i = 0; i < 300; ++i) {
        match.Frame();
    }
    size_t characters = 0;
    for (auto _ : state) {
        match.Frame();
    }
    characters = match.world.FindObjectsOfType<CharacterMove>().size();
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["sublevels"] = static_cast<double>(match.tally.Results().size());
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

// Simulated game seconds per wall-clock second over one minute of autoplayed match.
void BM_HeadlessMatchSpeed(benchmark::State& state) {
    AutoplayedMatch match;
    if (!match.ok) {
        state.SkipWithError("the game scene or the autopilot skill did not load");
        return;
    }
    constexpr int kFrames = 60 * 60;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            match.Frame();
        }
    }
    state.counters["gameSecondsPerSecond"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMatchSpeed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
