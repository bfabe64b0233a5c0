#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxRewardScreen.h"
#include "game/boxes/BoxesManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UpBarManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

const engine::LocalDateTime kNoon{{2026, 12, 24}, 12 * 3600};

// The real game scene on a clock set to noon, its boxes shown in the menu.
class BoxTest : public GameSceneFixture {
protected:
    void BeforeSceneLoad() override {
        auto owned = std::make_unique<engine::Clock>();
        owned->SetNow(kNoon);
        clock = world.services.Set(std::move(owned));
        BeforeBoxes();
    }
    virtual void BeforeBoxes() {}

    BoxesManager* Boxes() const { return manager->boxesManager.Get(); }
    // Leaves a box nothing to give but coins.
    void OwnEveryItem() const {
        const ShopManager* shop = ShopManager::Find();
        for (int i = 1; i < static_cast<int>(shop->ballData.Count()); ++i) {
            SaveManager::SetKey(ShopManager::KeyOwned("Ball", i), true);
        }
        for (int i = 1; i < static_cast<int>(shop->characterData.Count()); ++i) {
            SaveManager::SetKey(ShopManager::KeyOwned("Character", i), true);
        }
    }
    Box* Slot(size_t i) const { return Boxes()->boxes[i].Get(); }

    engine::Clock* clock = nullptr;
};

TEST_F(BoxTest, TheTimerRunsOnWhileTheGameIsInTheBackground) {
    Boxes()->cooldownSeconds = 3600;
    Boxes()->AddBox();
    Box* box = Slot(0);
    ASSERT_TRUE(box->IsSpawn());
    world.SetApplicationPaused(true);
    clock->AdvanceSeconds(1000);  // 1000.9 s away: the stored moment has whole seconds
    world.SetApplicationPaused(false);
    // 3600 - 1000 = 2600 s, or 43 min 20 s. No frame was ticked in between, so the whole drop
    // comes from the stored moment.
    EXPECT_FLOAT_EQ(box->timer, 2600.0f);
    EXPECT_EQ(Box::TimerText(box->timer), "00:43:20");
    EXPECT_EQ(box->timerView->text, "00:43:20");
}

TEST_F(BoxTest, ATimerThatRunsOutSaysTheBoxIsReadyInThatFrameAndTheBoxHops) {
    Boxes()->cooldownSeconds = 3600;
    Boxes()->AddBox();
    Frames(40);
    Box* box = Slot(0);
    clock->AdvanceSeconds(3598);
    int frames = 0;
    while (box->timer > 0.0f && frames++ < 240) {
        ASSERT_TRUE(box->timerView->GetGameObject().ActiveSelf());
        Frames(1);
        if (frames % 60 == 0) {
            clock->AdvanceSeconds(1);
        }
    }
    EXPECT_EQ(box->timer, 0.0f);
    // Where the timer was, in the frame it ran out: no stale "00:00:01", no "00:00:00".
    EXPECT_TRUE(box->timerView->GetGameObject().ActiveSelf());
    EXPECT_EQ(box->timerView->text, "OPEN!");
    EXPECT_TRUE(box->effect->ActiveSelf()) << "a ready box glows";
    const float standing = box->defaultPositionY;
    float highest = standing;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        highest = std::max(highest, box->GetTransform().Position().y);
    }
    EXPECT_GT(highest, standing + 0.2f) << "a ready box hops now and then";
    // Tapped, it stops hopping and flies up from where it stands.
    box->Tap();
    EXPECT_FALSE(box->timerView->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, standing);
}

// A locked box goes on showing its time, without the hop.
TEST_F(BoxTest, ALockedBoxShowsItsTimeAndStandsStill) {
    Boxes()->AddBox();
    Frames(60);
    Box* box = Slot(0);
    ASSERT_GT(box->timer, 0.0f);
    EXPECT_TRUE(box->timerView->GetGameObject().ActiveSelf());
    EXPECT_NE(box->timerView->text, "OPEN!");
    EXPECT_FALSE(box->effect->ActiveSelf());
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        ASSERT_FLOAT_EQ(box->GetTransform().Position().y, box->defaultPositionY);
    }
}

