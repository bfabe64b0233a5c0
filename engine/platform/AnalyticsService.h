#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/platform/AnalyticsParameter.h"

namespace engine {

// Our stand-in for the phone's analytics and crash-reporting SDK. Events and crash reports become
// JSON lines appended to two files of a data folder:
//   analytics.jsonl  {"time": local ISO-8601 with ms, "event": name, "params": {name: value, ...}}
//   crashes.jsonl    {"time": ..., "kind": "exception", "message": text, "context": {...}}
// Parameter values keep their kind (string, 64-bit integer, double) and their order.
//
// Main thread only. The dependency check is the one asynchronous operation, as on a phone: it runs
// at the first Poll after the request (the SDK's background work) and its answer is handed out by
// the Poll after that. Poll does its work once per frame number, so whoever pumps it each frame (the
// game's analytics component does) gets every answer on a later frame than the request.
//
// Collection is on from the start, as on a phone whose app does not switch it off in its
// manifest, so events handed over before the game has finished initialising are written.
// Switching collection off drops events; crash reports are always written.
//
// Nothing here throws: a folder or file that cannot be written is reported through spdlog (once,
// until a write to that file works again) and the line is lost.
class AnalyticsService {
public:
    enum class EnDependencyStatus { AVAILABLE = 0, UNAVAILABLE_PERMISSION = 1, UNAVAILABLE_OTHER = 2 };
    using DependencyCallback = std::function<void(EnDependencyStatus)>;

    // The user property a game sets to say how the player signed up.
    static constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";
    static constexpr std::string_view kEventsFileName = "analytics.jsonl";
    static constexpr std::string_view kCrashesFileName = "crashes.jsonl";
    // How many of the latest event names a crash report carries.
    static constexpr size_t kCrashBreadcrumbs = 10;

    // The folder need not exist yet: the dependency check (or the first write) creates it.
    explicit AnalyticsService(std::filesystem::path folder);

    // Checks that the folder exists or can be created and takes writes. The callback is called
    // from a later Poll, never from inside this call.
    void CheckAndFixDependencies(DependencyCallback callback);
    // Advances the pending checks: calls back the answered ones, then runs the waiting ones.
    // Further calls with the same frame number do nothing.
    void Poll(uint64_t frame);
    size_t PendingChecks() const { return pendingChecks.size(); }

    void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled = enabled; }
    void SetUserProperty(std::string_view name, std::string_view value);
    void SetSessionTimeout(std::chrono::seconds timeout) { sessionTimeout = timeout; }

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters);
    // `where` names the code that raised the failure; it goes into the report's context together
    // with the user properties and the latest event names.
    void RecordException(std::string_view message, std::string_view where = {});

    // The name of the platform the game runs on, as the backend reports it ("Linux", "Android").
    static std::string PlatformName();

    const std::filesystem::path& Folder() const { return folder; }
    std::filesystem::path EventsPath() const { return folder / kEventsFileName; }
    std::filesystem::path CrashesPath() const { return folder / kCrashesFileName; }
    bool IsCollectionEnabled() const { return collectionEnabled; }
    std::optional<std::string> UserProperty(std::string_view name) const;
    std::chrono::seconds SessionTimeout() const { return sessionTimeout; }
    // Events accepted while collection was on, whether or not their line could be written.
    size_t EventsReceived() const { return eventsReceived; }
    size_t ExceptionsRecorded() const { return exceptionsRecorded; }

private:
    struct PendingCheck {
        DependencyCallback callback;
        std::optional<EnDependencyStatus> status;  // set once the check has run
    };
    // Remembers whether the latest write to one file failed, so a broken disk logs once.
    struct FileState {
        bool failing = false;
    };

    EnDependencyStatus RunCheck() const;
    void AppendLine(const std::filesystem::path& file, const std::string& line, FileState& state);

    std::filesystem::path folder;
    std::vector<PendingCheck> pendingChecks;
    std::optional<uint64_t> lastPolledFrame;
    bool collectionEnabled = true;
    std::map<std::string, std::string, std::less<>> userProperties;
    std::chrono::seconds sessionTimeout{30 * 60};
    std::deque<std::string> recentEvents;
    size_t eventsReceived = 0;
    size_t exceptionsRecorded = 0;
    FileState eventsFile;
    FileState crashesFile;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::AnalyticsService::EnDependencyStatus> {
    static constexpr std::array<std::string_view, 3> names{"AVAILABLE", "UNAVAILABLE_PERMISSION",
                                                           "UNAVAILABLE_OTHER"};
};
