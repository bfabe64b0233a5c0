#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/SaveStore.h"
#include "engine/platform/TraceLog.h"
#include "game/GameComponents.h"
#include "game/match/GameManager.h"
#include "game/services/Analytics.h"
#include "tests/support/TraceEvents.h"

// The real game scene from content/ on the real physics, with its save store, analytics and
// trace in a folder of its own.
class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // Runs before the scene loads, e.g. to put a stored level in place.
    virtual void BeforeSceneLoad() {}
    // Match tests play past the tutorial: its hints freeze the game on the first sublevel.
    bool tutorialDone = true;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("towerball-scene-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world.random.SetSeed(1234);
        world.services.Set(std::make_unique<engine::TraceLog>(trace));
        store = world.services.Set(engine::SaveStore::Open(folder / "save.db"));
        world.services.Set(std::make_unique<engine::AnalyticsService>(folder));
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        if (tutorialDone) {
            store->SetInt("TBTutorialComplete", 1);
        }
        BeforeSceneLoad();
        ASSERT_TRUE(world.LoadSceneNow("Game")) << world.LastSceneError();
        ASSERT_FALSE(engine::ContentLibrary::Of(world)->HasErrors());
        if (!world.FindObjectOfType<Tolvar::Analytics>()) {
            world.CreateObject("Analytics")->AddComponent<Tolvar::Analytics>();
        }
        world.Tick(kFrame);
        manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }

    // Trace events of one kind, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        return TraceEvents(trace.str(), name);
    }

    std::filesystem::path folder;
    std::ostringstream trace;
    engine::World world;
    engine::SaveStore* store = nullptr;
    GameManager* manager = nullptr;
};