TEST(BoxTimerTextTest, HoursMinutesAndSecondsInTwoDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 3725.4 = 1 * 3600 + 2 * 60 + 5.4. Fractions are dropped, not rounded, so 59.99 still reads
    // 59, and hours grow past two digits when they must.
    const Case cases[] = {{3725.4f, "01:02:05"},
                          {0.0f, "00:00:00"},
                          {59.99f, "00:00:59"},
                          {2600.0f, "00:43:20"},
                          {360000.0f, "100:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Box::TimerText(c.seconds), c.text) << c.seconds;
    }
}

TEST(BoxPrizeTest, ThirtyThirtySplitsTheDrawAndAllOwnedMeansCoins) {
    const BoxesManager::BoxReward table{30, 30, 10, 20};
    const std::vector<int> balls{3, 5};
    const std::vector<int> characters{7};
    struct Case {
        int r;
        BoxesManager::EnPrize kind;
    };
    const Case cases[] = {{0, BoxesManager::EnPrize::BALL},       {29, BoxesManager::EnPrize::BALL},
                          {30, BoxesManager::EnPrize::CHARACTER}, {59, BoxesManager::EnPrize::CHARACTER},
                          {60, BoxesManager::EnPrize::MONEY},     {99, BoxesManager::EnPrize::MONEY}};
    for (const Case& c : cases) {
        EXPECT_EQ(BoxesManager::DrawPrize(table, balls, characters, c.r, 1).kind, c.kind) << c.r;
    }
    // Draw 10 falls in the ball share and the last argument picks the position in the list: entry
    // 1 of {3, 5} is 5.
    EXPECT_EQ(BoxesManager::DrawPrize(table, balls, characters, 10, 1).index, 5);
    for (int r = 0; r < 100; ++r) {
        EXPECT_EQ(BoxesManager::DrawPrize(table, {}, {}, r, 0).kind, BoxesManager::EnPrize::MONEY) << r;
    }
    // Balls all owned: the character share stays where it was, the ball share goes to coins.
    EXPECT_EQ(BoxesManager::DrawPrize(table, {}, characters, 10, 0).kind, BoxesManager::EnPrize::CHARACTER);
    // Draw 40 gives a character while balls are left and coins here; draw 10 turns from a ball
    // into a character.
    EXPECT_EQ(BoxesManager::DrawPrize(table, {}, characters, 40, 0).kind, BoxesManager::EnPrize::MONEY);
}

TEST_F(BoxTest, WithEverythingOwnedAnOpenedBoxGivesCoins) {
    OwnEveryItem();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Boxes()->DrawPrize(i % 2 == 0).kind, BoxesManager::EnPrize::MONEY);
    }
}

TEST_F(BoxTest, ThreeFullSlotsWriteNothingOnAWonLevel) {
    for (int i = 0; i < 3; ++i) {
        Boxes()->AddBox();
    }
    EXPECT_FALSE(Boxes()->CanAddBox());
    Frames(5);
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& key : store->Keys()) {
        before.emplace_back(key,
                            store->GetString(key).value_or(std::to_string(store->GetFloat(key).value_or(0))));
    }
    // No frame runs between the two snapshots, so a difference can come only from the AddBox call.
    // The clock moves on so that a time written again would differ from the old one.
    clock->AdvanceSeconds(30);
    Boxes()->AddBox();
    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& key : store->Keys()) {
        after.emplace_back(key,
                           store->GetString(key).value_or(std::to_string(store->GetFloat(key).value_or(0))));
    }
    EXPECT_EQ(after, before);
}

TEST_F(BoxTest, AFreeBoxOpensPaysAndEmptiesItsSlot) {
    Boxes()->AddBox();
    Frames(40);
    Box* box = Slot(0);
    clock->AdvanceSeconds(Boxes()->cooldownSeconds);
    Frames(1);
    ASSERT_EQ(box->timer, 0.0f);
    box->Tap();
    EXPECT_EQ(Boxes()->CurrentBox(), box);
    Frames(200);
    EXPECT_FALSE(box->IsSpawn());
    EXPECT_NE(box->spawnedRewardObject.Get(), nullptr);
    EXPECT_TRUE(SaveManager::GetKey("IconNew", false));
}

