/*
 * Checks that vibration cues follow the saved switch, that the switch survives a restart and that
 * a tower's destruction triggers a cue only on the enemy side. The static cue methods act through
 * the world's services, so each test sets a save store or a haptics service before adding the
 * manager. The haptics service records what it is handed, and the tests read its count and last
 * cue.
 */
#include "game/services/VibrateManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <optional>

#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "tests/game/match/SidesTestWorld.h"

namespace {

using Cue = engine::Haptics::Cue;

// Turns a table entry into a call; any name other than "pop" and "peek" plays the nope cue.
void PlayCue(const std::string& cue) {
    if (cue == "pop") {
        VibrateManager::VibratePop();
    } else if (cue == "peek") {
        VibrateManager::VibratePeek();
    } else {
        VibrateManager::VibrateNope();
    }
}

TEST(VibrateManager, CuesReachTheDeviceOnlyWhileSwitchedOn) {
    struct Case {
        std::optional<int> stored;
        std::string cue;
        std::optional<Cue> handed;  // none: nothing reaches the device
    };
    // A cue is a pair of lists with one entry per pulse, so "nope" is three pulses and the others
    // are one.
    const std::vector<Case> cases{
        {std::nullopt, "pop", Cue{{50}, {70}}},  // a fresh install vibrates
        {1, "peek", Cue{{60}, {120}}},
        {1, "nope", Cue{{20, 20, 20}, {40, 40, 40}}},
        {0, "pop", std::nullopt},
        {2, "nope", std::nullopt},  // anything but 1 reads as off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue + " " + (c.stored ? std::to_string(*c.stored) : "absent"));
        engine::World world;
        world.services.Set(engine::SaveStore::OpenInMemory());
        auto* haptics = world.services.Set(std::make_unique<engine::Haptics>());
        if (c.stored) {
            // Written before the manager is created, because IsVibrate is expected to show the
            // stored value right away.
            SaveManager::SetKey(SaveKeys::kVibrate, *c.stored);
        }
        VibrateManager* manager = world.CreateObject("VibrateManager")->AddComponent<VibrateManager>();
        EXPECT_EQ(manager->IsVibrate, c.handed.has_value());
        PlayCue(c.cue);
        ASSERT_EQ(haptics->CueCount(), c.handed ? 1u : 0u);
        if (c.handed) {
            EXPECT_EQ(haptics->LastCue().timings, c.handed->timings);
            EXPECT_EQ(haptics->LastCue().amplitudes, c.handed->amplitudes);
        }
    }
}

TEST(VibrateManager, SwitchedOffStaysOffAfterARestart) {
    // The process id in the name keeps test runs at the same time from sharing a file, and the
    // removal clears what an aborted run may have left.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("towerball-vibrate-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    {
        // The inner scopes act as two launches: the first world and its store are gone before the
        // second opens the same file.
        engine::World world;
        world.services.Set(engine::SaveStore::Open(file));
        VibrateManager* manager = world.CreateObject("VibrateManager")->AddComponent<VibrateManager>();
        // The file is new, so vibration starts switched on and one change turns it off and stores
        // 0.
        manager->ChangeVibrate();
        EXPECT_FALSE(manager->IsVibrate);
        EXPECT_EQ(SaveManager::GetKey(SaveKeys::kVibrate, -1), 0);
    }
    {
        engine::World world;
        world.services.Set(engine::SaveStore::Open(file));
        VibrateManager* manager = world.CreateObject("VibrateManager")->AddComponent<VibrateManager>();
        EXPECT_FALSE(manager->IsVibrate);
        // While switched off, the cue stops before it looks for a device, so no service appears in
        // the world.
        VibrateManager::VibratePop();
        // With no haptics service a recording one is installed on the first cue that passes.
        EXPECT_EQ(world.services.Get<engine::Haptics>(), nullptr);
        manager->ChangeVibrate();
        EXPECT_EQ(SaveManager::GetKey(SaveKeys::kVibrate, -1), 1);
        VibrateManager::VibratePop();
        ASSERT_NE(world.services.Get<engine::Haptics>(), nullptr);
        EXPECT_EQ(world.services.Get<engine::Haptics>()->CueCount(), 1u);
    }
    std::filesystem::remove(file);
}

TEST(VibrateManager, OnlyACrushedEnemyTowerPops) {
    for (const EnPlayingSide side : {EnPlayingSide::ENEMY, EnPlayingSide::PLAYER}) {
        SCOPED_TRACE(SideName(side));
        sidestest::SidesWorld scene;
        auto* haptics = scene.world.services.Set(std::make_unique<engine::Haptics>());
        scene.world.CreateObject("VibrateManager")->AddComponent<VibrateManager>();
        scene.Side(side)->Spawn(
            {engine::ContentLibrary::Of(scene.world)->Load<engine::Prefab>("Towers/Tower3")});
        Tower* tower = scene.Side(side)->Towers.front().Get();
        // Tower3 takes three hits: two leave one block standing, and the third destroys the tower.
        tower->Damage();
        tower->Damage();
        EXPECT_EQ(haptics->CueCount(), 0u);  // knocking out a block is not enough
        tower->Damage();
        EXPECT_EQ(haptics->CueCount(), side == EnPlayingSide::ENEMY ? 1u : 0u);
    }
}

}  // namespace
