/*
 * Holds the balance and routes its changes through SetMoney, which raises the events, saves and
 * traces. Start is the exception: it fills the balance without saving, then announces it.
 * CheckMoney tests a price without taking it, so the buyer must call SetMoney itself. Animated
 * gains come back through SetMoney once the coins have spawned.
 */
#include "game/economy/MoneyManager.h"

#include "game/core/GameTrace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyAnimation.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

void MoneyManager::Describe(engine::Schema<MoneyManager>& s) {
    s.Field("startMoney", &MoneyManager::startMoney);
    s.Field("moneyAnimation", &MoneyManager::moneyAnimation);
    s.Field("moneyAnimationAdditional", &MoneyManager::moneyAnimationAdditional);
}

void MoneyManager::Start() {
    // Set directly: loading is not a gain or a spend, and nothing is written yet.
    money = SaveManager::HasKey(SaveKeys::kMoney) ? SaveManager::GetKey(SaveKeys::kMoney, 0) : startMoney;
    changeMoney.Raise(money);
    spentMoney.Subscribe([] { SoundManager::Play("spentMoney"); });
    notEnoughMoneyEvent.Subscribe([] {
        SoundManager::Play("noUse");
        VibrateManager::VibrateNope();
    });
}

void MoneyManager::SetMoney(int value) {
    const int previous = money;
    if (value > previous) {
        // Raised before the balance is assigned: going from 100 to 130, listeners get 30 while
        // Money() still says 100. ChangeMoney listeners below already read 130.
        addingMoney.Raise(value - previous);
    } else if (value < previous) {
        spentMoney.Raise();
    }
    money = value;
    changeMoney.Raise(money);
    SaveManager::SetKey(SaveKeys::kMoney, money);
    GameTrace("money", {{"balance", money}, {"change", money - previous}});
}

bool MoneyManager::CheckMoney(int price) {
    if (money >= price) {
        return true;
    }
    notEnoughMoneyEvent.Raise();
    return false;
}

void MoneyManager::AddMoneyWithAnimation(int count, std::optional<glm::vec2> startPosition,
                                         bool additionalEffect) {
    MoneyAnimation* animation = (additionalEffect ? moneyAnimationAdditional : moneyAnimation).Get();
    engine::Handle<MoneyManager> self(this);
    // Adds to the balance found when it runs, so a purchase or a second burst in the meantime is
    // kept. If the manager is gone, nothing is credited.
    const auto credit = [self, count] {
        if (MoneyManager* manager = self.Get()) {
            manager->SetMoney(manager->Money() + count);
        }
    };
    if (!animation) {
        // A scene without the coins still pays.
        credit();
        return;
    }
    animation->Play(credit, startPosition);
}
