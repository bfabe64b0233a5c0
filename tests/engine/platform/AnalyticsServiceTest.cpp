/*
 * Checks the analytics service from the outside: by the JSON lines it writes, the status it
 * reports and the errors it logs. The fixture gives each test its own folder and swaps spdlog's
 * default logger for an in-memory sink, then undoes both. Tests of events and exceptions call the
 * service and read its files back, one object per line. Tests of the dependency check ask for it
 * and then drive it by calling Poll with rising frame numbers, because the answer comes through a
 * callback on a later frame and not from the request.
 */
#include "engine/platform/AnalyticsService.h"

#include <gtest/gtest.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Status = AnalyticsService::EnDependencyStatus;

// A fresh folder per test with spdlog captured, so parallel runs never share a file.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    // The old logger is taken in the initialiser list, before the body replaces it. The swap is
    // complete before a test body creates its service, so whatever the service logs ends up in the
    // sink.
    AnalyticsServiceTest()
        : dir(fs::temp_directory_path() / UniqueName()),
          sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)),
          previous(spdlog::default_logger()) {
        fs::create_directories(dir);
        auto logger = std::make_shared<spdlog::logger>("analytics-service-test", sink);
        // Each message becomes "level|text" with no line end, which is the shape ErrorsMentioning
        // matches on.
        logger->set_formatter(
            std::make_unique<spdlog::pattern_formatter>("%l|%v", spdlog::pattern_time_type::local, ""));
        spdlog::set_default_logger(logger);
    }
    ~AnalyticsServiceTest() override {
        // The default logger is shared by the whole process, so leaving the capture in place would
        // carry it into the next test.
        spdlog::set_default_logger(previous);
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            // Tests may leave a folder without write permission, and its entries could not be
            // deleted then. The owner's rights go back on first, and the error_code overloads keep
            // the destructor from throwing.
            if (entry.is_directory(ec)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(dir, ec);
    }

    // The process id separates parallel processes and the counter separates tests within one. The
    // random number covers a folder left behind by an earlier process that had the same id.
    static std::string UniqueName() {
        static std::atomic<int> counter{0};
        std::random_device random;
        return "towerball-analytics-service-" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
               "-" + std::to_string(random());
    }
    // Each line has to be a complete JSON document, since a broken one makes parse throw and so
    // fails the test. A file that does not exist gives an empty list.
    static std::vector<Json> Lines(const fs::path& file) {
        std::vector<Json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(Json::parse(line));
        }
        return lines;
    }
    // Looks at the messages still in the sink, which holds the last 64, and counts those of level
    // error that contain the text.
    size_t ErrorsMentioning(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : sink->last_formatted()) {
            count += line.starts_with("error|") && line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Runs the check, polling frame after frame; returns the status and the frame it arrived in.
    static std::pair<std::optional<Status>, uint64_t> CheckAcrossFrames(AnalyticsService& service) {
        std::optional<Status> answer;
        uint64_t answeredIn = 0;
        // The callback captures this by reference, so it notes the frame the loop below has
        // reached when the answer arrives, and 1 if it fires inside the request.
        uint64_t frame = 1;
        service.CheckAndFixDependencies([&](Status status) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = status;
            answeredIn = frame;
        });
        EXPECT_FALSE(answer) << "answered inside the request";
        for (; frame <= 5; ++frame) {
            service.Poll(frame);
            service.Poll(frame);  // a second pump in the same frame must not advance the check
        }
        // If five frames bring no answer, the optional is empty and the frame is 0.
        return {answer, answeredIn};
    }

    fs::path dir;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    std::shared_ptr<spdlog::logger> previous;
};

