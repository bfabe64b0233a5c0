#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "game/economy/EnRewardType.h"

class CoinsOnTheWay;

// One sector of the roulette and its prize: coins, or an action the scene wires. The game has no
// second currency, so a CRYSTAL sector pays nothing.
struct RewardGiftScreen {
    static void Describe(engine::Schema<RewardGiftScreen>& s);

    EnRewardType typeReward = EnRewardType::MONEY;
    int reward = 0;  // coins of a MONEY sector
    engine::Event<> func;

    // Stores a coins sector's prize (nothing for another kind) the moment the sector is decided.
    std::shared_ptr<CoinsOnTheWay> Credit() const;
    // Shows the prize: the stored `coins` fly through the additional animation, from
    // `startPositionMoney` (UI world units) or the animation's default start; an action sector
    // raises its action.
    void GetReward(std::shared_ptr<CoinsOnTheWay> coins,
                   std::optional<glm::vec2> startPositionMoney = std::nullopt);
};
