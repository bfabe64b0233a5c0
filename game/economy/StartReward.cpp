#include "game/economy/StartReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/Roulette.h"
#include "game/ui/UIManager.h"

void StartReward::Describe(engine::Schema<StartReward>& s) {
    s.Field("rouletteWindow", &StartReward::rouletteWindow);
}

int StartReward::DayOfYear() const {
    const engine::Clock* clock = GetWorld().services.Get<engine::Clock>();
    return (clock ? *clock : engine::Clock()).Today().DayOfYear();
}

void StartReward::Start() {
    if (SaveManager::GetKey(SaveKeys::kFirstPlay, true)) {
        SaveManager::SetKey(SaveKeys::kFirstPlay, false);
        return;
    }
    if (DayOfYear() == SaveManager::GetKey(SaveKeys::kNumberDayReward, -1)) {
        return;
    }
    UIManager::ShowWindow(rouletteWindow.Get());
    const int day = DayOfYear();
    Roulette* roulette = rouletteWindow ? rouletteWindow->GetComponent<Roulette>() : nullptr;
    if (!roulette) {
        SaveManager::SetKey(SaveKeys::kNumberDayReward, day);
        return;
    }
    // The day's reward is taken with the free spin, in the spin's own write: a quit before the
    // wheel turns brings the roulette back at the next launch instead of losing the day.
    roulette->StartRotate().Subscribe([day] { SaveManager::SetKey(SaveKeys::kNumberDayReward, day); });
}
