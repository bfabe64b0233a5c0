/*
 * Checks when the rating prompt is due and that rating through the iOS window ends it. Both cases
 * put an in-memory save store into the world first, because the rated flag travels through
 * SaveManager: the window writes it and RateManager::IsDue takes it into account.
 */
#include "game/services/RateManager.h"

#include <gtest/gtest.h>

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
