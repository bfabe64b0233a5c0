/*
 * Covers the rules of the missions manager without any screen: drawing missions into slots, adding
 * progress, claiming, counting towards the chest and restoring all of it from the save store. Most
 * tests build a MissionWorld, write saved keys if the case needs them, and only then create the
 * manager, since it reads the store as it is set up. Progress arrives through static calls by id,
 * while claims go through the mission object and come back as slot, count and reward events. The
 * order of those events and what is stored at each moment are part of what is checked.
 */
#include "game/missions/MissionsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "tests/game/missions/MissionTestWorld.h"

using MissionSystem::Mission;
using MissionSystem::MissionData;
using MissionSystem::MissionsManager;
using missiontest::Definition;
using missiontest::Definitions;
using missiontest::MissionWorld;

namespace {

// Returns copies of the ids in slot order, so a list taken before a claim can be compared with one
// taken after it, slot by slot.
std::vector<std::string> OpenIds(const MissionsManager& manager) {
    std::vector<std::string> ids;
    for (const auto& mission : manager.Missions()) {
        ids.push_back(mission->Data().id);
    }
    return ids;
}

// The process id in the name keeps test runs that overlap from sharing a file. A leftover with the
// same name is deleted, so the first world to open the path starts with an empty store.
std::filesystem::path TempStore(const std::string& name) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("towerball-" + name + "-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    return file;
}

// Several seeds are tried because one draw could be distinct by luck. A set of the ids drops
// repeats, so a size of 3 means three different missions. Each opened slot must be stored with its
// id and an explicit progress key, even though the progress is 0.
TEST(MissionsManager, AFirstRunDrawsDistinctMissionsIntoTheSlotsAtZero) {
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        SCOPED_TRACE(seed);
        MissionWorld scene({}, seed);
        // Progress left over from an earlier draw must not survive a fresh one.
        SaveManager::SetKey(SaveKeys::MissionValue("M4"), 3.0f);
        MissionsManager* manager = scene.Manager(Definitions(10));
        const std::vector<std::string> ids = OpenIds(*manager);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(SaveManager::GetKey(SaveKeys::Mission(slot), std::string()), ids[slot]);
            EXPECT_EQ(manager->Missions()[slot]->CurrentValue(), 0.0f);
            EXPECT_TRUE(SaveManager::HasKey(SaveKeys::MissionValue(ids[slot])));
        }
        // Three slots are numbered 0 to 2, so a key for slot 3 would mean that one too many was
        // drawn.
        EXPECT_FALSE(SaveManager::HasKey(SaveKeys::Mission(3)));
    }
}

// The manager lowers its own slot count to the number of definitions, so code that loops over
// countSameTimeMissions stays within Missions().
TEST(MissionsManager, FewerDefinitionsThanSlotsOpenFewerSlots) {
    MissionWorld scene;
    MissionsManager* manager = scene.Manager(Definitions(2));
    EXPECT_EQ(manager->countSameTimeMissions, 2);
    EXPECT_EQ(manager->Missions().size(), 2u);
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::Mission(2)));
}

TEST(MissionsManager, ProgressStopsAtTheTargetAndIgnoresIdsThatAreNotOpen) {
    MissionWorld scene;
    MissionsManager* manager = scene.Manager({Definition("Crush25Towers", 25.0f)}, 1);
    Mission& mission = *manager->Missions()[0];
    int refreshes = 0;
    mission.UpdateViewEvent().Subscribe([&refreshes] { ++refreshes; });
    // Sets the value without raising the view event, which is why the two AddLevel calls below
    // account for both refreshes.
    mission.SetCurrentValue(24.0f);
    MissionsManager::AddLevel("Crush25Towers", 1.0f);
    EXPECT_EQ(mission.CurrentValue(), 25.0f);
    EXPECT_TRUE(mission.CanPickUp());
    // Already at 25 of 25, so the value stays put, yet the view event is still raised. That makes
    // the second refresh.
    MissionsManager::AddLevel("Crush25Towers", 1.0f);
    EXPECT_EQ(mission.CurrentValue(), 25.0f);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::MissionValue("Crush25Towers"), 0.0f), 25.0f);
    EXPECT_EQ(refreshes, 2);
    // Ids are case-sensitive, so the lower-case spelling matches nothing. An id that is not open
    // writes no key, raises no event and reads back as 0.
    MissionsManager::AddLevel("crush25towers", 1.0f);
    MissionsManager::SetLevel("Crush50Towers", 3.0f);
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::MissionValue("Crush50Towers")));
    EXPECT_EQ(MissionsManager::GetLevel("Crush50Towers"), 0.0f);
    EXPECT_EQ(refreshes, 2);
}

