/*
 * Checks the component that records test exceptions once analytics is ready. Crashlytics waits for
 * the init event of Analytics; when the test switch is on, it then records one exception at once
 * and further ones at a fixed interval. The scene freezes game time and steps real time in quarter
 * seconds, so the interval can be measured in frames. Results come from the service's counter, its
 * crash file and the captured log.
 */
#include "game/services/Crashlytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/Analytics.h"
#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
using Tolvar::Crashlytics;

// Analytics and Crashlytics on one object, the way the scene holds them.
struct CrashlyticsScene {
    // The service goes in first so that the dependency check finds it. Neither component starts
    // until the first frame runs, which leaves a test time to change them.
    explicit CrashlyticsScene(bool isThrowTestException, int delay = 2) {
        service = &fixture.InstallService();
        analytics = fixture.AddAnalytics(
            [&](Tolvar::Analytics& a) { a.isThrowTestException = isThrowTestException; });
        crashlytics = fixture.Add<Crashlytics>("Crashlytics",
                                               [&](Crashlytics& c) { c.delayBetweenExceptions = delay; });
        fixture.World().time.SetTimeScale(0.0f);  // the test exceptions run on real time
    }
    // Steps quarter-second frames until analytics is ready; returns false if it never is.
    bool RunUntilInit() {
        // Gives up after 20 frames, or 5 s, so a broken start-up fails the test instead of looping
        // forever.
        for (int i = 0; i < 20 && !crashlytics->isInit; ++i) {
            fixture.Frames(1, kFrame);
        }
        return crashlytics->isInit;
    }

    static constexpr double kFrame = 0.25;
    // Owns the world; the pointers below refer to objects inside it and are valid only as long as
    // the fixture.
    AnalyticsTestWorld fixture;
    engine::AnalyticsService* service = nullptr;
    Tolvar::Analytics* analytics = nullptr;
    Crashlytics* crashlytics = nullptr;
};

TEST(CrashlyticsTest, SwitchOffNeverRecordsATestException) {
    CrashlyticsScene scene(false, 1);
    ASSERT_TRUE(scene.RunUntilInit());
    EXPECT_FALSE(scene.crashlytics->debug);

    // With a one-second delay, a switch that was ignored would record well over a hundred
    // exceptions in this time.
    scene.fixture.Frames(600, CrashlyticsScene::kFrame);  // 150 s of real time

    EXPECT_EQ(scene.service->ExceptionsRecorded(), 0u);
    EXPECT_TRUE(AnalyticsTestWorld::Lines(scene.service->CrashesPath()).empty());
}

TEST(CrashlyticsTest, SwitchOnRecordsAtInitThenEveryDelayOfRealTime) {
    CrashlyticsScene scene(true, 2);
    ASSERT_TRUE(scene.RunUntilInit());
    EXPECT_TRUE(scene.crashlytics->debug);
    EXPECT_EQ(scene.service->ExceptionsRecorded(), 1u) << "the start-up test exception";

    std::vector<double> recordedAt;
    for (int i = 0; i < 80; ++i) {  // 20 s of real time
        // Comparing the counter around each single frame dates every exception to the frame that
        // recorded it.
        const size_t before = scene.service->ExceptionsRecorded();
        scene.fixture.Frames(1, CrashlyticsScene::kFrame);
        if (scene.service->ExceptionsRecorded() > before) {
            recordedAt.push_back(scene.fixture.World().time.unscaledTime);
        }
    }
    EXPECT_EQ(scene.fixture.World().time.time, 0.0) << "game time stood still";
    // Gaps lie between 2 s and 2.25 s, as the delay may overrun by a frame. Twenty seconds
    // therefore hold at least 8 exceptions (20 / 2.25 = 8.9) and at most 10 (20 / 2).
    ASSERT_GE(recordedAt.size(), 8u);
    EXPECT_LE(recordedAt.size(), 10u);
    for (size_t i = 1; i < recordedAt.size(); ++i) {
        const double gap = recordedAt[i] - recordedAt[i - 1];
        // The small tolerance absorbs rounding in the summed frame times.
        EXPECT_GE(gap, 2.0 - 1e-9);
        EXPECT_LE(gap, 2.0 + CrashlyticsScene::kFrame + 1e-9);
    }

    const std::vector<Json> crashes = AnalyticsTestWorld::Lines(scene.service->CrashesPath());
    // The extra one is the start-up exception, recorded before the measuring began.
    ASSERT_EQ(crashes.size(), recordedAt.size() + 1);
    for (const Json& crash : crashes) {
        EXPECT_EQ(crash["kind"], "exception");
        EXPECT_EQ(crash["message"], "Test exception please ignore!");
    }
    const std::vector<std::string> log = scene.fixture.Log();
    // Each recorded exception must also appear as an error in the log; text between the level and
    // the message is allowed.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.starts_with("error|") &&
                                       line.ends_with("Test exception please ignore!");
                            }),
              static_cast<std::ptrdiff_t>(crashes.size()));
}

TEST(CrashlyticsTest, DisabledCrashlyticsMissesTheReadyNotification) {
    CrashlyticsScene scene(true, 1);
    // Disabled before any frame has run, so the init event is raised while nothing is listening.
    scene.crashlytics->SetEnabled(false);

    // Ten seconds are ample for analytics to get ready, which the next check confirms; otherwise
    // the missing exceptions would prove nothing.
    scene.fixture.Frames(40, CrashlyticsScene::kFrame);

    ASSERT_TRUE(scene.analytics->analyticsInitialized);
    EXPECT_FALSE(scene.crashlytics->isInit);
    EXPECT_EQ(scene.service->ExceptionsRecorded(), 0u);
    // Disabling must leave no subscription behind on the event.
    EXPECT_EQ(Tolvar::Analytics::OnAnalyticsInit(scene.fixture.World()).ListenerCount(), 0u);
}

}  // namespace