// The clock put back a day while the game runs: the box shows one cooldown at most and counts down
// from there, and the store agrees, so a restart does not lock it longer either.
TEST_F(BoxTest, AClockPutBackWhileRunningLocksTheBoxOneCooldownAtMost) {
    Boxes()->cooldownSeconds = 600;
    Boxes()->AddBox();
    Frames(40);
    clock->AdvanceSeconds(300);
    Frames(1);
    Box* box = Slot(0);
    EXPECT_NEAR(box->timer, 300.0f, 1.0f);
    clock->AdvanceSeconds(-86400);
    Frames(1);
    EXPECT_NEAR(box->timer, 600.0f, 1.0f);
    clock->AdvanceSeconds(200);
    Frames(1);
    EXPECT_NEAR(box->timer, 400.0f, 1.0f);
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_NEAR(box->timer, 400.0f, 1.0f);
    EXPECT_EQ(Events("boxTimeCapped").size(), 1u);
}

// A coin prize is stored the moment the box opens, while the top bar's counter keeps showing the old
// balance until the coins fly in after the collect tap, as they always have.
TEST_F(BoxTest, ACoinPrizeIsStoredAtTheOpeningAndCountedUpOnlyWhenTheCoinsFlyIn) {
    OwnEveryItem();
    Boxes()->AddBox();
    Frames(40);
    clock->AdvanceSeconds(Boxes()->cooldownSeconds);
    Frames(1);
    MoneyManager* money = MoneyManager::Find();
    const engine::Text* counter = world.FindObjectOfType<UpBarManager>()->textCountMoney.Get();
    ASSERT_NE(counter, nullptr);
    const int before = money->Money();
    Slot(0)->Tap();
    Frames(200);
    const int stored = SaveManager::GetKey(SaveKeys::kMoney, 0);
    EXPECT_GT(stored, before);
    EXPECT_FALSE(SaveManager::GetKey(Slot(0)->KeyHeld(), true));
    EXPECT_EQ(counter->text, std::to_string(before));
    const auto opened = Events("boxOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["prize"], "coins");
    EXPECT_EQ(opened[0]["coins"], stored - before);
    EXPECT_EQ(opened[0]["how"], "free");
    Boxes()->getBoxRewardScreen->GetComponent<BoxRewardScreen>()->ButtonGet();
    Frames(30);
    EXPECT_EQ(counter->text, std::to_string(before));
    Frames(120);
    EXPECT_EQ(counter->text, std::to_string(stored));
    EXPECT_EQ(money->Money(), stored);
}

// The prize screen names what came out of the box; a coins prize shows the coins it stores.
TEST_F(BoxTest, ThePrizeScreenSaysWhatThePrizeIs) {
    OwnEveryItem();
    Boxes()->AddBox();
    Frames(40);
    clock->AdvanceSeconds(Boxes()->cooldownSeconds);
    Frames(1);
    Box* box = Slot(0);
    const int before = MoneyManager::Find()->Money();
    box->Tap();
    Frames(200);
    ASSERT_TRUE(box->SpawnedIsMoney());
    const int coins = box->PrizeCoins();
    EXPECT_GE(coins, Boxes()->rewardFree.minGetCountMoney);
    EXPECT_LT(coins, Boxes()->rewardFree.maxGetCountMoney);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), before + coins)
        << "the coins shown are the coins stored";
    ASSERT_TRUE(Boxes()->getBoxRewardScreen->ActiveSelf());
    const auto* screen = Boxes()->getBoxRewardScreen->GetComponent<BoxRewardScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->prizeView->text, "+" + std::to_string(coins) + " COINS");
}

// A time stored in a culture's own text (from an older build, or a changed locale).
class UnreadableTimeTest : public BoxTest {
protected:
    void BeforeBoxes() override {
        store->SetInt("TBBox0", 1);
        store->SetFloat("TBBox0Timer", 600.0f);
        // One hour before noon. Read as a time, it would take 3600 s from a timer of 600 and open
        // the box at once.
        store->SetString("TBBox0LastTime", "24.12.2026 11:00:00");
    }
};

