/*
 * Decides at start whether to open the roulette window, by comparing today's day number with the
 * one stored at the last opening.
 */
#include "game/economy/StartReward.h"

#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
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
        // No day is stored on this path, so a second launch on the same day already opens the
        // roulette.
        SaveManager::SetKey(SaveKeys::kFirstPlay, false);
        return;
    }
    if (DayOfYear() == SaveManager::GetKey(SaveKeys::kNumberDayReward, -1)) {
        return;
    }
    UIManager::ShowWindow(rouletteWindow.Get());
    SaveManager::SetKey(SaveKeys::kNumberDayReward, DayOfYear());
}
