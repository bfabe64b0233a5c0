/*
 * Keeps two views of one balance: money, which is stored at once, and the shown amount, which
 * trails it by onTheWay. A credit raises both fields and returns a CoinsOnTheWay; when that is
 * shown it calls back into Arrive, which lowers onTheWay and lets the counter catch up. Spending
 * and setting the balance clear onTheWay first, so the counter jumps to the true figure.
 * Throughout, onTheWay stays between 0 and money.
 */
#include "game/economy/MoneyManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/GameTrace.h"
#include "game/core/SaturatingSum.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyAnimation.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

std::string_view MoneySourceName(MoneySource source) {
    // Indexed by the enum's value, so the names must keep the order and number of MoneySource.
    static constexpr std::array<std::string_view, 8> names{"level",    "box",   "mission", "chest",
                                                           "roulette", "video", "shop",    "other"};
    return names[static_cast<size_t>(source)];
}

void CoinsOnTheWay::Show() {
    if (shown) {
        return;
    }
    // Set before the call, so a listener that reaches Show again, or the destructor later, cannot
    // land the same coins twice.
    shown = true;
    if (MoneyManager* owner = manager.Get()) {
        owner->Arrive(coins);
    }
}

void MoneyManager::Describe(engine::Schema<MoneyManager>& s) {
    s.Field("startMoney", &MoneyManager::startMoney);
    s.Field("moneyAnimation", &MoneyManager::moneyAnimation);
    s.Field("moneyAnimationAdditional", &MoneyManager::moneyAnimationAdditional);
}

void MoneyManager::Start() {
    // Set directly: loading is not a gain or a spend, and nothing is written yet.
    money = SaveManager::HasKey(SaveKeys::kMoney) ? SaveManager::GetKey(SaveKeys::kMoney, 0) : startMoney;
    if (money < 0) {
        spdlog::warn("Stored coins {} are below zero; read as 0", money);
        money = 0;
    }
    changeMoney.Raise(ShownMoney());
    spentMoney.Subscribe([] { SoundManager::Play("spentMoney"); });
    notEnoughMoneyEvent.Subscribe([] {
        SoundManager::Play("noUse");
        VibrateManager::VibrateNope();
    });
}

void MoneyManager::Store(int value, MoneySource source) {
    const int previous = money;
    money = value;
    SaveManager::SetKey(SaveKeys::kMoney, money);
    // The change is widened before subtracting, and is measured on the stored balance rather than
    // the shown one.
    GameTrace("money", {{"balance", money},
                        {"change", static_cast<long long>(money) - previous},
                        {"source", MoneySourceName(source)}});
}

void MoneyManager::SetMoney(int value, MoneySource source) {
    if (value < 0) {
        spdlog::warn("MoneyManager: a balance of {} is refused", value);
        return;
    }
    // Rise or fall is judged from what the counter shows. With 500 stored and 100 still flying,
    // setting 450 announces a gain of 50, from 400, although the stored balance drops.
    const int previous = ShownMoney();
    if (value > previous) {
        addingMoney.Raise(value - previous);
    } else if (value < previous) {
        spentMoney.Raise();
    }
    onTheWay = 0;
    Store(value, source);
    changeMoney.Raise(ShownMoney());
}

bool MoneyManager::CheckMoney(int price) {
    if (money >= price) {
        return true;
    }
    notEnoughMoneyEvent.Raise();
    return false;
}

// Coins still flying can be spent. With 500 stored and 200 of them flying, a price of 450 passes;
// if the 200 stayed pending, the counter would read 50 - 200 = -150.
bool MoneyManager::Spend(int price, MoneySource source) {
    if (price < 0) {
        spdlog::warn("MoneyManager: a price of {} is refused", price);
        return false;
    }
    if (!CheckMoney(price)) {
        return false;
    }
    // The counter never shows less than nothing: coins still flying land at once.
    onTheWay = 0;
    spentMoney.Raise();
    Store(money - price, source);
    changeMoney.Raise(ShownMoney());
    return true;
}

std::shared_ptr<CoinsOnTheWay> MoneyManager::CreditLater(int count, MoneySource source) {
    if (count < 0) {
        spdlog::warn("MoneyManager: a credit of {} coins is refused", count);
        count = 0;
    }
    const int value = SaturatingAdd(money, count);
    if (value - money != count) {
        spdlog::warn("MoneyManager: {} + {} coins is past the largest balance; the balance stops at {}",
                     money, count, value);
    }
    // Only what really fitted is put on its way. If 100 coins are credited and there is room for
    // 47, credited is 47, so the landing coins add up to what was stored. A refused negative count
    // still returns an object, with 0 coins.
    const int credited = value - money;
    Store(value, source);
    onTheWay += credited;
    return std::make_shared<CoinsOnTheWay>(engine::Handle<MoneyManager>(this), credited);
}

// onTheWay is one pool for all flights, and the clamp keeps it from going below zero. If a spend
// has cleared it, a flight of 200 arrives as 0: no gain is announced, and changeMoney just repeats
// the current figure.
void MoneyManager::Arrive(int coins) {
    // A spend may have shown them already.
    const int arriving = std::clamp(coins, 0, onTheWay);
    // Announced before the counter moves, as a rise always is.
    if (arriving > 0) {
        addingMoney.Raise(arriving);
    }
    onTheWay -= arriving;
    changeMoney.Raise(ShownMoney());
}

void MoneyManager::ShowWithAnimation(std::shared_ptr<CoinsOnTheWay> coins,
                                     std::optional<glm::vec2> startPosition, bool additionalEffect) {
    if (!coins) {
        return;
    }
    MoneyAnimation* animation = (additionalEffect ? moneyAnimationAdditional : moneyAnimation).Get();
    if (!animation) {
        // A scene without the coins still shows them.
        coins->Show();
        return;
    }
    // The callback's copy of the pointer keeps the coins pending during the burst.
    animation->Play([coins] { coins->Show(); }, startPosition);
}

void MoneyManager::AddMoneyWithAnimation(int count, MoneySource source,
                                         std::optional<glm::vec2> startPosition, bool additionalEffect) {
    ShowWithAnimation(CreditLater(count, source), startPosition, additionalEffect);
}
