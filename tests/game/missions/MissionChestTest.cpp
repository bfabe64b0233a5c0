/*
 * Exercises the mission chest and the strip of points that leads up to it, first as a plain share
 * calculation, then in a small hand-built world. ChestWorld fills the save store before it creates
 * the missions manager, so the manager starts from the stored count, and then wires a chest and a
 * five-point strip under one screen. A claim goes through the mission itself. From there the tests
 * advance world time and read the result back from saved keys, money, canvas groups and point
 * sprites, so what they check is the whole chain from claim to chest to strip.
 */
#include "game/missions/MissionChestAnimation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/missions/MissionProgressViewManager.h"
#include "game/missions/MissionProgressViewUI.h"
#include "game/shop/ShopManager.h"
#include "tests/game/missions/MissionTestWorld.h"

using MissionSystem::MissionChestAnimation;
using MissionSystem::MissionProgressViewManager;
using MissionSystem::MissionProgressViewUI;
using MissionSystem::MissionsManager;
using Prize = MissionChestAnimation::EnPrize;

namespace {

// The shares are laid end to end over the draw: ball first, then character, and coins take
// whatever is left. Upper bounds are exclusive. With shares of 25 and 25, a draw of 49 is past the
// ball's 25 but below 50, so it gives a character, while 50 gives coins. A share of 0 removes that
// prize, which is why a draw of 0 with both shares at 0 already pays coins.
TEST(MissionChestAnimation, TheDrawSplitsIntoBallCharacterAndCoins) {
    struct Case {
        int r;
        int ballShare;
        int characterShare;
        Prize prize;
    };
    const std::vector<Case> cases{
        // Every ball owned: the character takes the first quarter, coins the rest.
        {0, 0, 25, Prize::CHARACTER},   {24, 0, 25, Prize::CHARACTER},  {25, 0, 25, Prize::COINS},
        {99, 0, 25, Prize::COINS},      {0, 25, 25, Prize::BALL},       {24, 25, 25, Prize::BALL},
        {25, 25, 25, Prize::CHARACTER}, {49, 25, 25, Prize::CHARACTER}, {50, 25, 25, Prize::COINS},
        {0, 0, 0, Prize::COINS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(MissionChestAnimation::PrizeFor(c.r, c.ballShare, c.characterShare), c.prize);
    }
}

// A shop of three balls (all owned) and four characters (the first everyone's), a strip of five
// points and the chest, under a missions manager with four claims counted.
struct ChestWorld : missiontest::MissionWorld {
    // The order matters here: shop, then saved keys, then the manager, then the screen. The keys
    // have to be stored before the manager is created, because it takes its starting count from
    // them.
    ChestWorld() {
        world.BeginBatch();
        shop = world.CreateObject("Shop")->AddComponent<ShopManager>();
        shop->ballData.savePrefix = "Ball";
        shop->characterData.savePrefix = "Character";
        for (int i = 0; i < 3; ++i) {
            auto ball = std::make_shared<BallItem>();
            ball->icon = "sprites/Ball" + std::to_string(i) + ".png";
            shop->ballData.items.emplace_back("Shop/Ball" + std::to_string(i), ball);
        }
        for (int i = 0; i < 4; ++i) {
            auto character = std::make_shared<CharacterItem>();
            character->icon = "sprites/Character" + std::to_string(i) + ".png";
            shop->characterData.items.emplace_back("Shop/Character" + std::to_string(i), character);
        }
        world.EndBatch();
        // Starts at 1 because item 0 needs no key to count as owned. The test of sixty draws
        // relies on this: it expects no ball prize although Ball 0 has nothing stored.
        for (int i = 1; i < 3; ++i) {
            SaveManager::SetKey(ShopManager::KeyOwned("Ball", i), true);
        }
        // One short of the five that call for a chest, so a single Claim() is enough to start it.
        // It is also the highest stored count that the manager reads back unchanged.
        SaveManager::SetKey(SaveKeys::kCountCompleteMissions, 4);
        missions = Manager(missiontest::Definitions(10));

        world.BeginBatch();
        engine::GameObject* screen = world.CreateObject("Screen");
        screen->AddComponent<engine::RectTransform>();
        background = Group("Background", screen);
        reward = Group("Reward", screen);
        finishLine = Group("FinishLine", screen);
        engine::GameObject* chestObject = world.CreateObject("Chest", screen);
        // This resting place is repeated in the fifth-claim test, which expects the chest to end
        // exactly here. Change both together.
        chestObject->AddComponent<engine::RectTransform>()->anchoredPosition = {360.0f, 330.0f};
        chest = chestObject->AddComponent<MissionChestAnimation>();
        chest->background.Reset(background);
        chest->rewardBackground.Reset(reward);
        chest->finishLine.Reset(finishLine);
        chest->iconReward.Reset(
            world.CreateObject("Icon", &reward->GetGameObject())->AddComponent<engine::Image>());
        chest->rewardSpawnOffset = {0.0f, 300.0f};
        strip = world.CreateObject("Strip", screen)->AddComponent<MissionProgressViewManager>();
        strip->chestAnimation.Reset(chest);
        // Five points, one for each claim the chest needs; a strip of another length would leave
        // the chest shut. The sprite names "on" and "off" are plain markers that PointsShown()
        // compares against.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* point = world.CreateObject("Point" + std::to_string(i), screen);
            auto* view = point->AddComponent<MissionProgressViewUI>();
            view->indexView.Reset(point->AddComponent<engine::Text>());
            view->background.Reset(point->AddComponent<engine::Image>());
            view->iconBackgroundOn = "on";
            view->iconBackgroundOff = "off";
            strip->points.emplace_back(view);
        }
        world.EndBatch();
        world.Tick(1.0 / 60.0);
    }

    // The points the strip shows reached.
    int PointsShown() const {
        // Counts by sprite name, so it depends on the constructor's "on". The cast holds because
        // the constructor puts nothing but MissionProgressViewUI components into the strip.
        int on = 0;
        for (const auto& point : strip->points) {
            on += static_cast<MissionProgressViewUI*>(point.Get())->background->sprite == "on" ? 1 : 0;
        }
        return on;
    }

    // The starting alphas are the resting state: the finish line visible, the other groups hidden,
    // and no group blocking input. The fifth-claim test checks that the finish line and the
    // background come back to these values.
    engine::CanvasGroup* Group(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* object = world.CreateObject(name, parent);
        object->AddComponent<engine::RectTransform>();
        auto* group = object->AddComponent<engine::CanvasGroup>();
        group->alpha = name == "FinishLine" ? 1.0f : 0.0f;
        group->blocksRaycasts = false;
        return group;
    }

    // Fills slot 0 up to its target first, since a claim below the target is refused. The slot is
    // looked up on every call because a claim puts a new mission into it.
    void Claim() {
        MissionSystem::Mission& mission = *missions->Missions()[0];
        mission.SetCurrentValue(mission.GetTargetValue());
        mission.GetReward(std::nullopt);
    }

    // The constructor sets all of these, and they point at components attached to objects of the
    // world, so they are of use only while that world lives.
    ShopManager* shop = nullptr;
    MissionsManager* missions = nullptr;
    engine::CanvasGroup* background = nullptr;
    engine::CanvasGroup* reward = nullptr;
    engine::CanvasGroup* finishLine = nullptr;
    MissionChestAnimation* chest = nullptr;
    MissionProgressViewManager* strip = nullptr;
};

// DecideReward stores the ownership of what it picks as it decides, so a character cannot come up
// again. Three characters are open to win, which leaves 60 - 3 = 57 draws for coins. The test
// needs all three to turn up within the sixty draws.
TEST(MissionChestAnimation, WithEveryBallOwnedTheChestGivesCharactersNotYetWonOrCoins) {
    ChestWorld scene;
    std::set<std::string> won;
    int coins = 0;
    for (int i = 0; i < 60; ++i) {
        const MissionChestAnimation::Prize prize = scene.chest->DecideReward(*scene.strip);
        if (prize.kind != Prize::COINS) {
            EXPECT_TRUE(won.insert(prize.sprite).second) << prize.sprite << " won twice";
        } else {
            ++coins;
        }
    }
    EXPECT_EQ(won, (std::set<std::string>{"sprites/Character1.png", "sprites/Character2.png",
                                          "sprites/Character3.png"}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(ShopManager::IsOwned("Character", i));
    }
    // Character 0 belongs to everyone without a stored key, so a key here would mean that the
    // chest had given it away as a prize.
    EXPECT_FALSE(SaveManager::HasKey(ShopManager::KeyOwned("Character", 0)));
    EXPECT_EQ(coins, 57);
}

// Both ends are inclusive. The range holds 500 values, so 20000 draws give about forty for each if
// they fall evenly, enough for 500 and 999 both to appear. The set is ordered, so its first and
// last elements are the lowest and highest draw.
TEST(MissionChestAnimation, CoinRewardsStayWithinTheirRange) {
    ChestWorld scene;
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        seen.insert(scene.strip->DrawRewardMoney());
    }
    EXPECT_EQ(*seen.begin(), 500);
    EXPECT_EQ(*seen.rbegin(), 999);
}

// The fifth claim takes the chest there and then: its coins are stored with the claim's and the
// count starts again at once, while the strip stays full until the chest is back in its place.
TEST(MissionChestAnimation, TheFifthClaimStoresTheChestAtOnceAndPlaysItBlockingInput) {
    ChestWorld scene;
    // With the balls owned already, owning the remaining characters leaves coins as the one
    // possible prize, so the chest's share can be measured as money.
    for (int i = 1; i < 4; ++i) {
        SaveManager::SetKey(ShopManager::KeyOwned("Character", i), true);
    }
    const int money = scene.money->Money();
    // Read before the claim, because afterwards slot 0 holds another mission with its own reward.
    const int missionCoins = scene.missions->Missions()[0]->Data().rewardCash.reward;
    scene.Claim();
    ASSERT_TRUE(scene.chest->IsPlaying());
    const int chestCoins = scene.money->Money() - money - missionCoins;
    EXPECT_GE(chestCoins, 500);
    EXPECT_LE(chestCoins, 999);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kMoney, 0), scene.money->Money());
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1), 0);
    struct Sample {
        double at;  // seconds since the claim
        bool blocked;
        int points;
    };
    // Select 1.5 s, open 1.05 s and a 2 s pause, then the way back, whose second 1 empties the strip.
    const std::vector<Sample> samples{{0.45, false, 5}, {0.55, true, 5}, {2.5, true, 5},  {4.5, true, 5},
                                      {4.6, false, 5},  {5.5, false, 5}, {5.6, false, 0}, {6.2, false, 0}};
    // Times are counted from the claim, so each step advances by the difference to the sample
    // before. Samples sit in pairs around a change: the way back starts at 1.5 + 1.05 + 2 = 4.55
    // s, between 4.5 and 4.6, and the strip empties one second later at 5.55 s, between 5.5 and
    // 5.6. The step of 1/200 s is fine enough to keep those pairs apart.
    double elapsed = 0.0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        scene.Seconds(s.at - elapsed, 1.0 / 200.0);
        elapsed = s.at;
        EXPECT_EQ(scene.background->blocksRaycasts, s.blocked);
        EXPECT_EQ(scene.PointsShown(), s.points);
        EXPECT_EQ(scene.missions->CountCompleteMissions(), 0);
    }
    EXPECT_FALSE(scene.chest->IsPlaying());
    // The displayed amount has caught up with the real one by the time the chest is done.
    EXPECT_EQ(scene.money->ShownMoney(), scene.money->Money());
    EXPECT_EQ(scene.Sounds(), (std::vector<std::string>{"finishMission", "open"}));
    const auto* rect = scene.chest->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(360.0f, 330.0f));
    EXPECT_NEAR(scene.chest->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(scene.finishLine->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(scene.background->alpha, 0.0f, 1e-4f);
}

// A claim made while the chest plays counts towards the next chest; the chest's end does not wipe it.
TEST(MissionChestAnimation, AClaimWhileTheChestPlaysIsKeptForTheNextChest) {
    ChestWorld scene;
    scene.Claim();
    ASSERT_TRUE(scene.chest->IsPlaying());
    scene.Seconds(1.0);
    scene.Claim();
    // The first claim's five were taken from the count at once, so this claim starts from 0 and
    // gives 1.
    EXPECT_EQ(scene.missions->CountCompleteMissions(), 1);
    EXPECT_EQ(scene.PointsShown(), 5) << "the chest is still showing";
    scene.Seconds(6.0);
    EXPECT_FALSE(scene.chest->IsPlaying());
    EXPECT_EQ(scene.missions->CountCompleteMissions(), 1);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1), 1);
    // Once the chest is back, the strip shows the current count instead of simply going blank.
    EXPECT_EQ(scene.PointsShown(), 1);
}

