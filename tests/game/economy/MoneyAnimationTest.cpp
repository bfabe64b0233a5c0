#include "game/economy/MoneyAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/MoneyManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

class FlyingCoins : public GameSceneFixture {
protected:
    int Sounds(const std::string& key) const {
        int n = 0;
        for (const auto& e : Events("sound")) {
            n += e["key"] == key;
        }
        return n;
    }
    size_t IconsInFlight(const MoneyAnimation& coins) const { return coins.GetTransform().ChildCount(); }
};

// The scene's coins: ten icons spawn one by one, burst around the start and land on the top
// bar's coin, each landing with a sound and a pulse of that coin; the counter takes the stored
// coins after the last spawn, before the last landing.
TEST_F(FlyingCoins, TenCoinsBurstAndLandOnTheCounterWhichPulses) {
    MoneyManager* money = MoneyManager::Find();
    ASSERT_NE(money, nullptr);
    MoneyAnimation* coins = money->moneyAnimation.Get();
    ASSERT_NE(coins, nullptr);
    engine::Transform* counter = coins->finishIcon.Get();
    ASSERT_NE(counter, nullptr);
    const glm::vec2 target = coins->finishTransform->WorldPosition();
    const glm::vec2 start = coins->defaultStartTransform->WorldPosition();

    money->AddMoneyWithAnimation(30, MoneySource::Other);
    EXPECT_EQ(money->Money(), 130) << "stored at once";
    EXPECT_EQ(Sounds("spawnMoney"), 1);
    size_t mostInFlight = 0;
    float largestPulse = 1.0f;
    bool creditedBeforeLastLanding = false;
    for (int frame = 0; frame < 150; ++frame) {
        world.Tick(kFrame);
        mostInFlight = std::max(mostInFlight, IconsInFlight(*coins));
        largestPulse = std::max(largestPulse, counter->LocalScale().x);
        if (money->ShownMoney() == 130 && Sounds("getMoney") < 10) {
            creditedBeforeLastLanding = true;
        }
        for (const auto& child : coins->GetGameObject().Children()) {
            // On its way in, a coin is never further out than the burst circle around the start
            // or the way from there to the counter.
            const auto* rect = child->GetComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            EXPECT_LT(glm::distance(rect->WorldPosition(), start),
                      coins->circleRadius + glm::distance(start, target) + 1.0f);
        }
    }
    EXPECT_GE(mostInFlight, 5u);
    EXPECT_EQ(IconsInFlight(*coins), 0u);
    EXPECT_EQ(Sounds("getMoney"), 10);
    EXPECT_NEAR(largestPulse, coins->finishScale, 0.1f);
    EXPECT_FLOAT_EQ(counter->LocalScale().x, 1.0f);
    EXPECT_TRUE(creditedBeforeLastLanding);
    EXPECT_EQ(money->Money(), 130);
}

}  // namespace