TEST(MissionsManager, AnIncompleteClaimIsRefusedWithSoundAndVibration) {
    MissionWorld scene;
    MissionsManager* manager = scene.Manager(Definitions(10));
    const std::vector<std::string> before = OpenIds(*manager);
    const int money = scene.money->Money();
    // One short of the target of 5, the closest a claim can come and still be refused.
    manager->Missions()[1]->SetCurrentValue(4.0f);
    manager->Missions()[1]->GetReward(std::nullopt);
    EXPECT_EQ(scene.Sounds(), std::vector<std::string>{"noUse"});
    EXPECT_EQ(scene.haptics->CueCount(), 1u);
    EXPECT_EQ(OpenIds(*manager), before);
    EXPECT_EQ(manager->CountCompleteMissions(), 0);
    EXPECT_EQ(scene.money->Money(), money);
}

TEST(MissionsManager, AClaimPaysReplacesTheSlotAndCounts) {
    MissionWorld scene;
    MissionsManager* manager = scene.Manager(Definitions(10));
    const std::vector<std::string> before = OpenIds(*manager);
    const int money = scene.money->Money();
    std::vector<std::string> log;
    // Holds a share of the mission, so it can still be used after the claim has put another one
    // into slot 2.
    std::shared_ptr<Mission> claimed = manager->Missions()[2];
    // The three subscriptions write to one log so that their order can be compared. This one also
    // notes what the slot holds when it fires.
    claimed->UpdateViewEvent().Subscribe(
        [&] { log.push_back("claimed view, slot holds " + OpenIds(*manager)[2]); });
    manager->ChangeMissionEvent().Subscribe([&](int slot) { log.push_back("slot " + std::to_string(slot)); });
    manager->UpdateCountCompleteMissions().Subscribe(
        [&] { log.push_back("count " + std::to_string(manager->CountCompleteMissions())); });
    claimed->SetCurrentValue(5.0f);
    claimed->GetReward(std::nullopt);

    const std::vector<std::string> after = OpenIds(*manager);
    EXPECT_EQ(scene.money->Money(), money + 100);
    EXPECT_EQ(scene.Sounds(), std::vector<std::string>{"finishMission"});
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // The new mission must differ from the claimed one and from both that stay open, so no mission
    // is ever in two slots.
    EXPECT_NE(after[2], before[2]);
    EXPECT_NE(after[2], before[0]);
    EXPECT_NE(after[2], before[1]);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::Mission(2), std::string()), after[2]);
    EXPECT_EQ(manager->Missions()[2]->CurrentValue(), 0.0f);
    // The claimed mission keeps its stored progress; a new draw of it starts again from 0.
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::MissionValue(before[2]), 0.0f), 5.0f);
    // The slot changes first, then the count, and the claimed mission's own view event comes last,
    // when the slot already holds its successor. A view that reads the manager in that last event
    // therefore sees the new mission. Setting the value beforehand has left no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"slot 2", "count 1", "claimed view, slot holds " + after[2]}));
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1), 1);
}

TEST(MissionsManager, TheFifthClaimCallsForTheChestWithTheCountAlreadyStored) {
    MissionWorld scene;
    SaveManager::SetKey(SaveKeys::kCountCompleteMissions, 4);
    MissionsManager* manager = scene.Manager(Definitions(10));
    std::vector<std::string> log;
    // The listener only writes to the log and takes no claims, so the count stays at 5 until it is
    // cleared below.
    manager->GetMissionRewards().Subscribe([&] {
        log.push_back("chest, saved " +
                      std::to_string(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1)));
    });
    manager->UpdateCountCompleteMissions().Subscribe(
        [&] { log.push_back("count " + std::to_string(manager->CountCompleteMissions())); });
    Mission& mission = *manager->Missions()[0];
    mission.SetCurrentValue(5.0f);
    mission.GetReward(std::nullopt);
    // The reward event comes before the count event, and the stored count is already 5 when it
    // fires. A listener can therefore rely on the store and take the claims at that point.
    EXPECT_EQ(log, (std::vector<std::string>{"chest, saved 5", "count 5"}));
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1), 5);
    manager->ClearCountCompleteMissions();
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kCountCompleteMissions, -1), 0);
    EXPECT_EQ(log.back(), "count 0");
}

