#include "game/services/RateManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/services/IosRateWindow.h"

namespace {

TEST(RateManager, ThePromptIsDueOnListedAndDivisibleLevelsUntilThePlayerHasRated) {
    struct Case {
        bool rated;
        int level;
        std::vector<int> specificLevels;
        int dividerLevel;
        bool due;
    };
    // A level is due if it is listed or divides evenly: 20 with divider 10 leaves no remainder and
    // is due, while 4 is neither listed nor a multiple of 10.
    const Case cases[] = {
        {false, 0, {}, 7, true},     // level 0 divides by anything
        {false, 0, {}, 1, true},     //
        {false, 3, {3}, 10, true},   // listed, whatever the divider says
        {false, 4, {3}, 10, false},  //
        {false, 20, {3}, 10, true},  //
        {true, 3, {3}, 10, false},   // rated once: never again
        {true, 0, {}, 5, false},     //
        {false, 6, {2}, 0, false},   // a zero divider counts for nothing (and divides nothing)
        {false, 2, {2}, 0, true},    //
        {false, 7, {}, -7, false},   //
    };
    for (const Case& c : cases) {
        // Each row gets its own world and store, so a rating saved by one row cannot silence the
        // next.
        engine::World world;
        world.services.Set(engine::SaveStore::OpenInMemory());
        RateManager* manager = world.CreateObject("Rate")->AddComponent<RateManager>();
        manager->specificLevels = c.specificLevels;
        manager->dividerLevel = c.dividerLevel;
        if (c.rated) {
            SaveManager::SetKey(SaveKeys::kRateUs, true);
        }
        EXPECT_EQ(manager->IsDue(c.level), c.due)
            << "level " << c.level << " divider " << c.dividerLevel << " rated " << c.rated;
    }
}

// The prompt opens only as a won level's after-level screen closes; one that fell due on a lost
// level waits, across further losses and a quit of the game, for the next win, and is dropped
// once the player rated. A quit is a new world and manager on the same save file.
TEST(RateManager, ItAsksAfterAWinAndCarriesAPromptDueOnALossToTheNextWin) {
    struct Step {
        bool won;
        bool due;  // whether the level's number calls for the prompt
        bool ratedBefore = false;
        bool asks = false;
        bool quitBefore = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"due on a win", {{true, true, false, true}, {true, false}}},
        {"due on a loss", {{false, true}, {true, false, false, true}, {true, false}}},
        {"waits across losses", {{false, true}, {false, false}, {false, true}, {true, false, false, true}}},
        {"nothing due", {{false, false}, {true, false}}},
        {"rated while waiting", {{false, true}, {true, false, true}}},
        {"waits across a quit",
         {{false, true}, {true, false, false, true, true}, {true, false, false, false, true}}},
        {"a quit after a loss with nothing due", {{false, false}, {true, false, false, false, true}}},
        {"rated, then quit while waiting", {{false, true}, {true, false, true, false, true}}},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("towerball-rate-" + std::to_string(::getpid()) + ".db");
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        std::unique_ptr<engine::World> world;
        RateManager* manager = nullptr;
        const auto start = [&] {
            world.reset();
            world = std::make_unique<engine::World>();
            world->services.Set(engine::SaveStore::Open(file));
            manager = world->CreateObject("Rate")->AddComponent<RateManager>();
            manager->androidRateWindow = engine::Handle(world->CreateObject("RateWindow"));
        };
        start();
        int index = 0;
        for (const Step& step : c.steps) {
            if (step.quitBefore) {
                start();
            }
            // No game manager: every check is on level 0, which any divider divides and which
            // no listed level names with only the listed levels counting.
            manager->dividerLevel = step.due ? 1 : 0;
            if (step.ratedBefore) {
                SaveManager::SetKey(SaveKeys::kRateUs, true);
            }
            EXPECT_EQ(RateManager::AfterLevel(step.won), step.asks) << c.name << ", step " << index;
            ++index;
        }
        world.reset();
    }
    std::filesystem::remove(file);
}

TEST(IosRateWindow, ItsRateButtonRecordsTheRatingSoThePromptIsNoLongerDue) {
    engine::World world;
    world.services.Set(engine::SaveStore::OpenInMemory());
    RateManager* manager = world.CreateObject("Rate")->AddComponent<RateManager>();
    // Every level divides by 1, so only the stored rating can turn the answer for level 4 from due
    // to not due.
    manager->dividerLevel = 1;
    IosRateWindow* window = world.CreateObject("IosRateWindow")->AddComponent<IosRateWindow>();
    ASSERT_TRUE(manager->IsDue(4));
    window->ButtonRate();
    EXPECT_TRUE(SaveManager::GetKey(SaveKeys::kRateUs, false));
    EXPECT_FALSE(manager->IsDue(4));
}

}  // namespace
