#include <benchmark/benchmark.h>

#include <memory>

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

constexpr double kFrame = 1.0 / 60.0;
// Level 9's last sublevel fields three bots and brings out a goalkeeper when its gate opens.
constexpr int kLevel = 9;
constexpr int kSublevel = 2;

class AutoplayedMatch {
public:
    AutoplayedMatch() {
        world.random.SetSeed(11);
        world.bonePosesWanted = false;  // as a headless run has it
        world.services.Set(engine::SaveStore::OpenInMemory());
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        AutopilotSkill::Register(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        const auto skill =
            AutopilotSkill::Load(*engine::ContentLibrary::Of(world), AutopilotSkill::kDefaultName);
        ok = skill && world.LoadSceneNow("Game");
        if (!ok) {
            return;
        }
        pilot = std::make_unique<PlayerAutopilot>(*skill, 11);
        world.Tick(kFrame);
        manager = GameManager::Instance();
        ok = manager != nullptr;
        if (ok) {
            manager->SetLevel(kLevel);
            manager->SetSublevel(kSublevel);
        }
    }

    // One frame; a sublevel that ends starts over, so every frame is one of play.
    void Frame() {
        if (!manager->IsGame) {
            manager->ResetLevel();
            manager->SetLevel(kLevel);
            manager->SetSublevel(kSublevel);
            manager->StartGame();
        }
        pilot->BeforeFrame(world);
        world.Tick(kFrame);
        tally.AfterFrame(world);
    }

    engine::World world;
    std::unique_ptr<PlayerAutopilot> pilot;
    SublevelTally tally;
    GameManager* manager = nullptr;
    bool ok = false;
};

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
