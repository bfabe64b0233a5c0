#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

class MoneyAnimation;
class MoneyManager;

// Where a change of the balance comes from; traced with every change.
enum class MoneySource { Level, Box, Mission, Chest, Roulette, Video, Shop, Other };
std::string_view MoneySourceName(MoneySource source);

// Coins already in the store that the counter does not show yet. They show when Show() is
// called, or when the last owner lets go of them (a flight cut short still lands on the counter).
class CoinsOnTheWay {
public:
    CoinsOnTheWay(engine::Handle<MoneyManager> manager, int coins) : manager(manager), coins(coins) {}
    ~CoinsOnTheWay() { Show(); }
    CoinsOnTheWay(const CoinsOnTheWay&) = delete;
    CoinsOnTheWay& operator=(const CoinsOnTheWay&) = delete;

    int Coins() const { return coins; }
    void Show();

private:
    engine::Handle<MoneyManager> manager;
    int coins = 0;
    bool shown = false;
};

// The coin balance, the game's only currency. A change is stored the moment it is decided (inside
// the caller's save transaction, with whatever else the decision changes); the counter on screen
// shows the balance as the player sees it, which lags the stored one while coins fly in.
class MoneyManager : public Singleton<MoneyManager> {
public:
    using IntEvent = engine::Event<int>;

    static void Describe(engine::Schema<MoneyManager>& s);

    int startMoney = 100;  // the balance of a first run
    engine::Handle<MoneyAnimation> moneyAnimation;
    engine::Handle<MoneyAnimation> moneyAnimationAdditional;

    // The stored balance: what purchases are checked against.
    int Money() const { return money; }
    // The balance the counter shows: the stored one less the coins still on their way.
    int ShownMoney() const { return money - onTheWay; }

    // Stores `value` and shows it at once: raises AddingMoney (rise) or SpentMoney (fall), then
    // ChangeMoney; "Money" is written every time, also with the same value. A negative value is
    // refused with a log line.
    void SetMoney(int value, MoneySource source = MoneySource::Other);

    // True when the balance covers `price`; otherwise raises NotEnoughMoneyEvent and says false.
    bool CheckMoney(int price);
    // Takes `price` off the stored and the shown balance when it is covered; false (and
    // NotEnoughMoneyEvent) when not, and false for a negative price.
    bool Spend(int price, MoneySource source);

    // Stores the balance raised by `count` now and leaves the counter behind until the returned
    // coins are shown. The sum stops at the largest balance (logged); a negative count is refused.
    std::shared_ptr<CoinsOnTheWay> CreditLater(int count, MoneySource source);
    // Flies the coins from `startPosition` (UI world units; none: the animation's default start) to
    // the counter, which takes them when the burst has spawned. Without the animation they show at once.
    void ShowWithAnimation(std::shared_ptr<CoinsOnTheWay> coins,
                           std::optional<glm::vec2> startPosition = std::nullopt,
                           bool additionalEffect = false);
    // CreditLater and ShowWithAnimation in one.
    void AddMoneyWithAnimation(int count, MoneySource source,
                               std::optional<glm::vec2> startPosition = std::nullopt,
                               bool additionalEffect = false);

    IntEvent& ChangeMoney() { return changeMoney; }
    IntEvent& AddingMoney() { return addingMoney; }
    engine::Event<>& SpentMoney() { return spentMoney; }
    engine::Event<>& NotEnoughMoneyEvent() { return notEnoughMoneyEvent; }

    void Start() override;

private:
    friend class CoinsOnTheWay;
    void Store(int value, MoneySource source);
    void Arrive(int coins);

    int money = 0;
    int onTheWay = 0;  // stored but not shown yet
    IntEvent changeMoney;
    IntEvent addingMoney;
    engine::Event<> spentMoney;
    engine::Event<> notEnoughMoneyEvent;
};