// Only a strip with one point per claim needed plays a chest: a second strip of four points shows
// no numbers and its chest stays shut through the claim that opens the real one, which opens once.
TEST(MissionProgressViewManager, AStripThatDoesNotMatchTheThresholdNeverOpensItsChest) {
    ChestWorld scene;
    scene.world.BeginBatch();
    auto* other = scene.world.CreateObject("OtherStrip")->AddComponent<MissionProgressViewManager>();
    auto* otherChest = scene.world.CreateObject("OtherChest")->AddComponent<MissionChestAnimation>();
    other->chestAnimation.Reset(otherChest);
    for (int i = 0; i < 4; ++i) {
        // These points get a number text but no background image. The strip has four of them
        // against a threshold of five, so it is expected to leave the texts empty.
        engine::GameObject* point = scene.world.CreateObject("P" + std::to_string(i));
        auto* view = point->AddComponent<MissionProgressViewUI>();
        view->indexView.Reset(point->AddComponent<engine::Text>());
        other->points.emplace_back(view);
    }
    scene.world.EndBatch();
    scene.world.Tick(1.0 / 60.0);
    EXPECT_EQ(static_cast<MissionProgressViewUI*>(other->points[0].Get())->indexView->text, "");
    EXPECT_EQ(static_cast<MissionProgressViewUI*>(scene.strip->points[4].Get())->indexView->text, "5");
    scene.Claim();
    EXPECT_TRUE(scene.chest->IsPlaying());
    EXPECT_FALSE(otherChest->IsPlaying());
    // Longer than the whole chest sequence, so a late start of the other chest would show up here.
    scene.Seconds(7.0);
    EXPECT_FALSE(otherChest->IsPlaying());
    // The trace covers the whole world, so a single event also rules out a second opening by
    // either chest.
    EXPECT_EQ(TraceEvents(scene.trace.str(), "chestOpened").size(), 1u);
}

}  // namespace
