#pragma once

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AnalyticsService.h"
#include "game/services/Analytics.h"

// A real world for the analytics tests: a fresh data folder, spdlog captured in memory, and
// helpers to add the components the way content does (settings before Awake) and to step frames.
class AnalyticsTestWorld {
public:
    AnalyticsTestWorld()
        : folder(std::filesystem::temp_directory_path() / UniqueName()),
          previousLogger(spdlog::default_logger()),
          sink(ReplaceSink()) {
        std::filesystem::create_directories(folder);
    }
    ~AnalyticsTestWorld() {
        world.reset();
        spdlog::set_default_logger(previousLogger);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    AnalyticsTestWorld(const AnalyticsTestWorld&) = delete;
    AnalyticsTestWorld& operator=(const AnalyticsTestWorld&) = delete;

    engine::World& World() { return *world; }
    const std::filesystem::path& Folder() const { return folder; }

    engine::AnalyticsService& InstallService() { return InstallService(folder / "data"); }
    engine::AnalyticsService& InstallService(const std::filesystem::path& dataFolder) {
        return *world->services.Set(std::make_unique<engine::AnalyticsService>(dataFolder));
    }
    // A folder that can never be created: its parent is a regular file (even root cannot).
    std::filesystem::path UnwritableFolder() const {
        const std::filesystem::path blocker = folder / "blocker";
        std::ofstream(blocker) << "a file, not a folder";
        return blocker / "data";
    }

    template <class T>
    T* Add(const std::string& name, const std::function<void(T&)>& configure = {}) {
        engine::GameObject* object = world->CreateObject(name);
        world->BeginBatch();
        T* component = object->AddComponent<T>();
        if (configure) {
            configure(*component);
        }
        world->EndBatch();
        return component;
    }
    Tolvar::Analytics* AddAnalytics(const std::function<void(Tolvar::Analytics&)>& configure = {}) {
        return Add<Tolvar::Analytics>("Analytics", configure);
    }

    void Frames(int count, double realSeconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            world->Tick(realSeconds);
        }
    }

    // Every line of a JSON-lines file, parsed with key order kept; empty when there is no file.
    static std::vector<nlohmann::ordered_json> Lines(const std::filesystem::path& file) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    // Captured log messages as "level|text".
    std::vector<std::string> Log() const { return sink->last_formatted(); }
    void ClearLog() { sink = ReplaceSink(); }

private:
    static std::string UniqueName() {
        static std::atomic<int> counter{0};
        std::random_device random;
        return "towerball-analytics-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random());
    }
    // Routes spdlog into a fresh in-memory sink.
    static std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> ReplaceSink() {
        auto fresh = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
        auto logger = std::make_shared<spdlog::logger>("analytics-test", fresh);
        logger->set_formatter(
            std::make_unique<spdlog::pattern_formatter>("%l|%v", spdlog::pattern_time_type::local, ""));
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
        return fresh;
    }

    std::filesystem::path folder;
    std::shared_ptr<spdlog::logger> previousLogger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};
