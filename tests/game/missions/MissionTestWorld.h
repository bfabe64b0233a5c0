/*
 * Supplies the mission tests with ready-made definitions and a small world to run them in.
 * MissionWorld sets up the services first, then the sound, vibration and money components, and a
 * test adds the missions manager through Manager once its saved keys are in place. Frames are
 * advanced by Seconds, and played sounds are read back from the trace.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SaveStore.h"
#include "engine/platform/TraceLog.h"
#include "game/economy/MoneyManager.h"
#include "game/missions/MissionsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/TraceEvents.h"

namespace missiontest {

inline engine::Asset<MissionSystem::MissionData> Definition(const std::string& id, float target = 5.0f,
                                                            int coins = 100) {
    auto data = std::make_shared<MissionSystem::MissionData>();
    data->id = id;
    data->rewardCash.targetValue = target;
    data->rewardCash.reward = coins;
    return engine::Asset<MissionSystem::MissionData>("Missions/" + id, data);
}

// Ids run from "M0", so a count of 10 gives M0 to M9, each with the default target of 5 and reward
// of 100 coins.
inline std::vector<engine::Asset<MissionSystem::MissionData>> Definitions(int count) {
    std::vector<engine::Asset<MissionSystem::MissionData>> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(Definition("M" + std::to_string(i)));
    }
    return list;
}

// A world with a store, the silent sounds the missions play, a vibration device and a money
// manager without coins in flight (rewards are credited at once).
struct MissionWorld {
    // With a file the store outlives the world, as it does a restart.
    explicit MissionWorld(const std::filesystem::path& file = {}, uint64_t seed = 1) {
        world.random.SetSeed(seed);
        store = world.services.Set(file.empty() ? engine::SaveStore::OpenInMemory()
                                                : engine::SaveStore::Open(file));
        world.services.Set(std::make_unique<engine::TraceLog>(trace));
        haptics = world.services.Set(std::make_unique<engine::Haptics>());
        audiotest::InstallSilent(world);
        world.BeginBatch();
        SoundManager* sound = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
        sound->sounds = {{"noUse", audiotest::Clip("noUse", 0.1)},
                         {"finishMission", audiotest::Clip("finishMission", 0.1)},
                         {"open", audiotest::Clip("open", 0.1)}};
        world.CreateObject("VibrateManager")->AddComponent<VibrateManager>();
        money = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
        world.EndBatch();
    }

    // The fields are set inside the batch, so the manager starts with them and its slots are
    // filled when this returns. Keys that it should restore must be saved before the call.
    MissionSystem::MissionsManager* Manager(std::vector<engine::Asset<MissionSystem::MissionData>> data,
                                            int slots = 3) {
        world.BeginBatch();
        auto* manager = world.CreateObject("MissionsManager")->AddComponent<MissionSystem::MissionsManager>();
        manager->missionsData = std::move(data);
        manager->countSameTimeMissions = slots;
        world.EndBatch();
        return manager;
    }

    // Lists the keys in the order played since the world was built; the trace is never cleared, so
    // earlier sounds stay in the list.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> keys;
        for (const auto& event : TraceEvents(trace.str(), "sound")) {
            keys.push_back(event.value("key", ""));
        }
        return keys;
    }

    // Rounds to the nearest whole number of frames: 0.1 s at 1/60 s is 6 ticks, and less than half
    // a frame runs none.
    void Seconds(double seconds, double frame = 1.0 / 60.0) {
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5); ++i) {
            world.Tick(frame);
        }
    }

    // Declared before world so that it is destroyed after it: the trace log held by the world's
    // services writes into this stream.
    std::ostringstream trace;
    engine::World world;
    engine::SaveStore* store = nullptr;
    engine::Haptics* haptics = nullptr;
    MoneyManager* money = nullptr;
};

}  // namespace missiontest
