#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxRewardScreen.h"
#include "game/boxes/BoxesManager.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/shop/ShopManager.h"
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
    // Every ball and character owned: a box can only give coins.
    static void OwnEveryItem() {
        ShopManager* shop = ShopManager::Find();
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
    EXPECT_FLOAT_EQ(box->timer, 2600.0f);
    EXPECT_EQ(Box::TimerText(box->timer), "00:43:20");
    EXPECT_EQ(box->timerView->text, "00:43:20");
}

TEST_F(BoxTest, ATimerThatRunsOutSaysTheBoxIsReadyInThatFrameAndTheBoxHops) {
    Boxes()->AddBox();
    Frames(40);
    Box* box = Slot(0);
    box->timer = 0.5f;
    int frames = 0;
    while (box->timer > 0.0f && frames++ < 120) {
        ASSERT_TRUE(box->timerView->GetGameObject().ActiveSelf());
        Frames(1);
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

// A locked box that is tapped and put back down goes on showing its time, without the hop.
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
    EXPECT_EQ(BoxesManager::DrawPrize(table, balls, characters, 10, 1).index, 5);
    for (int r = 0; r < 100; ++r) {
        EXPECT_EQ(BoxesManager::DrawPrize(table, {}, {}, r, 0).kind, BoxesManager::EnPrize::MONEY) << r;
    }
    // Balls all owned: the character share stays where it was, the ball share goes to coins.
    EXPECT_EQ(BoxesManager::DrawPrize(table, {}, characters, 10, 0).kind, BoxesManager::EnPrize::CHARACTER);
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
    box->timer = 0.0f;
    box->Tap();
    EXPECT_EQ(Boxes()->CurrentBox(), box);
    Frames(200);
    EXPECT_FALSE(box->IsSpawn());
    EXPECT_NE(box->spawnedRewardObject.Get(), nullptr);
    EXPECT_TRUE(SaveManager::GetKey("IconNew", false));
}

// The prize screen names what came out of the box; a coins prize shows the coins it pays.
TEST_F(BoxTest, ThePrizeScreenSaysWhatThePrizeIsAndPaysTheCoinsItShows) {
    OwnEveryItem();
    Boxes()->AddBox();
    Frames(40);
    Box* box = Slot(0);
    box->timer = 0.0f;
    const int before = MoneyManager::Instance()->Money();
    box->Tap();
    Frames(200);
    ASSERT_TRUE(box->SpawnedIsMoney());
    const int coins = box->PrizeCoins();
    EXPECT_GE(coins, Boxes()->rewardFree.minGetCountMoney);
    EXPECT_LT(coins, Boxes()->rewardFree.maxGetCountMoney);
    const auto* screen = Boxes()->getBoxRewardScreen->GetComponent<BoxRewardScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->prizeView->text, "+" + std::to_string(coins) + " COINS");
    ASSERT_TRUE(Boxes()->getBoxRewardScreen->ActiveSelf());
    screen->buttonGet->onClick.Raise();
    Frames(240);
    EXPECT_EQ(MoneyManager::Instance()->Money(), before + coins);
}

// A time stored in a culture's own text (from an older build, or a changed locale).
class UnreadableTimeTest : public BoxTest {
protected:
    void BeforeBoxes() override {
        store->SetInt("TBBox0", 1);
        store->SetFloat("TBBox0Timer", 600.0f);
        store->SetString("TBBox0LastTime", "24.12.2026 11:00:00");
    }
};

TEST_F(UnreadableTimeTest, CountsAsNoTimePassedAndIsWrittenReadableOnTheNextSave) {
    Frames(40);
    Box* box = Slot(0);
    ASSERT_TRUE(box->GetGameObject().ActiveSelf());
    EXPECT_NEAR(box->timer, 600.0f, 1.0f) << "neither open at once nor locked for ever";
    EXPECT_EQ(Events("box-time-unreadable").size(), 1u);
    world.SetApplicationPaused(true);
    EXPECT_EQ(store->GetString("TBBox0LastTime"), kNoon.ToText());
    clock->AdvanceSeconds(100);
    world.SetApplicationPaused(false);
    EXPECT_NEAR(box->timer, 500.0f, 1.0f);
    EXPECT_EQ(Events("box-time-unreadable").size(), 1u);
}

}  // namespace