// The first switch refuses any lower value, the second only once the target has been reached: 3
// set to 1 gives 1 under the second switch, but 5 set to 1 stays 5. The cap holds throughout, so 9
// becomes 5.
TEST(MissionsManager, SetLevelFollowsTheNoDecreaseSwitches) {
    struct Case {
        const char* name;
        bool dontDecrease;
        bool dontDecreaseAfterCompletion;
        float start;
        float set;
        float expected;
    };
    const std::vector<Case> cases{
        {"plain lowers", false, false, 3, 1, 1},
        {"plain lowers a complete one", false, false, 5, 2, 2},
        {"plain raises to the cap", false, false, 1, 9, 5},
        {"no decrease keeps the higher", true, false, 3, 1, 3},
        {"no decrease raises", true, false, 3, 4, 4},
        {"after completion lowers an incomplete one", false, true, 3, 1, 1},
        {"after completion keeps a complete one", false, true, 5, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionWorld scene;
        auto data = std::make_shared<MissionData>();
        data->id = "Score5Goals";
        data->rewardCash.targetValue = 5.0f;
        data->dontDecreaseValue = c.dontDecrease;
        data->dontDecreaseValueAfterCompletion = c.dontDecreaseAfterCompletion;
        MissionsManager* manager =
            scene.Manager({engine::Asset<MissionData>("Missions/Score5Goals", data)}, 1);
        Mission& mission = *manager->Missions()[0];
        mission.SetCurrentValue(c.start);
        int refreshes = 0;
        mission.UpdateViewEvent().Subscribe([&refreshes] { ++refreshes; });
        MissionsManager::SetLevel("Score5Goals", c.set);
        EXPECT_EQ(mission.CurrentValue(), c.expected);
        // One event per call, even in the cases where the switch leaves the value as it was.
        EXPECT_EQ(refreshes, 1);
    }
}

// A count at the threshold is never stored by this game (the chest takes its claims with the claim
// that fills it); one from an older save or an edit must not open a chest on its own: it reads as
// one claim short, and the next claim opens exactly one chest.
TEST(MissionsManager, ARestartBringsBackSlotsAndProgressAndACountAtTheThresholdReadsOneShort) {
    const auto file = TempStore("missions-restart");
    std::vector<std::string> ids;
    {
        // The inner scope ends the first world before the second one opens the same file, as a
        // restart would. Only what was stored can carry over.
        MissionWorld scene(file);
        MissionsManager* manager = scene.Manager(Definitions(10));
        ids = OpenIds(*manager);
        MissionsManager::AddLevel(ids[1], 3.0f);
        // Puts the count at the threshold directly, without a claim, so no chest is called for
        // here.
        manager->SetCountCompleteMissions(5);
    }
    MissionWorld scene(file, 42);
    // The slots are already stored, so the definitions must not be drawn again. The second world
    // gets its own seed, and the matching ids come from the file.
    MissionsManager* manager = scene.Manager(Definitions(10));
    EXPECT_EQ(OpenIds(*manager), ids);
    EXPECT_EQ(manager->Missions()[1]->CurrentValue(), 3.0f);
    EXPECT_EQ(manager->CountCompleteMissions(), 4);
    int chests = 0;
    // Stands in for the chest by taking the claims inside the event. The count reads as 4, the
    // claim makes it 5, and the listener brings it back to 0.
    manager->GetMissionRewards().Subscribe([&chests, manager] {
        ++chests;
        manager->TakeChestClaims();
    });
    manager->Missions()[0]->SetCurrentValue(5.0f);
    manager->Missions()[0]->GetReward(std::nullopt);
    EXPECT_EQ(chests, 1);
    EXPECT_EQ(manager->CountCompleteMissions(), 0);
    std::filesystem::remove(file);
}

// A slot the player cannot have (an id the content does not have, or one already in another slot)
// is drawn anew from the missions not open, and stored; the sound slots keep their missions.
TEST(MissionsManager, AnUnknownOrRepeatedSlotIsDrawnAnewAndStored) {
    // Here redrawn is the index of the one slot expected to change. In a repeated pair the earlier
    // slot keeps its mission and the later one is drawn again, and an empty id is treated like an
    // unknown one.
    struct Case {
        std::vector<std::string> stored;
        size_t redrawn;
    };
    for (const Case& c : {Case{{"Retired", "M3", "M7"}, 0}, Case{{"M3", "M3", "M7"}, 1},
                          Case{{"M3", "M7", "M3"}, 2}, Case{{"M3", "M7", ""}, 2}}) {
        SCOPED_TRACE(c.stored[0] + " " + c.stored[1] + " " + c.stored[2]);
        MissionWorld scene;
        for (size_t slot = 0; slot < c.stored.size(); ++slot) {
            // Stored before the manager exists, because the slots are checked while it is being
            // set up.
            SaveManager::SetKey(SaveKeys::Mission(static_cast<int>(slot)), c.stored[slot]);
        }
        MissionsManager* manager = scene.Manager(Definitions(10));
        const std::vector<std::string> ids = OpenIds(*manager);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << "no mission twice";
        for (size_t slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(SaveManager::GetKey(SaveKeys::Mission(static_cast<int>(slot)), std::string()),
                      ids[slot]);
            if (slot != c.redrawn) {
                EXPECT_EQ(ids[slot], c.stored[slot]);
            }
        }
        // The distinctness check above already rules out a repeat, so all that is left to exclude
        // here is the id without a definition.
        EXPECT_NE(ids[c.redrawn], "Retired");
    }
}

// Counters below zero or past what the content allows read as the nearest sound value, at the top
// of an int too, and the claim after them counts without wrapping round.
TEST(MissionsManager, StoredCountsOutsideTheirRangeReadAsTheNearestSoundValue) {
    struct Case {
        int storedCount;
        float storedProgress;
        int count;
        float progress;
    };
    // The highest count that reads back is 4, one below the threshold, and progress stops at the
    // target of 5. The largest int therefore reads as 4 and the smallest as 0, and 99 of progress
    // reads as 5. The last case lies within both ranges and passes through unchanged.
    for (const Case& c : {Case{-3, -2.0f, 0, 0.0f}, Case{std::numeric_limits<int>::max(), 99.0f, 4, 5.0f},
                          Case{std::numeric_limits<int>::min(), 1.0f, 0, 1.0f}, Case{3, 2.0f, 3, 2.0f}}) {
        SCOPED_TRACE(c.storedCount);
        MissionWorld scene;
        SaveManager::SetKey(SaveKeys::kCountCompleteMissions, c.storedCount);
        for (int i = 0; i < 3; ++i) {
            // The slots are fixed to M0, M1 and M2, so the stored progress belongs to missions
            // that are certain to be open.
            SaveManager::SetKey(SaveKeys::Mission(i), "M" + std::to_string(i));
            SaveManager::SetKey(SaveKeys::MissionValue("M" + std::to_string(i)), c.storedProgress);
        }
        MissionsManager* manager = scene.Manager(Definitions(10));
        EXPECT_EQ(manager->CountCompleteMissions(), c.count);
        EXPECT_EQ(manager->Missions()[0]->CurrentValue(), c.progress);
        // Adds to the corrected count, not the stored one: for the largest int that is 4 + 1 = 5,
        // with no overflow. Nothing here takes the claims, so the sum can be read directly.
        manager->MissionComplete(*manager->Missions()[0]);
        EXPECT_EQ(manager->CountCompleteMissions(), c.count + 1);
    }
}

// Three definitions fill three slots, so the claimed mission is the only one that can go into the
// free slot. It has to start again from 0 although 5 was reached just before.
TEST(MissionsManager, WithEveryDefinitionOpenAClaimedMissionComesBackFromZero) {
    MissionWorld scene;
    MissionsManager* manager = scene.Manager(Definitions(3));
    const std::vector<std::string> before = OpenIds(*manager);
    manager->Missions()[1]->SetCurrentValue(5.0f);
    manager->Missions()[1]->GetReward(std::nullopt);
    EXPECT_EQ(OpenIds(*manager), before);
    EXPECT_EQ(manager->Missions()[1]->CurrentValue(), 0.0f);
    EXPECT_EQ(manager->CountCompleteMissions(), 1);
}

// The later manager opens no missions and leaves the stored slots alone, even though it was given
// a different set of definitions.
TEST(MissionsManager, TheFirstManagerStaysAndALaterOneRemovesItself) {
    MissionWorld scene;
    MissionsManager* first = scene.Manager(Definitions(10));
    const std::vector<std::string> ids = OpenIds(*first);
    engine::GameObject* firstObject = &first->GetGameObject();
    MissionsManager* second = scene.Manager(Definitions(4));
    // A handle instead of a raw pointer, because the object goes away during the next tick and the
    // handle can then be tested for that.
    engine::Handle<engine::GameObject> secondObject(&second->GetGameObject());
    EXPECT_TRUE(second->Missions().empty());
    scene.world.Tick(1.0 / 60.0);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(MissionsManager::Find(), first);
    EXPECT_EQ(OpenIds(*first), ids);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::Mission(0), std::string()), ids[0]);
    EXPECT_EQ(&first->GetGameObject(), firstObject);
}

}  // namespace
