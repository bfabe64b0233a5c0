#include "game/economy/MoneyManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyAnimation.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A money manager with a coin animation that spawns no icons, so only its timing matters, and a
// log of every event in the order it was raised (with the balance the counter showed then).
class MoneyEvents : public ::testing::Test {
protected:
    void SetUp() override {
        store = world.services.Set(engine::SaveStore::OpenInMemory());
        engine::GameObject* holder = world.CreateObject("Money");
        animation = holder->AddComponent<MoneyAnimation>();
        manager = holder->AddComponent<MoneyManager>();
        manager->moneyAnimation.Reset(animation);
        // Subscribed before the first tick, or the opening "change 100" would be missed.
        manager->ChangeMoney().Subscribe([this](int v) { Log("change " + std::to_string(v)); });
        manager->AddingMoney().Subscribe([this](int v) { Log("adding " + std::to_string(v)); });
        manager->SpentMoney().Subscribe([this] { Log("spent"); });
        manager->NotEnoughMoneyEvent().Subscribe([this] { Log("not enough"); });
    }

    void Log(const std::string& what) {
        log.push_back(what + " (read " + std::to_string(manager->ShownMoney()) + ")");
    }

    void Seconds(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 0.3 s is 18 ticks even if the
        // division lands just under 18.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            world.Tick(kFrame);
        }
    }

    engine::World world;
    engine::SaveStore* store = nullptr;
    MoneyAnimation* animation = nullptr;
    MoneyManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(MoneyEvents, FirstRunStartsWithTheStartMoneyAndWritesNothing) {
    world.Tick(kFrame);
    EXPECT_EQ(manager->Money(), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"change 100 (read 100)"}));
    // The opening balance is announced but not stored, so a store without the key still means that
    // nothing was written.
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::kMoney));
}

TEST_F(MoneyEvents, AStoredBalanceIsLoadedAsItIs) {
    // Zero is the telling value: a load that took 0 for "nothing stored" would show 100. It has to
    // be in the store before the first tick.
    SaveManager::SetKey(SaveKeys::kMoney, 0);
    world.Tick(kFrame);
    EXPECT_EQ(manager->Money(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"change 0 (read 0)"}));
}

TEST_F(MoneyEvents, WritesRaiseTheirEventsBeforeTheBalanceChangesAndAlwaysStore) {
    world.Tick(kFrame);
    log.clear();
    manager->SetMoney(130);
    manager->SetMoney(130);  // the same value: only the change, and the key is still written
    // Changes the store behind the manager's back; if SetMoney skipped equal values, the 7 would
    // survive.
    store->SetInt("Money", 7);
    manager->SetMoney(130);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 130);
    manager->SetMoney(90);
    // Going from 100 to 130 raises "adding" with the difference, 30, while listeners still read
    // 100. Going down to 90 raises "spent", which carries no amount.
    EXPECT_EQ(log, (std::vector<std::string>{"adding 30 (read 100)", "change 130 (read 130)",
                                             "change 130 (read 130)", "change 130 (read 130)",
                                             "spent (read 130)", "change 90 (read 90)"}));
}

TEST_F(MoneyEvents, CheckMoneyRefusesOneCoinMoreThanTheBalance) {
    world.Tick(kFrame);
    log.clear();
    EXPECT_TRUE(manager->CheckMoney(100));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager->CheckMoney(101));
    EXPECT_EQ(log, (std::vector<std::string>{"not enough (read 100)"}));
    EXPECT_EQ(manager->Money(), 100);
}

// Two rewards 0.3 s apart are stored the moment they are given; the counter takes each when its
// burst has spawned (ten waits of 0.1 s), in the order they were started.
TEST_F(MoneyEvents, OverlappingRewardsAreStoredAtOnceAndShownEachOnceInOrder) {
    world.Tick(kFrame);
    log.clear();
    manager->AddMoneyWithAnimation(30, MoneySource::Mission);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 130);
    Seconds(0.3);
    manager->AddMoneyWithAnimation(50, MoneySource::Box);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 180);
    EXPECT_EQ(manager->Money(), 180);
    EXPECT_EQ(manager->ShownMoney(), 100);
    Seconds(0.6);
    EXPECT_TRUE(log.empty()) << log.front();
    Seconds(0.15);
    EXPECT_EQ(log, (std::vector<std::string>{"adding 30 (read 100)", "change 130 (read 130)"}));
    Seconds(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"adding 30 (read 100)", "change 130 (read 130)",
                                             "adding 50 (read 130)", "change 180 (read 180)"}));
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 180);
}

TEST_F(MoneyEvents, ARewardOfNothingStillRunsAndOnlyAnnouncesTheBalance) {
    world.Tick(kFrame);
    log.clear();
    manager->AddMoneyWithAnimation(0, MoneySource::Other);
    Seconds(1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"change 100 (read 100)"}));
}

// Coins whose flight is cut short were stored all the same; the counter takes them then.
TEST_F(MoneyEvents, CoinsWhoseFlightIsCutShortAreKeptAndReachTheCounter) {
    world.Tick(kFrame);
    log.clear();
    manager->AddMoneyWithAnimation(40, MoneySource::Level);
    Seconds(0.5);
    world.Destroy(animation);
    Seconds(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"adding 40 (read 100)", "change 140 (read 140)"}));
    EXPECT_EQ(manager->Money(), 140);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 140);
}

// A spend while coins are on their way is checked against the stored balance, and the counter then
// shows what is left at once (never less than nothing); the landing coins add nothing more.
TEST_F(MoneyEvents, ASpendDuringAFlightShowsWhatIsLeftAndTheLandingAddsNothing) {
    world.Tick(kFrame);
    manager->AddMoneyWithAnimation(50, MoneySource::Mission);
    log.clear();
    EXPECT_TRUE(manager->Spend(120, MoneySource::Shop));
    EXPECT_EQ(manager->Money(), 30);
    EXPECT_EQ(manager->ShownMoney(), 30);
    Seconds(1.5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"spent (read 150)", "change 30 (read 30)", "change 30 (read 30)"}));
    EXPECT_FALSE(manager->Spend(31, MoneySource::Shop));
    EXPECT_FALSE(manager->Spend(-5, MoneySource::Shop));
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), 30);
}

// Balances at the top of an int: a sum stops at the largest balance instead of wrapping round to a
// negative one, and a balance below zero in the store reads as none.
TEST(MoneyAtTheTop, SumsSaturateAndANegativeStoredBalanceReadsAsZero) {
    struct Case {
        int stored;
        int credit;
        int expected;
    };
    constexpr int kTop = std::numeric_limits<int>::max();
    for (const Case& c : {Case{kTop - 5, 30, kTop}, Case{kTop, 1, kTop}, Case{kTop - 30, 30, kTop},
                          Case{-70, 30, 30}, Case{std::numeric_limits<int>::min(), 0, 0}}) {
        SCOPED_TRACE(c.stored);
        engine::World world;
        world.services.Set(engine::SaveStore::OpenInMemory());
        SaveManager::SetKey(SaveKeys::kMoney, c.stored);
        MoneyManager* manager = world.CreateObject("Money")->AddComponent<MoneyManager>();
        world.Tick(kFrame);
        manager->AddMoneyWithAnimation(c.credit, MoneySource::Box);
        EXPECT_EQ(manager->Money(), c.expected);
        EXPECT_EQ(manager->ShownMoney(), c.expected);
        EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), c.expected);
    }
}

}  // namespace