TEST_F(AnalyticsServiceTest, EventLineKeepsNameKindsAndOrderOfParameters) {
    // The folder does not exist yet, so logging the first event has to create it.
    AnalyticsService service(dir / "data");
    // The names are deliberately not in alphabetical order, so a writer that sorts its keys fails
    // the order check below. The values probe the kinds: "12" must stay text, the 64-bit limits
    // must not pass through a double, and 2.0 must not turn into the integer 2.
    const std::vector<AnalyticsParameter> parameters = {
        {"Zeta", std::string("12")},
        {"Big", std::numeric_limits<int64_t>::max()},
        {"Small", std::numeric_limits<int64_t>::min()},
        {"Ratio", 0.1},
        {"Whole", 2.0},
    };
    service.LogEvent("LevelComplete", parameters);
    service.LogEvent("SecondChance");

    const std::vector<Json> lines = Lines(service.EventsPath());
    ASSERT_EQ(lines.size(), 2u);
    const Json& event = lines[0];
    EXPECT_EQ(event["event"], "LevelComplete");
    // Date and time to the millisecond, with an optional offset such as +02:00.
    const std::regex isoLocal(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}([+-]\d{2}:\d{2})?)");
    EXPECT_TRUE(std::regex_match(event["time"].get<std::string>(), isoLocal)) << event["time"];

    const Json& params = event["params"];
    std::vector<std::string> order;
    // Iteration follows the order in the file because Json is ordered_json; the plain json type
    // would sort the keys and hide the order.
    for (const auto& [key, value] : params.items()) {
        order.push_back(key);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Zeta", "Big", "Small", "Ratio", "Whole"}));
    EXPECT_TRUE(params["Zeta"].is_string());
    EXPECT_EQ(params["Zeta"], "12");
    EXPECT_TRUE(params["Big"].is_number_integer());
    // A double has 53 bits of precision and cannot hold this value exactly, so an exact match
    // shows that it stayed an integer.
    EXPECT_EQ(params["Big"].get<int64_t>(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(params["Small"].get<int64_t>(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(params["Ratio"].is_number_float());
    EXPECT_DOUBLE_EQ(params["Ratio"].get<double>(), 0.1);
    EXPECT_TRUE(params["Whole"].is_number_float()) << "a whole double must read back as a double";

    EXPECT_EQ(lines[1]["event"], "SecondChance");
    // An event without parameters still carries the key, with an empty object.
    EXPECT_EQ(lines[1]["params"], Json::object());
    EXPECT_EQ(service.EventsReceived(), 2u);
}

TEST_F(AnalyticsServiceTest, HostileTextStaysOneParseableLine) {
    AnalyticsService service(dir);
    // A raw newline would split the record in two, and the byte 0xff can never occur in valid
    // UTF-8.
    const std::vector<AnalyticsParameter> parameters = {
        {"line\nbreak", std::string("quote \" and \xff bad byte")}};
    service.LogEvent("Buy\"Item\nBall", parameters);

    const std::vector<Json> lines = Lines(service.EventsPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "Buy\"Item\nBall");
    // The bad byte comes back as U+FFFD, which is EF BF BD in UTF-8, while the text around it is
    // unchanged.
    EXPECT_EQ(lines[0]["params"]["line\nbreak"], "quote \" and \xEF\xBF\xBD bad byte");
}

TEST_F(AnalyticsServiceTest, LinesAreAppendedAcrossSessions) {
    {
        // The first service is destroyed at the end of this scope, so the second one starts on a
        // file that already has two lines. Opening it with truncation would leave just "Rate".
        AnalyticsService first(dir);
        first.LogEvent("OpenFreeBox");
        first.LogEvent("OpenAdsBox");
    }
    AnalyticsService second(dir);
    second.LogEvent("Rate", std::vector<AnalyticsParameter>{{"CountStars", std::string("5")}});

    const std::vector<Json> lines = Lines(second.EventsPath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "OpenFreeBox");
    EXPECT_EQ(lines[1]["event"], "OpenAdsBox");
    EXPECT_EQ(lines[2]["event"], "Rate");
}

TEST_F(AnalyticsServiceTest, DependencyCheckAnswersOnALaterFrame) {
    // A regular file where a parent folder is needed, so that "file/data" cannot be created.
    std::ofstream(dir / "file") << "not a folder";
    // Here the folder itself is fine, but a folder occupies the name of the events file, so that
    // file cannot be opened for writing.
    fs::create_directories(dir / "clash" / AnalyticsService::kEventsFileName);
    struct Case {
        const char* what;
        fs::path folder;
        Status expected;
    };
    const Case cases[] = {
        {"existing folder", dir, Status::AVAILABLE},
        {"missing nested folder", dir / "a" / "b" / "c", Status::AVAILABLE},
        {"folder under a regular file", dir / "file" / "data", Status::UNAVAILABLE_OTHER},
        {"events file is a folder", dir / "clash", Status::UNAVAILABLE_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyticsService service(c.folder);
        const auto [answer, frame] = CheckAcrossFrames(service);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.expected) << EnumToName(*answer);
        // CheckAcrossFrames polls each frame twice, so an answer in frame 2 and not in frame 1
        // also shows that the repeated poll was ignored.
        EXPECT_EQ(frame, 2u) << "run at the first poll, answered at the next one";
        EXPECT_EQ(service.PendingChecks(), 0u);
        if (c.expected == Status::AVAILABLE) {
            // For "a/b/c" this proves that the check made the missing folders and did not merely
            // find that it could.
            EXPECT_TRUE(fs::is_directory(c.folder));
        }
    }
}

TEST_F(AnalyticsServiceTest, ReadOnlyFolderIsAPermissionFailure) {
    const fs::path readOnly = dir / "ro";
    fs::create_directories(readOnly);
    // Read-only for everybody, so the check binds the unprivileged child too.
    constexpr fs::perms kReadAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec;
    // Added to the existing rights, so that the child can pass through the parent folder and the
    // owner can still write to it.
    fs::permissions(dir, kReadAndEnter, fs::perm_options::add);
    // Without the add option this replaces the rights, which takes write permission from
    // everybody.
    fs::permissions(readOnly, kReadAndEnter);
    // Root is not held back by permission bits, so the check has to run in a process without root
    // rights.
    const int result = RunWithoutRoot([&] {
        // The first folder exists but takes no file; the second would have to be created inside
        // it. Both must count as a permission problem, not as some other failure.
        for (const fs::path& folder : {readOnly, readOnly / "sub"}) {
            SCOPED_TRACE(folder.string());
            AnalyticsService service(folder);
            const std::optional<Status> answer = CheckAcrossFrames(service).first;
            EXPECT_TRUE(answer);
            // The ASSERT macros contain a plain return and cannot be used in a lambda that returns
            // an int, hence the separate test before the dereference.
            if (answer) {
                EXPECT_EQ(*answer, Status::UNAVAILABLE_PERMISSION) << EnumToName(*answer);
            }
        }
        // Failures recorded in the child do not reach the parent's gtest, so they travel back as
        // the result.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (result == 77) {
        GTEST_SKIP() << "cannot give up root to check folder permissions";
    }
    EXPECT_EQ(result, 0);
}

TEST_F(AnalyticsServiceTest, CheckAskedFromItsOwnCallbackIsAnsweredLater) {
    AnalyticsService service(dir);
    std::vector<uint64_t> answeredIn;
    uint64_t frame = 1;
    service.CheckAndFixDependencies([&](Status) {
        answeredIn.push_back(frame);
        // The inner request is made while the first answer is being delivered. It captures objects
        // declared outside both callbacks, so they are still alive when it fires a frame later.
        service.CheckAndFixDependencies([&](Status) { answeredIn.push_back(frame); });
    });
    for (; frame <= 5; ++frame) {
        service.Poll(frame);
    }
    // The first check is asked before frame 1 and answered in 2. The second is asked in 2 and
    // answered in 3, not within the same poll.
    EXPECT_EQ(answeredIn, (std::vector<uint64_t>{2, 3}));
}

TEST_F(AnalyticsServiceTest, WriteFailuresAreLoggedOnceUntilAWriteWorks) {
    const fs::path blocker = dir / "blocker";
    // With a regular file in the place of the parent folder, "blocker/data" cannot be created and
    // writes fail.
    std::ofstream(blocker) << "a file";
    AnalyticsService service(blocker / "data");

    // Two failures for each of the two files, so a service that logged each failure would show two
    // errors per file below.
    EXPECT_NO_THROW({
        service.LogEvent("OpenFreeBox");
        service.LogEvent("OpenAdsBox");
        service.RecordException("first");
        service.RecordException("second");
    });
    // The counters go by what was received, not by what reached the disk.
    EXPECT_EQ(service.EventsReceived(), 2u);
    EXPECT_EQ(service.ExceptionsRecorded(), 2u);
    EXPECT_EQ(ErrorsMentioning(std::string(AnalyticsService::kEventsFileName)), 1u);
    EXPECT_EQ(ErrorsMentioning(std::string(AnalyticsService::kCrashesFileName)), 1u);

    // With the obstacle gone the next write succeeds, and that success is what allows a later
    // failure to be reported again.
    fs::remove(blocker);
    service.LogEvent("RouletteForAds");
    ASSERT_EQ(Lines(service.EventsPath()).size(), 1u);

    // The name now belongs to a folder with the events file in it, so a plain remove would fail.
    fs::remove_all(blocker);
    std::ofstream(blocker) << "a file again";
    service.LogEvent("GetMoneyForAds");
    // The sink still holds the earlier message, so two means one old report and one new one.
    EXPECT_EQ(ErrorsMentioning(std::string(AnalyticsService::kEventsFileName)), 2u)
        << "a new failure is reported again";
}

TEST_F(AnalyticsServiceTest, CollectionSwitchGovernsEventsButNotCrashReports) {
    AnalyticsService service(dir);
    EXPECT_TRUE(service.IsCollectionEnabled());
    service.LogEvent("BeforeInit");
    service.SetAnalyticsCollectionEnabled(false);
    service.LogEvent("WhileOff");
    service.RecordException("still reported");
    service.SetAnalyticsCollectionEnabled(true);
    service.LogEvent("AfterOn");

    const std::vector<Json> events = Lines(service.EventsPath());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "BeforeInit");
    EXPECT_EQ(events[1]["event"], "AfterOn");
    // The event logged while collection was off is neither written nor counted.
    EXPECT_EQ(service.EventsReceived(), 2u);
    EXPECT_EQ(Lines(service.CrashesPath()).size(), 1u);
}

TEST_F(AnalyticsServiceTest, CrashReportCarriesItsContext) {
    AnalyticsService service(dir);
    service.SetUserProperty(AnalyticsService::kUserPropertySignUpMethod, "Linux");
    // Set again under the same name: the later value replaces the earlier one, and the report must
    // show a single entry.
    service.SetUserProperty(AnalyticsService::kUserPropertySignUpMethod, AnalyticsService::PlatformName());
    service.SetSessionTimeout(std::chrono::minutes(30));
    // Twelve events against a report that lists E2 to E11: the last ten are kept, oldest first,
    // and E0 and E1 have dropped out.
    for (int i = 0; i < 12; ++i) {
        service.LogEvent("E" + std::to_string(i));
    }
    service.RecordException("Something broke", "Tolvar.Crashlytics");

    const std::vector<Json> crashes = Lines(service.CrashesPath());
    ASSERT_EQ(crashes.size(), 1u);
    const Json& crash = crashes[0];
    EXPECT_EQ(crash["kind"], "exception");
    EXPECT_EQ(crash["message"], "Something broke");
    EXPECT_EQ(crash["context"]["where"], "Tolvar.Crashlytics");
    EXPECT_EQ(crash["context"]["platform"], AnalyticsService::PlatformName());
    EXPECT_EQ(
        crash["context"]["userProperties"],
        (Json{{std::string(AnalyticsService::kUserPropertySignUpMethod), AnalyticsService::PlatformName()}}));
    std::vector<std::string> breadcrumbs;
    for (int i = 2; i < 12; ++i) {
        breadcrumbs.push_back("E" + std::to_string(i));
    }
    EXPECT_EQ(crash["context"]["recentEvents"], Json(breadcrumbs));
    // The timeout is given as 30 minutes and compared as 30 * 60 = 1800 seconds.
    EXPECT_EQ(service.SessionTimeout(), std::chrono::seconds(1800));
    EXPECT_TRUE(crash["time"].is_string());
}

}  // namespace
}  // namespace engine
