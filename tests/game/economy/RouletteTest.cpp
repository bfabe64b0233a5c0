/*
 * Tests the roulette's rules without the game scene: which sector an angle pays, how a spin moves
 * the wheel, and when the button spins, shows a video or refuses. The fixture builds a small world
 * with a money manager, a local ad network, the availability poll and a bare roulette window.
 * Tests press ButtonSpin and tick the world, watching the started and refused counters, the
 * overlay and the remaining video spins. A video spin needs the poll to report a video first, and
 * then the video watched to its end.
 */
#include "game/economy/Roulette.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CheckAds.h"
#include "game/economy/CheckAdsController.h"
#include "game/economy/MoneyAnimation.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// 50 and 25 each appear twice, so a payout alone does not identify the sector; the angle test
// checks the index as well.
const std::vector<int> kPrizes{50, 100, 25, 200, 50, 150, 25, 500};

// A roulette of eight coin sectors beside the money manager (whose additional coins credit
// without icons), with the local ad network filling every load, the availability poll and
// analytics written to a folder of the test's own.
class RouletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs side by side from sharing an events file, and
        // TearDown removes the folder again.
        folder = std::filesystem::temp_directory_path() /
                 ("towerball-roulette-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // A fixed seed makes the draws the same on each run.
        world.random.SetSeed(77);
        world.services.Set(engine::SaveStore::OpenInMemory());
        world.services.Set(std::make_unique<engine::AnalyticsService>(folder));
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        engine::AdNetworkSettings settings;
        settings.rewardedSeconds = 1.0f;
        // Equal bounds leave no spread in the loading time: a video takes 0.1 s to load.
        settings.loadSecondsMin = settings.loadSecondsMax = 0.1f;
        network = engine::AdNetwork::Install(world, settings, engine::AdFillMode::ALWAYS, 5);

        world.BeginBatch();
        world.CreateObject("Analytics")->AddComponent<Tolvar::Analytics>();
        world.CreateObject("Ads")->AddComponent<AdsManager>()->useRewardBasedVideo = true;
        world.CreateObject("CheckAdsController")->AddComponent<CheckAdsController>();
        engine::GameObject* money = world.CreateObject("Money");
        money->AddComponent<engine::RectTransform>();
        MoneyManager* manager = money->AddComponent<MoneyManager>();
        manager->moneyAnimation.Reset(money->AddComponent<MoneyAnimation>());
        additional = money->AddComponent<MoneyAnimation>();
        // With no icons there is no burst to wait for, so the prize is credited within the 0.1 s
        // that the angle test allows.
        additional->countSpawnedIcons = 0;
        manager->moneyAnimationAdditional.Reset(additional);

        engine::GameObject* window = world.CreateObject("Roulette");
        window->AddComponent<engine::RectTransform>();
        checkAds = window->AddComponent<CheckAds>();
        roulette = window->AddComponent<RouletteUI>();
        for (int coins : kPrizes) {
            RewardGiftScreen sector;
            sector.reward = coins;
            roulette->sections.push_back(sector);
        }
        // The references are filled in before the batch ends and the first tick runs, so the
        // components never start half wired.
        roulette->circle.Reset(&world.CreateObject("Wheel", window)->GetTransform());
        engine::GameObject* button = world.CreateObject("ButtonSpin", window);
        button->AddComponent<engine::RectTransform>();
        roulette->buttonSpin.Reset(button->AddComponent<engine::Button>());
        world.EndBatch();
        roulette->StartRotate().Subscribe([this] { ++started; });
        roulette->SpinNotAvailable().Subscribe([this] { ++refused; });
        world.Tick(kFrame);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            world.Tick(kFrame);
        }
    }
    // Ticks until the availability poll has told the roulette that a video is ready.
    void WaitForVideo() {
        // The cap of 600 ticks (10 s) ends the wait if no video comes. A failed ASSERT in a helper
        // leaves the helper, not the test that called it.
        for (int i = 0; i < 600 && !checkAds->IsAvailable(); ++i) {
            world.Tick(kFrame);
        }
        ASSERT_TRUE(checkAds->IsAvailable());
    }
    // The video of a video spin, watched to its end and closed.
    void WatchVideo() {
        // Outlasts the one-second video set in SetUp, so closing it earns the reward; the 0.2 s
        // afterwards let the spin begin.
        Seconds(1.2);
        network->Overlay().RequestClose();
        Seconds(0.2);
    }
    int Balance() const { return MoneyManager::Find()->Money(); }
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> names;
        std::ifstream in(folder / std::string(engine::AnalyticsService::kEventsFileName));
        // The events file holds one JSON object per line. An object without "event" gives an empty
        // name, and a file that is not there gives an empty list.
        for (std::string line; std::getline(in, line);) {
            names.push_back(nlohmann::json::parse(line).value("event", ""));
        }
        return names;
    }

    std::filesystem::path folder;
    engine::World world;
    engine::AdNetwork* network = nullptr;
    MoneyAnimation* additional = nullptr;
    CheckAds* checkAds = nullptr;
    RouletteUI* roulette = nullptr;
    int started = 0;
    int refused = 0;
};

