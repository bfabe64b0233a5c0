#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "game/economy/RouletteUI.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

struct Launch {
    const char* name;
    bool firstPlay;                // nothing stored yet
    std::optional<int> storedDay;  // "NumberDayReward" before the launch
    engine::LocalDate today;
    bool roulette;                      // the roulette opens
    std::optional<int> storedDayAfter;  // "NumberDayReward" after its free spin (none: unwritten)
};

// One launch of the game scene on a set local date, after what the store says of the former ones.
class StartRewardLaunch : public GameSceneFixture, public ::testing::WithParamInterface<Launch> {
protected:
    // Runs ahead of the scene load, so the scene's components find the set date and the stored
    // keys when they start.
    void BeforeSceneLoad() override {
        const Launch& launch = GetParam();
        auto clock = std::make_unique<engine::Clock>();
        clock->SetToday(launch.today);
        world.services.Set(std::move(clock));
        if (!launch.firstPlay) {
            // A missing key marks the first launch, so it is left out there rather than written
            // with another value.
            store->SetInt("TBFirstPlay", 0);
        }
        if (launch.storedDay) {
            store->SetInt("TBNumberDayReward", *launch.storedDay);
        }
    }
};

TEST_P(StartRewardLaunch, OpensTheRouletteOncePerDayNumberButNeverOnTheFirstLaunch) {
    const Launch& launch = GetParam();
    Frames(30);
    const engine::GameObject* top = UIManager::Find()->TopWindow();
    EXPECT_EQ(top && top->name == "RouletteWindow", launch.roulette);
    EXPECT_EQ(store->GetInt("TBFirstPlay"), 0);
    if (launch.roulette) {
        // Not taken until the free spin is: a quit before it brings the roulette back.
        EXPECT_EQ(store->GetInt("TBNumberDayReward"), launch.storedDay);
        top->GetComponent<RouletteUI>()->ButtonSpin();
        Frames(2);
    }
    EXPECT_EQ(store->Has("TBNumberDayReward"), launch.storedDayAfter.has_value());
    if (launch.storedDayAfter) {
        EXPECT_EQ(store->GetInt("TBNumberDayReward"), launch.storedDayAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StartRewardLaunch,
    ::testing::Values(Launch{"First", true, std::nullopt, {2024, 12, 31}, false, std::nullopt},
                      Launch{
                          "SecondOnNewYearsEveOfALeapYear", false, std::nullopt, {2024, 12, 31}, true, 366},
                      Launch{"AgainTheSameDay", false, 366, {2024, 12, 31}, false, 366},
                      Launch{"TheNextDay", false, 366, {2025, 1, 1}, true, 1},
                      // 1 June 2024 and 2 June 2025 are both day 153.
                      Launch{"AYearLaterOnTheSameDayNumber", false, 153, {2025, 6, 2}, false, 153}),
    [](const ::testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

}  // namespace
