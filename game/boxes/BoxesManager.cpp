/*
 * Fills, shows and hides the box slots and draws what an opened box gives. A draw first lists the
 * unowned items of both shop groups, then rolls the world's random numbers and hands them to a
 * static function that decides from its arguments alone. The amount of a coins prize is a separate
 * draw, so a money result carries no number of coins.
 */
#include "game/boxes/BoxesManager.h"

#include "engine/core/World.h"
#include "game/boxes/Box.h"
#include "game/core/GameTrace.h"
#include "game/shop/ShopManager.h"

void BoxesManager::BoxReward::Describe(engine::Schema<BoxReward>& s) {
    s.Field("percentGetBall", &BoxReward::percentGetBall);
    s.Field("percentGetCharacter", &BoxReward::percentGetCharacter);
    s.Field("minGetCountMoney", &BoxReward::minGetCountMoney);
    s.Field("maxGetCountMoney", &BoxReward::maxGetCountMoney);
}

void BoxesManager::Describe(engine::Schema<BoxesManager>& s) {
    s.Field("boxes", &BoxesManager::boxes);
    s.Field("boxAdsScreen", &BoxesManager::boxAdsScreen);
    s.Field("emptyScreen", &BoxesManager::emptyScreen);
    s.Field("getBoxRewardScreen", &BoxesManager::getBoxRewardScreen);
    s.Field("boxCameraPosition", &BoxesManager::boxCameraPosition);
    s.Field("moneyTemplate", &BoxesManager::moneyTemplate);
    s.Field("cooldownSeconds", &BoxesManager::cooldownSeconds);
    s.Field("rewardFree", &BoxesManager::rewardFree);
    s.Field("rewardAds", &BoxesManager::rewardAds);
}

Box* BoxesManager::CurrentBox() const {
    return currentBox.Get();
}

void BoxesManager::SetCurrentBox(Box* box) {
    currentBox.Reset(box);
}

void BoxesManager::Start() {
    ShowBoxes();
}

// Applies the same test as AddBox, so true means AddBox would find a slot to fill. Handles that no
// longer resolve to a box count as no slot.
bool BoxesManager::CanAddBox() const {
    for (const auto& handle : boxes) {
        if (const Box* box = handle.Get(); box && !box->IsSpawn()) {
            return true;
        }
    }
    return false;
}

void BoxesManager::AddBox() {
    for (const auto& handle : boxes) {
        if (Box* box = handle.Get(); box && !box->IsSpawn()) {
            box->Spawn();
            GameTrace("boxDropped", {{"slot", box->id}});
            return;
        }
    }
    // Reached only when the loop filled nothing; "noSlots" means the list itself is empty.
    GameTrace("boxNotDropped", {{"reason", boxes.empty() ? "noSlots" : "full"}});
}

void BoxesManager::ShowBoxes() {
    // Set before the loop, so a box that asks IsShow during its Show call already sees the new
    // state.
    isShow = true;
    for (const auto& handle : boxes) {
        if (Box* box = handle.Get()) {
            box->Show();
        }
    }
}

void BoxesManager::HideBoxes() {
    isShow = false;
    for (const auto& handle : boxes) {
        if (Box* box = handle.Get()) {
            box->Hide();
        }
    }
}

std::vector<int> BoxesManager::Unowned(const TabData& group) {
    std::vector<int> unowned;
    // Starts at 1, so item 0 is never a prize. With four items of which 2 is owned, the result is
    // {1, 3}; a group of none or one gives an empty list.
    for (int i = 1; i < static_cast<int>(group.Count()); ++i) {
        if (!ShopManager::IsOwned(group.savePrefix, i)) {
            unowned.push_back(i);
        }
    }
    return unowned;
}

BoxesManager::Prize BoxesManager::DrawPrize(const BoxReward& table, const std::vector<int>& unownedBalls,
                                            const std::vector<int>& unownedCharacters, int r, int pick) {
    // A kind with nothing left to win gets a band of width zero, which also keeps the modulo below
    // from dividing by zero. With 30 and 30, r 0..29 is a ball, 30..59 a character and 60..99
    // coins; once all balls are owned, 0..29 is a character and 30..99 coins.
    const int ball = unownedBalls.empty() ? 0 : table.percentGetBall;
    const int character = unownedCharacters.empty() ? 0 : table.percentGetCharacter;
    if (r < ball) {
        return {EnPrize::BALL, unownedBalls[static_cast<size_t>(pick) % unownedBalls.size()]};
    }
    if (r < ball + character) {
        return {EnPrize::CHARACTER, unownedCharacters[static_cast<size_t>(pick) % unownedCharacters.size()]};
    }
    // The default Prize is MONEY with index 0.
    return {};
}

BoxesManager::Prize BoxesManager::DrawPrize(bool free) {
    const ShopManager* shop = ShopManager::Find();
    const std::vector<int> balls = shop ? Unowned(shop->ballData) : std::vector<int>();
    const std::vector<int> characters = shop ? Unowned(shop->characterData) : std::vector<int>();
    engine::Random& random = GetWorld().random;
    const int r = random.Range(0, 100);
    const BoxReward& table = free ? rewardFree : rewardAds;
    // Must match the ball test in the static DrawPrize, so that pick is rolled over the size of
    // the list it will index.
    const bool ball = r < (balls.empty() ? 0 : table.percentGetBall);
    const std::vector<int>& pool = ball ? balls : characters;
    const int pick = pool.empty() ? 0 : random.Range(0, static_cast<int>(pool.size()));
    return DrawPrize(table, balls, characters, r, pick);
}

int BoxesManager::DrawMoney(bool free) {
    const BoxReward& table = free ? rewardFree : rewardAds;
    // An empty or reversed range gives the minimum without a roll.
    if (table.maxGetCountMoney <= table.minGetCountMoney) {
        return table.minGetCountMoney;
    }
    return GetWorld().random.Range(table.minGetCountMoney, table.maxGetCountMoney);
}
