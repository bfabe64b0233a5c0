/*
 * Pays a roulette sector in two steps: Credit stores the coins and returns them as pending, and
 * GetReward later takes them back to show them or raises the sector's action.
 */
#include "game/economy/RewardGiftScreen.h"

#include "game/economy/MoneyManager.h"

void RewardGiftScreen::Describe(engine::Schema<RewardGiftScreen>& s) {
    s.Field("typeReward", &RewardGiftScreen::typeReward);
    s.Field("reward", &RewardGiftScreen::reward);
}

std::shared_ptr<CoinsOnTheWay> RewardGiftScreen::Credit() const {
    MoneyManager* money = MoneyManager::Instance();
    if (typeReward != EnRewardType::MONEY || !money) {
        return nullptr;
    }
    return money->CreditLater(reward, MoneySource::Roulette);
}

void RewardGiftScreen::GetReward(std::shared_ptr<CoinsOnTheWay> coins,
                                 std::optional<glm::vec2> startPositionMoney) {
    switch (typeReward) {
        case EnRewardType::MONEY:
            if (MoneyManager* money = MoneyManager::Instance()) {
                // The balance already rose in Credit, so only the counter moves here. Null coins
                // are accepted and show nothing.
                money->ShowWithAnimation(std::move(coins), startPositionMoney, true);
            }
            break;
        case EnRewardType::INVOKE_FUNC:
            func.Raise();
            break;
        case EnRewardType::CRYSTAL:
            break;
    }
}
