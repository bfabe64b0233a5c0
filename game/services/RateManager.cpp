/*
 * Turns the result of a finished level into a decision to open the rating window or not.
 * AfterLevel forwards to the scene's manager, and AfterLevelLocal combines IsDue with a flag kept
 * in the save store. A loss can only set that flag; a win either uses it up or falls through to
 * ShowRateWindowLocal.
 */
#include "game/services/RateManager.h"

#include <algorithm>

#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/match/GameManager.h"
#include "game/ui/UIManager.h"

void RateManager::Describe(engine::Schema<RateManager>& s) {
    s.Field("androidRateWindow", &RateManager::androidRateWindow);
    s.Field("iosRateWindow", &RateManager::iosRateWindow);
    s.Field("specificLevels", &RateManager::specificLevels);
    // Levels are counted by it: 0 would never prompt by count and divide by zero.
    s.Field("dividerLevel", &RateManager::dividerLevel, engine::FieldRange::AtLeast(1.0));
}

bool RateManager::AfterLevel(bool won) {
    RateManager* manager = Find();
    return manager && manager->AfterLevelLocal(won);
}

bool RateManager::AfterLevelLocal(bool won) {
    const GameManager* game = GameManager::Find();
    const bool due = IsDue(game ? game->Level() : 0);
    const bool waiting = IsWaitingForWin();
    if (!won) {
        // Asking right after a loss catches the player at their worst moment.
        if (due && !waiting) {
            SaveManager::SetKey(SaveKeys::kRateWaitsForWin, true);
        }
        return false;
    }
    // The postponed prompt does not ask IsDue about the level just won. With a divider of 5, a
    // loss on level 5 followed by a win on level 6 still prompts.
    if (waiting) {
        SaveManager::DeleteKey(SaveKeys::kRateWaitsForWin);
        // The player may have rated since the loss, so the flag is dropped without a prompt.
        if (!SaveManager::GetKey(SaveKeys::kRateUs, false)) {
            if (androidRateWindow) {
                UIManager::ShowWindow(androidRateWindow.Get());
                return true;
            }
            return false;
        }
    }
    return ShowRateWindowLocal();
}

bool RateManager::IsWaitingForWin() {
    return SaveManager::GetKey(SaveKeys::kRateWaitsForWin, false);
}

bool RateManager::IsDue(int level) const {
    if (SaveManager::GetKey(SaveKeys::kRateUs, false)) {
        return false;
    }
    // With level 3 listed and a divider of 5, levels 3, 5 and 10 are due and level 4 is not.
    const bool listed =
        std::find(specificLevels.begin(), specificLevels.end(), level) != specificLevels.end();
    // A divider of 0 or less would divide by zero: only the listed levels count then.
    const bool divisible = dividerLevel > 0 && level % dividerLevel == 0;
    return listed || divisible;
}

bool RateManager::ShowRateWindowLocal() {
    const GameManager* game = GameManager::Find();
    if (!IsDue(game ? game->Level() : 0) || !androidRateWindow) {
        return false;
    }
    UIManager::ShowWindow(androidRateWindow.Get());
    return true;
}
