#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

class MoneyAnimation;

// The coin balance, the game's only currency: loaded from and written through to the store,
// announced on every change, checked before a purchase and credited through the flying coins.
class MoneyManager : public Singleton<MoneyManager> {
public:
    using IntEvent = engine::Event<int>;

    static void Describe(engine::Schema<MoneyManager>& s);

    int startMoney = 100;  // the balance of a first run
    engine::Handle<MoneyAnimation> moneyAnimation;
    engine::Handle<MoneyAnimation> moneyAnimationAdditional;

    int Money() const { return money; }
    // Raises AddingMoney (rise) or SpentMoney (fall), then ChangeMoney, and stores "Money" on
    // every write, also of the same value.
    void SetMoney(int value);

    // True when the balance covers `price`; otherwise raises NotEnoughMoneyEvent and says false.
    bool CheckMoney(int price);
    // Flies coins from `startPosition` (UI world units; none: the animation's default start) and
    // credits `count` when the burst has spawned, reading the balance at that moment.
    void AddMoneyWithAnimation(int count, std::optional<glm::vec2> startPosition = std::nullopt,
                               bool additionalEffect = false);

    IntEvent& ChangeMoney() { return changeMoney; }
    IntEvent& AddingMoney() { return addingMoney; }
    engine::Event<>& SpentMoney() { return spentMoney; }
    engine::Event<>& NotEnoughMoneyEvent() { return notEnoughMoneyEvent; }

    void Start() override;

private:
    int money = 0;
    IntEvent changeMoney;
    IntEvent addingMoney;
    engine::Event<> spentMoney;
    engine::Event<> notEnoughMoneyEvent;
};
