#include "game/match/FinishZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameTrace.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

void FinishZone::Describe(engine::Schema<FinishZone>& s) {
    s.Field("Side", &FinishZone::Side);
}

void FinishZone::FinishGame() {
    GameManager* manager = GameManager::Instance();
    // Once a sublevel is decided the shrinking ball may still roll in here (a sliding goal sweeps
    // over it): that is no goal, so no cheer, no buzz and no second finish.
    if (manager && !manager->IsGame) {
        return;
    }
    VibrateManager::VibratePop();
    SoundManager::Play("goal");
    GameTrace("goal", {{"side", SideName(Side)}});
    if (manager) {
        manager->FinishGame(Side);
    }
}

void FinishZone::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().CompareTag("Ball")) {
        FinishGame();
    }
}