TEST_F(UnreadableTimeTest, CountsAsNoTimePassedAndIsReplacedByTheUtcUnlockTime) {
    Frames(40);
    Box* box = Slot(0);
    ASSERT_TRUE(box->GetGameObject().ActiveSelf());
    EXPECT_NEAR(box->timer, 600.0f, 1.0f) << "neither open at once nor locked for ever";
    EXPECT_EQ(Events("box-time-unreadable").size(), 1u);
    EXPECT_FALSE(store->Has("TBBox0LastTime"));
    EXPECT_FALSE(store->Has("TBBox0Timer"));
    world.SetApplicationPaused(true);
    clock->AdvanceSeconds(100);
    world.SetApplicationPaused(false);
    EXPECT_NEAR(box->timer, 500.0f, 1.0f);
    EXPECT_EQ(Events("box-time-unreadable").size(), 1u);
}

// Times an older save stored (a float timer and the local time it was saved at) and times this game
// stores (the UTC unlock moment), against a clock put forward or back: the box is never locked
// longer than its cooldown, and a time far ahead is capped (and logged).
class StoredBoxTimeTest : public BoxTest, public ::testing::WithParamInterface<int> {
protected:
    struct Case {
        const char* name;
        std::optional<float> legacyTimer;
        std::optional<std::string> legacyTime;
        std::optional<int64_t> unlockIn;  // seconds from noon
        float expected;                   // seconds left at noon, cooldown 600
        bool capped;
        const char* unlockText = nullptr;  // stored as it is
    };
    static const std::vector<Case>& Cases() {
        static const std::vector<Case> cases{
            {"older save, five minutes on", 450.0f, "2026-12-24 11:55:00", std::nullopt, 150.0f, false},
            {"older save, clock put back a day", 450.0f, "2026-12-25 12:00:00", std::nullopt, 450.0f, false},
            {"older save, timer past the cooldown", 50000.0f, "2026-12-24 12:00:00", std::nullopt, 600.0f,
             false},
            {"older save, run out long ago", 450.0f, "2026-12-20 12:00:00", std::nullopt, 0.0f, false},
            {"unlock in five minutes", std::nullopt, std::nullopt, 300, 300.0f, false},
            {"clock put forward past it", std::nullopt, std::nullopt, -5, 0.0f, false},
            {"unlock years ahead", std::nullopt, std::nullopt, 60LL * 60 * 24 * 365 * 3, 600.0f, true},
            {"unlock at the top of 64 bits", std::nullopt, std::nullopt, std::nullopt, 600.0f, true,
             "9223372036854775807"},
            {"unlock at the bottom of 64 bits", std::nullopt, std::nullopt, std::nullopt, 0.0f, false,
             "-9223372036854775808"},
            {"unlock time past 64 bits", std::nullopt, std::nullopt, std::nullopt, 600.0f, false,
             "99999999999999999999"},
        };
        return cases;
    }
    void BeforeBoxes() override {
        const Case& c = Cases()[static_cast<size_t>(GetParam())];
        store->SetInt("TBBox0", 1);
        if (c.legacyTimer) {
            store->SetFloat("TBBox0Timer", *c.legacyTimer);
        }
        if (c.legacyTime) {
            store->SetString("TBBox0LastTime", *c.legacyTime);
        }
        if (c.unlockIn) {
            store->SetString("TBBox0UnlockAt", std::to_string(clock->UtcSeconds() + *c.unlockIn));
        }
        if (c.unlockText) {
            store->SetString("TBBox0UnlockAt", c.unlockText);
        }
    }
};

TEST_P(StoredBoxTimeTest, NeverLocksLongerThanTheCooldown) {
    const Case& c = Cases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Boxes()->cooldownSeconds, 600);
    Frames(2);
    Box* box = Slot(0);
    EXPECT_NEAR(box->timer, c.expected, 1.0f);
    EXPECT_EQ(Events("boxTimeCapped").size(), c.capped ? 1u : 0u);
    if (c.expected > 0.0f) {
        // Whatever was read, what is stored now counts down from the same moment.
        const int64_t at = std::stoll(store->GetString("TBBox0UnlockAt").value_or("0"));
        EXPECT_NEAR(static_cast<double>(at - clock->UtcSeconds()), c.expected, 1.0);
    }
    clock->AdvanceSeconds(60);
    Frames(1);
    EXPECT_NEAR(box->timer, std::max(0.0f, c.expected - 60.0f), 1.0f) << "counts down in real time";
}

INSTANTIATE_TEST_SUITE_P(Times, StoredBoxTimeTest, ::testing::Range(0, 10));

}  // namespace