TEST_F(RouletteTest, TheWheelsAnglePaysTheSectorItLiesIn) {
    struct Case {
        int draw;
        int sector;
    };
    // Sectors are 45 degrees wide and own their lower border: 45 / 45 is sector 1 and 315 / 45 is
    // sector 7, while 100 / 45 is 2.2 and falls in sector 2.
    for (const Case& c : {Case{30, 0}, Case{100, 2}, Case{359, 7}, Case{0, 0}, Case{45, 1}, Case{315, 7}}) {
        // As a spin leaves it: the draw plus five full turns.
        roulette->circle->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(c.draw + 1800)});
        EXPECT_EQ(roulette->GetIndexSection(), c.sector) << "draw " << c.draw;
        const int before = Balance();
        // Pays for the angle set above, with no spin. Prizes add up from case to case, so the
        // difference is checked, not the balance.
        roulette->GetReward();
        Seconds(0.1);
        EXPECT_EQ(Balance() - before, kPrizes[static_cast<size_t>(c.sector)]) << "draw " << c.draw;
    }
}

TEST_F(RouletteTest, ASpinTurnsTheWheelFiveLapsAndUnderOneMoreInTwoSeconds) {
    // From rest, the turn is the whole spin: unwrap it frame by frame.
    for (int spin = 0; spin < 3; ++spin) {
        roulette->circle->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        roulette->isFreeSpin = true;
        double previous = 0.0;
        double turned = 0.0;
        bool finished = false;
        // The listener of the round before holds references to locals of that round, which are
        // gone; it must be dropped before the wheel turns again.
        roulette->FinishRotate().Clear();
        roulette->FinishRotate().Subscribe([&] { finished = true; });
        roulette->Spin();
        int frames = 0;
        while (!finished && frames < 600) {
            world.Tick(kFrame);
            ++frames;
            const double angle = roulette->WheelAngle();
            double step = angle - previous;
            // Brings the step into the range from -180 to 180, as the angle starts over at 360.
            // From 350 to 10 the raw step is -340; floor(-160 / 360) is -1, which gives +20. This
            // holds while the wheel moves less than half a turn per frame.
            step -= 360.0 * std::floor((step + 180.0) / 360.0);
            turned += step;
            previous = angle;
        }
        ASSERT_TRUE(finished);
        EXPECT_NEAR(frames * kFrame, 2.0, 2.5 * kFrame);
        EXPECT_GE(turned, 1800.0 - 1e-3);
        // Five laps plus the highest draw: 1800 + 359.
        EXPECT_LE(turned, 2159.0 + 1e-3);
        EXPECT_NEAR(std::fmod(turned, 1.0), 0.0, 1e-2);  // a whole number of degrees
    }
}

TEST_F(RouletteTest, AfterTheFreeSpinAndTwoVideoSpinsTheButtonFadesAndRefuses) {
    const auto* group = roulette->buttonSpinGroup.Get();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    roulette->ButtonSpin();
    // A little longer than the two-second spin, so the next tap does not fall into it.
    Seconds(2.1);
    for (int video = 0; video < 2; ++video) {
        WaitForVideo();
        roulette->ButtonSpin();
        WatchVideo();
        Seconds(2.1);
    }
    // One free spin and two for videos. The analytics count below is 2, as the free spin is not
    // reported as "RouletteForAds".
    EXPECT_EQ(started, 3);
    EXPECT_EQ(roulette->currentCountSpinForAds, 0);
    EXPECT_FALSE(roulette->CanSpin());
    EXPECT_FLOAT_EQ(group->alpha, RouletteUI::kExhaustedAlpha);
    const std::vector<std::string> events = AnalyticsEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "RouletteForAds"), 2);

    // With a video ready, the refusals can come from nothing but the used-up spins.
    WaitForVideo();
    roulette->ButtonSpin();
    roulette->ButtonSpin();
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(network->Overlay().IsShowing());
    EXPECT_EQ(started, 3);
}

TEST_F(RouletteTest, ATapDuringASpinChangesNothing) {
    roulette->ButtonSpin();
    Seconds(0.5);
    // A video has to be ready while the wheel still turns; otherwise the tap would fail for want
    // of a video and say nothing about the spin.
    WaitForVideo();
    roulette->ButtonSpin();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(network->Overlay().IsShowing());
    EXPECT_EQ(roulette->currentCountSpinForAds, 2);
    // The close button waits for the spin's end.
    EXPECT_TRUE(roulette->banButtonSpin);
}

TEST_F(RouletteTest, AVideoSpinWithNoVideoOrAVideoLeftEarlyDoesNotSpin) {
    roulette->ButtonSpin();
    Seconds(2.1);
    WaitForVideo();
    // The button's look says no video (as the poll would after one went).
    checkAds->UpdateState(false);
    roulette->ButtonSpin();
    EXPECT_FALSE(network->Overlay().IsShowing());
    checkAds->UpdateState(true);
    roulette->ButtonSpin();
    ASSERT_TRUE(network->Overlay().IsShowing());
    // Less than a third of the one-second video, so closing it now earns nothing. The 2.5 s that
    // follow would be enough for a whole spin to show up.
    Seconds(0.3);
    network->Overlay().RequestClose();
    Seconds(2.5);
    EXPECT_EQ(started, 1);
    // Neither the missing nor the abandoned video has used up one of the two video spins.
    EXPECT_EQ(roulette->currentCountSpinForAds, 2);
}

}  // namespace
