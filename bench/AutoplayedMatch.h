#pragma once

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
#include "game/match/GameManager.h"

// Whole frames of a match as a run has them: the game scene from content/, the player steered by
// the autopilot, the enemy half's bots and goalkeeper, logic and physics at 1/60 s.
namespace bench {

inline constexpr double kFrame = 1.0 / 60.0;
// Level 9's last sublevel fields three bots and brings out a goalkeeper when its gate opens.
inline constexpr int kLevel = 9;
inline constexpr int kSublevel = 2;

class AutoplayedMatch {
public:
    // `posed`: bones follow the animation and particles live, as a windowed run that draws them has it.
    explicit AutoplayedMatch(glm::vec2 window = {540.0f, 960.0f}, bool posed = false) {
        world.random.SetSeed(11);
        world.bonePosesWanted = posed;
        world.particlesWanted = posed;
        world.services.Set(engine::SaveStore::OpenInMemory());
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        AutopilotSkill::Register(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        engine::UiSystem::Install(world)->SetWindowSize(window);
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

}  // namespace bench
