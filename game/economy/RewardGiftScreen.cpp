/*
 * Pays out a sector according to its type: coins go through the money manager, an action is raised
 * as an event for its subscribers.
 */
#include "game/economy/RewardGiftScreen.h"

#include "game/economy/MoneyManager.h"

void RewardGiftScreen::Describe(engine::Schema<RewardGiftScreen>& s) {
    s.Field("typeReward", &RewardGiftScreen::typeReward);
    s.Field("reward", &RewardGiftScreen::reward);
}

void RewardGiftScreen::GetReward(std::optional<glm::vec2> startPositionMoney) {
    switch (typeReward) {
        case EnRewardType::MONEY:
            if (MoneyManager* money = MoneyManager::Instance()) {
                // The last argument picks the additional animation; the balance rises when its
                // burst has spawned, not on return.
                money->AddMoneyWithAnimation(reward, startPositionMoney, true);
            }
            break;
        case EnRewardType::INVOKE_FUNC:
            func.Raise();
            break;
        case EnRewardType::CRYSTAL:
            break;
    }
}
