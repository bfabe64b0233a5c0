/*
 * Writes analytics events and recorded exceptions as JSON lines to two local files, and answers
 * checks on whether the folder can be used. Logged event names also go into a short in-memory
 * history, which together with the user properties gives a recorded exception its context. Checks
 * are queued and move forward only when Poll is called, while events and exceptions are appended
 * immediately. A failed write loses its line and is reported in the log, not to the caller.
 */
#include "engine/platform/AnalyticsService.h"

#include <SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Local wall-clock time, e.g. "2024-05-01T14:03:07.250+02:00".
std::string LocalTimestamp() {
    const auto now = std::chrono::system_clock::now();
    // Rounded down to the second, so the remainder is always 0 to 999 milliseconds and fits the
    // three digits printed below.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&whole, &local);
    char base[32] = {};
    std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &local);
    char zone[16] = {};
    std::strftime(zone, sizeof zone, "%z", &local);  // "+0200"
    const std::string_view z(zone);
    // strftime gives the offset without a colon, so "+0200" is split after three characters into
    // "+02:00". Text of another length is kept as it is.
    const std::string offset =
        z.size() == 5 ? fmt::format("{}:{}", z.substr(0, 3), z.substr(3)) : std::string(z);
    return fmt::format("{}.{:03}{}", base, millis, offset);
}

// Text that is not valid UTF-8 is written with replacement characters instead of failing.
std::string Dump(const Json& line) {
    // An indent of -1 puts the whole value on one line, and JSON escapes line breaks inside
    // strings, so one record stays one line of the file.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

AnalyticsService::AnalyticsService(std::filesystem::path dataFolder) : folder(std::move(dataFolder)) {}

// The answer never comes from inside this call. The first Poll afterwards runs the check and the
// next one, on another frame, calls back: asked before frame 10, checked in 10, answered in 11.
void AnalyticsService::CheckAndFixDependencies(DependencyCallback callback) {
    pendingChecks.push_back({std::move(callback), std::nullopt});
}

void AnalyticsService::Poll(uint64_t frame) {
    // Further calls with the same frame number do nothing, so a check cannot be run and answered
    // within one frame.
    if (lastPolledFrame == frame) {
        return;
    }
    lastPolledFrame = frame;

    std::vector<PendingCheck> answered;
    std::vector<PendingCheck> waiting;
    for (PendingCheck& check : pendingChecks) {
        (check.status ? answered : waiting).push_back(std::move(check));
    }
    // The queue is put back before any callback runs. A callback that asks again then appends to
    // the real queue, not to the list being walked, and its request is not overwritten.
    pendingChecks = std::move(waiting);
    // A callback may ask again; its request joins the queue and is answered on a later frame.
    for (PendingCheck& check : answered) {
        if (check.callback) {
            check.callback(*check.status);
        }
    }
    // Runs after the answers, so a result found here waits for the next polled frame.
    for (PendingCheck& check : pendingChecks) {
        if (!check.status) {
            check.status = RunCheck();
        }
    }
}

// Tests by doing: it creates the folder if needed and opens the file, and the first step that
// fails decides the status. Refused rights and a read-only file system count as permission
// problems, other failures as UNAVAILABLE_OTHER.
AnalyticsService::EnDependencyStatus AnalyticsService::RunCheck() const {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        spdlog::warn("Analytics folder {} cannot be created: {}", folder.string(), ec.message());
        return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
                       ec == std::errc::read_only_file_system
                   ? EnDependencyStatus::UNAVAILABLE_PERMISSION
                   : EnDependencyStatus::UNAVAILABLE_OTHER;
    }
    if (!fs::is_directory(folder, ec)) {
        spdlog::warn("Analytics folder {} is not a folder", folder.string());
        return EnDependencyStatus::UNAVAILABLE_OTHER;
    }
    // Opening the events file the way every event will proves the folder takes writes.
    errno = 0;
    // Append mode keeps events already in the file; if there is none yet, the check leaves an
    // empty one behind.
    std::ofstream probe(EventsPath(), std::ios::app | std::ios::binary);
    if (!probe) {
        // Copied at once, because later calls may change errno.
        const int error = errno;
        spdlog::warn("Analytics file {} cannot be written: {}", EventsPath().string(), std::strerror(error));
        return IsPermissionError(error) ? EnDependencyStatus::UNAVAILABLE_PERMISSION
                                        : EnDependencyStatus::UNAVAILABLE_OTHER;
    }
    return EnDependencyStatus::AVAILABLE;
}

// Kept in memory only, with the latest value per name; RecordException writes them out.
void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    userProperties.insert_or_assign(std::string(name), std::string(value));
}

std::optional<std::string> AnalyticsService::UserProperty(std::string_view name) const {
    const auto it = userProperties.find(name);
    return it == userProperties.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void AnalyticsService::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void AnalyticsService::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    // With collection off the event leaves no trace: it is not counted, not remembered for
    // exceptions and not written.
    if (!collectionEnabled) {
        return;
    }
    ++eventsReceived;
    recentEvents.emplace_back(name);
    // One name is added per event, so removing one is enough to hold the limit; the oldest goes
    // first.
    if (recentEvents.size() > kCrashBreadcrumbs) {
        recentEvents.pop_front();
    }

    Json params = Json::object();
    for (const AnalyticsParameter& parameter : parameters) {
        // Visiting the variant stores the value in its own type, so an integer 3 is written as 3
        // and a double 3 as 3.0. If two parameters share a name, the later one wins.
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    Json line;
    line["time"] = LocalTimestamp();
    line["event"] = std::string(name);
    line["params"] = std::move(params);
    AppendLine(EventsPath(), Dump(line), eventsFile);
}

void AnalyticsService::RecordException(std::string_view message, std::string_view where) {
    ++exceptionsRecorded;
    Json properties = Json::object();
    for (const auto& [key, value] : userProperties) {
        properties[key] = value;
    }
    Json context;
    context["where"] = std::string(where);
    context["platform"] = PlatformName();
    context["userProperties"] = std::move(properties);
    // Oldest first, so the last name is the event logged just before the exception.
    context["recentEvents"] = Json(std::vector<std::string>(recentEvents.begin(), recentEvents.end()));

    Json line;
    line["time"] = LocalTimestamp();
    line["kind"] = "exception";
    line["message"] = std::string(message);
    line["context"] = std::move(context);
    AppendLine(CrashesPath(), Dump(line), crashesFile);
}

std::string AnalyticsService::PlatformName() {
    return SDL_GetPlatform();
}

// Opens the file anew for each line and creates the folder again if it has gone, so writing
// resumes by itself once the cause of a failure is removed. `state` belongs to one file, so
// trouble with one does not silence reports about the other.
void AnalyticsService::AppendLine(const std::filesystem::path& file, const std::string& line,
                                  FileState& state) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    errno = 0;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) {
        out << line << '\n';
        // Flushed before the stream is tested, because a full disk may only show when the buffered
        // text is really written.
        out.flush();
    }
    if (!out) {
        const int error = errno;
        // Logs only the first failure in a row. The next successful write clears the flag, so a
        // later failure is reported again.
        if (!state.failing) {
            spdlog::error("Analytics could not write to {}: {}", file.string(),
                          error != 0 ? std::strerror(error) : "write failed");
        }
        state.failing = true;
        return;
    }
    state.failing = false;
}

}  // namespace engine
